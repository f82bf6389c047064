// The matching bracket: nesting of the same pair counted, brackets outside code skipped.
#include "ide/core/bracket_match.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct MatchCase {
    const char* name;
    std::string text;
    std::string code;   // 'c' where the byte is code, anything else where it is not
    long pos;
    long expected;
};

std::ostream& operator<<(std::ostream& os, const MatchCase& c) { return os << c.name; }

class BracketMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(BracketMatch, FindsThePartner)
{
    const MatchCase& c = GetParam();
    std::string code = c.code.empty() ? std::string(c.text.size(), 'c') : c.code;
    ASSERT_EQ(code.size(), c.text.size());
    const long got = matchingBracket(c.text.data(), long(c.text.size()), c.pos,
                                     [&](long p) { return code[size_t(p)] == 'c'; });
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BracketMatch,
    ::testing::Values(
        MatchCase{"round_forward", "a(b)c", "", 1, 3},
        MatchCase{"round_backward", "a(b)c", "", 3, 1},
        MatchCase{"curly_forward", "{ x }", "", 0, 4},
        MatchCase{"square_backward", "[1]", "", 2, 0},
        MatchCase{"nesting_counted", "((a)(b))", "", 0, 7},
        MatchCase{"nesting_counted_backward", "((a)(b))", "", 7, 0},
        MatchCase{"inner_pair", "((a)(b))", "", 4, 6},
        MatchCase{"other_pairs_ignored", "(a[)]", "", 0, 3},
        MatchCase{"bracket_before_caret", "f(x)", "", 4, 1},
        MatchCase{"bracket_at_caret_wins", "()(", "", 1, 0},
        MatchCase{"no_bracket_here", "abc", "", 1, -1},
        MatchCase{"unmatched", "((a)", "", 0, -1},
        MatchCase{"in_comment_skipped", "(/*)*/)", "ccnnnnc", 0, 6},
        MatchCase{"in_string_skipped", "(\")\")", "cnnnc", 0, 4},
        MatchCase{"bracket_in_comment_has_no_match", "/*(*/)", "nnnnnc", 2, -1},
        MatchCase{"caret_at_end", "()", "", 2, 0},
        MatchCase{"empty_text", "", "", 0, -1}));

} // namespace
