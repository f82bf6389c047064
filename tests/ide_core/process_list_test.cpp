/*
 * Tests the process list: processEntries lists what follows the word process on each line, and
 * processEntryLine and processEntryOffset find a listed entry's line again. The second is checked
 * on UTF-8 bytes split into two parts at every position, and must agree with the line search at
 * each split. A last test shows which listed entries can be found again.
 */
#include "ide/core/process_list.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct ScanCase {
    const char* name;
    QStringList lines;
    QStringList entries;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ProcessScan : public ::testing::TestWithParam<ScanCase> {};

// An entry is the rest of the line after "process" in any ASCII letter case and one further
// character, whatever that character is. The rest is trimmed of blanks and control characters at
// both ends. The word also matches inside longer words and strings, so "processxy()" gives "y()"
// and "program process_demo;" gives "demo;".
TEST_P(ProcessScan, ListsTheDeclarations)
{
    EXPECT_EQ(processEntries(GetParam().lines), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProcessScan,
    ::testing::Values(
        ScanCase{"plain", {"program p;", "process mover(x, y)", "begin"}, {"mover(x, y)"}},
        ScanCase{"any_letter_case", {"PROCESS a()", "Process b()", "pRoCeSs c()"}, {"a()", "b()", "c()"}},
        ScanCase{"inside_longer_word_and_string", {"subprocess x", "say(\"process it\");"},
                 {"x", "it\");"}},
        ScanCase{"indented_and_trailing_blanks_trimmed", {"   process mover(x, y)", "\tprocess b()  \t"},
                 {"mover(x, y)", "b()"}},
        ScanCase{"control_characters_trimmed", {QString(QChar(1)) + "process c()" + QChar(0x1F)}, {"c()"}},
        ScanCase{"comment_before_process", {"// process viejo()"}, {}},
        ScanCase{"comment_after_process", {"process nuevo() // comment"}, {"nuevo() // comment"}},
        ScanCase{"only_one_character_skipped", {"process\tx()", "processxy()"}, {"x()", "y()"}},
        ScanCase{"bare_word_gives_empty_entry", {"process", "process ", "process x"}, {"", "", "x"}},
        ScanCase{"block_comment_hides_until_closed",
                 {"/* start", "process a()", "end */", "process b()"}, {"b()"}},
        ScanCase{"closing_line_is_outside", {"/* start", "*/ process c()"}, {"c()"}},
        ScanCase{"one_line_block_comment_still_opens",
                 {"/* note */", "process hidden()", "x */", "process shown()"}, {"shown()"}},
        ScanCase{"opening_on_the_declaration_line", {"process a() /* x"}, {}},
        ScanCase{"line_comment_wins_inside_block", {"/*", "process a() // c"}, {"a() // c"}},
        ScanCase{"other_declarations_ignored", {"program process_demo;", "function f()"}, {"demo;"}},
        ScanCase{"duplicates_kept_in_order", {"process a()", "process a()"}, {"a()", "a()"}},
        ScanCase{"non_ascii_letters_not_folded", {QString::fromUtf8("proceſs a()")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct JumpCase {
    const char* name;
    QStringList lines;
    QString entry;
    std::optional<int> line;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class ProcessJump : public ::testing::TestWithParam<JumpCase> {};

// The line of a byte offset in text whose lines end at CR LF, LF or a lone CR.
int lineOfOffset(const QByteArray& text, std::size_t offset)
{
    int line = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[qsizetype(i)] == '\n' || (text[qsizetype(i)] == '\r' && (i + 1 >= std::size_t(text.size()) || text[qsizetype(i + 1)] != '\n')))
            ++line;
    return line;
}

// The byte search, over the text split in two at every position, finds the line the line list
// gives.
void expectBytesFindTheLine(const QByteArray& text, const QString& entry, std::optional<int> line)
{
    // Each split hands the search the text in two parts, from an empty first part up to an empty
    // second part, so a match that straddles the boundary is also tested.
    for (qsizetype split = 0; split <= text.size(); ++split) {
        const std::string_view whole(text.constData(), std::size_t(text.size()));
        const auto at = processEntryOffset(whole.substr(0, std::size_t(split)), whole.substr(std::size_t(split)), entry);
        ASSERT_EQ(at.has_value(), line.has_value()) << "split at " << split;
        if (at) {
            EXPECT_EQ(lineOfOffset(text, *at), *line) << "split at " << split;
            // The offset found must be the start of a line: offset 0, or a byte right after LF or
            // CR.
            EXPECT_TRUE(*at == 0 || text[qsizetype(*at - 1)] == '\n' || text[qsizetype(*at - 1)] == '\r');
        }
    }
}

TEST_P(ProcessJump, FindsTheLine)
{
    EXPECT_EQ(processEntryLine(GetParam().lines, GetParam().entry), GetParam().line);
    // The same lines joined with CR LF and encoded as UTF-8 must give the same line from the byte
    // search.
    expectBytesFindTheLine(GetParam().lines.join(QStringLiteral("\r\n")).toUtf8(), GetParam().entry, GetParam().line);
}

// A line matches when its text from the ninth UTF-16 unit (index 8) equals the entry, ignoring
// letter case only for ASCII letters. So indented lines and lines with trailing blanks are not
// found. An empty entry matches a line of at most eight units, and the emoji case shows each emoji
// counts two units. The byte search must count the same way, although é takes two bytes.
INSTANTIATE_TEST_SUITE_P(
    Entries, ProcessJump,
    ::testing::Values(
        JumpCase{"column_one", {"program p;", "", "process mover(x, y)"}, "mover(x, y)", 2},
        JumpCase{"letter_case_ignored", {"PROCESS MOVER(X)"}, "mover(x)", 0},
        JumpCase{"indented_not_found", {"   process mover(x, y)"}, "mover(x, y)", std::nullopt},
        JumpCase{"trailing_blanks_not_found", {"process mover(x, y)  "}, "mover(x, y)", std::nullopt},
        JumpCase{"comment_tail_found", {"process nuevo() // comment"}, "nuevo() // comment", 0},
        JumpCase{"first_eight_characters_ignored", {"xxxxxxx a()", "process a()"}, "a()", 0},
        JumpCase{"earlier_declaration_wins", {"begin", "process a()", "process a()"}, "a()", 1},
        JumpCase{"empty_entry_takes_a_short_line", {"program p;", "begin", "process"}, "", 1},
        JumpCase{"no_match", {"process a()"}, "b()", std::nullopt},
        JumpCase{"no_lines", {}, "a()", std::nullopt},
        JumpCase{"longer_line_not_found", {"process a()b", "xprocess a()"}, "a()", std::nullopt},
        JumpCase{"entry_inside_a_line_not_found", {"process a() b", "process a()"}, "a()", 1},
        JumpCase{"first_eight_characters_beyond_ascii",
                 {QString::fromUtf8("proc\u00e9ss a()"), QString::fromUtf8("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 b()")},
                 "b()", 1},
        JumpCase{"character_outside_the_plane_counts_two",
                 {QString::fromUtf8("\U0001F600\U0001F600\U0001F600 x"), QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600x")},
                 "x", 1},
        JumpCase{"entry_beyond_ascii_compared_as_is",
                 {QString::fromUtf8("process \u00c9t\u00e9()"), QString::fromUtf8("process \u00e9t\u00e9()")},
                 QString::fromUtf8("\u00e9T\u00e9()"), 1},
        JumpCase{"empty_entry_on_the_last_line", {"program p;", "proc"}, "", 1},
        JumpCase{"empty_entry_and_long_lines", {"program p;", "begin of it"}, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessJumpBytes, EveryLineEndEndsALine)
{
    expectBytesFindTheLine("begin\nxxxxxxx a()\rprocess a()\r\nprocess b()", QStringLiteral("a()"), 1);
    expectBytesFindTheLine("begin\nxxxxxxx a()\rprocess a()\r\nprocess b()", QStringLiteral("B()"), 3);
    expectBytesFindTheLine("process a()\r", QStringLiteral("a()"), 0);
    expectBytesFindTheLine("1234567890\r\n\r\n", QString(), 1);
    expectBytesFindTheLine("123456789", QStringLiteral("9"), 0);
}

TEST(ProcessJumpBytes, LongTextsFindTheFirstMatchingLineInAnyLetterCase)
{
    // Lines that come close: the same ends, other letter case, bytes that differ in bit 5 only
    // ("@" and "`", "[" and "{"), a longer tail; the match sits at several depths.
    const QStringList near = {"process nave(x, y);", "process Nave(x, y)", "PROCESS `ave(x, y);",
                              "process nave(x, y);;", "process nave{x, y);", "xxxxxxxxnave(x, y);"};
    // Only the line at index "at" reads "@AVE" with '@'. The near line "PROCESS `ave(x, y);" would
    // match as well if '@' and '`' were folded like letters.
    for (int at : {0, 5, 17, 40}) {
        QStringList lines;
        for (int i = 0; i < 48; ++i)
            lines << (i == at ? QStringLiteral("ProCess @AVE(X, Y);") : near[i % near.size()]);
        SCOPED_TRACE(at);
        expectBytesFindTheLine(lines.join(QStringLiteral("\r\n")).toUtf8(), QStringLiteral("@ave(x, y);"), at);
    }
    QStringList lines;
    for (int i = 0; i < 48; ++i)
        lines << near[i % near.size()];
    expectBytesFindTheLine(lines.join(QStringLiteral("\n")).toUtf8(), QStringLiteral("nave(X, Y);"), 0);
    expectBytesFindTheLine(lines.join(QStringLiteral("\n")).toUtf8(), QStringLiteral("nave(X, Y)"), 1);
    expectBytesFindTheLine(lines.join(QStringLiteral("\n")).toUtf8(), QStringLiteral("nave{x, y);"), 4);
    expectBytesFindTheLine(lines.join(QStringLiteral("\n")).toUtf8(), QStringLiteral("nave[x, y);"), std::nullopt);
}

// What the scan lists and the jump finds again, together.
TEST(ProcessListRoundTrip, OnlyColumnOneDeclarationsWithoutTrailingBlanksAreFoundAgain)
{
    const QStringList lines = {"process a()", "  process b()", "process c()  ", "x */ process d()"};
    const QStringList entries = processEntries(lines);
    ASSERT_EQ(entries, QStringList({"a()", "b()", "c()", "d()"}));
    EXPECT_EQ(processEntryLine(lines, entries[0]), 0);
    for (int i = 1; i < entries.size(); ++i)
        EXPECT_EQ(processEntryLine(lines, entries[i]), std::nullopt) << entries[i].toStdString();
}

} // namespace
