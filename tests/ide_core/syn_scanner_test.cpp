// The scanner, case by case: (line, settings, start range) -> tokens with kinds, end range.
#include "ide/core/syn_general.h"
#include "ide/core/word_lists.h"
#include "support/source_fragments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Runs the scanner over a table of one-line cases and checks the result. For each case, apply sets
// up a fresh highlighter, the start range is restored, and the line is begun with index 7. Tokens
// are then pulled until AtLineEnd and compared as text and kind pairs (Tok), along with the range
// left after the line. Further tests carry the range from line to line, compare the
// many-lines-at-once kind scan with a line-by-line scan on long generated texts, map kinds to
// attributes, and check that an empty or null line is at its end at once.
struct Tok {
    std::string text;
    int kind;
    bool operator==(const Tok&) const = default;
};

// gtest uses this to print tokens in failure messages. Any byte below 32 or from 127 up is written
// as "\x" and two hex digits, so control bytes and high bytes stay visible. For example, 0xC3
// gives hex[12] and hex[3], which prints as \xC3, and NUL prints as \x00.
std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    os << "{\"";
    for (unsigned char c : t.text) {
        if (c < 32 || c >= 127) {
            static const char hex[] = "0123456789ABCDEF";
            os << "\\x" << hex[c >> 4] << hex[c & 15];
        } else {
            os << char(c);
        }
    }
    return os << "\", " << t.kind << "}";
}

// The settings a case runs with. Base: "/*" comments only, no preprocessor, double quotes,
// empty word lists. Language: an editor window's highlighter.
struct Settings {
    bool language = false;
    // Nullopt keeps the comment styles of the base or language setup. An engaged but empty set
    // switches every comment style off.
    std::optional<CommentStyles> comments;
    bool detectPreprocessor = false;
    std::optional<TStringDelim> delim;
    // An empty vector leaves that list untouched, so no case can set a list to empty through these
    // fields.
    std::vector<std::string> keyWords, constWords, dataWords, funcWords;
};

// name becomes the gtest parameter name, so it must be unique and usable as a test name.
// startRange goes to RestoreRange before the line, tokens are expected in order, and endRange is
// CurrentRange once the line is scanned.
struct ScanCase {
    const char* name;
    std::string line;
    Settings settings;
    unsigned startRange;
    std::vector<Tok> tokens;
    unsigned endRange;
};

// One- to three-letter aliases of the kinds keep the case table on one line per case.
constexpr int C = tkComment, I = tkIdentifier, K = tkKey, CP = tkConstPreDef, D = tkDatPreDef,
              F = tkPreDefFunc, N = tkNumber, P = tkPreprocessor, S = tkSpace, STR = tkString,
              SYM = tkSymbol, O = tkUnknown;

// Each helper below changes one field from the defaults, so a case differs from the base in one
// setting only.
Settings base() { return {}; }
Settings language() { Settings s; s.language = true; return s; }
Settings withComments(CommentStyles c) { Settings s; s.comments = c; return s; }
Settings preprocessor() { Settings s; s.detectPreprocessor = true; return s; }
Settings singleQuote() { Settings s; s.delim = sdSingleQuote; return s; }
Settings keyWords(std::vector<std::string> k) { Settings s; s.keyWords = std::move(k); return s; }
// Each word sits in two neighbouring lists, so FirstListWins shows the lookup order. FOO is in
// keys and constants and comes out as a key. BAR is in constants and data and comes out as a
// constant. BAZ is in data and functions and comes out as data, and QUX comes out as a function.
Settings fourLists()
{
    Settings s;
    s.keyWords = {"FOO"};
    s.constWords = {"FOO", "BAR"};
    s.dataWords = {"BAR", "BAZ"};
    s.funcWords = {"BAZ", "QUX"};
    return s;
}

const std::vector<ScanCase> kCases = {
    // Line ends and blanks
    {"EmptyLine", "", base(), 4, {}, 4},
    {"Tab", "\t", base(), 4, {{"\t", S}}, 4},
    {"BlanksAndTabsOneToken", " \t \t x", base(), 4, {{" \t \t ", S}, {"x", I}}, 4},
    {"ControlCharactersAreSpace", "\x01\x1f\x0b\x0cx", base(), 4, {{"\x01\x1f\x0b\x0c", S}, {"x", I}}, 4},
    {"NulInsideLineIsSpace", "a\0b"s, base(), 4, {{"a", I}, {"\0"s, S}, {"b", I}}, 4},
    {"NulRunJoinsBlanks", "\0\0 x"s, base(), 4, {{"\0\0 "s, S}, {"x", I}}, 4},
    {"NulInsideString", "\"a\0b\" c"s, base(), 4, {{"\"a\0b\""s, STR}, {" ", S}, {"c", I}}, 4},
    {"NulInsideOpenComment", "\0*/x"s, base(), 3, {{"\0*/"s, C}, {"x", I}}, 4},
    {"CrLfOneSpaceToken", "a\r\nb", base(), 4, {{"a", I}, {"\r\n", S}, {"b", I}}, 4},
    {"LoneLf", "a\nb", base(), 4, {{"a", I}, {"\n", S}, {"b", I}}, 4},
    {"CrLfInsideOpenComment", "\r\nx", base(), 3, {{"\r\n", S}, {"x", C}}, 3},

    // Identifiers and numbers
    {"IdentifierWithDigitAndUnderscore", "a_1", base(), 4, {{"a_1", I}}, 4},
    {"NumberThenIdentifier", "1abc", base(), 4, {{"1", N}, {"abc", I}}, 4},
    {"HexWithX", "0x1f", base(), 4, {{"0x1f", N}}, 4},
    {"XWithoutHexDigits", "0xG", base(), 4, {{"0x", N}, {"G", I}}, 4},
    {"HexEndsTheNumber", "1x2.5", base(), 4, {{"1x2", N}, {".", O}, {"5", N}}, 4},
    {"DollarHex", "$1", base(), 4, {{"$1", N}}, 4},
    {"DollarAlone", "$", base(), 4, {{"$", N}}, 4},
    {"DollarHexStopsAtNonHex", "$fFg", base(), 4, {{"$fF", N}, {"g", I}}, 4},
    {"Decimal", "1.5", base(), 4, {{"1.5", N}}, 4},
    {"Exponent", "1e5", base(), 4, {{"1e5", N}}, 4},
    {"TwoPoints", "1.2.3", base(), 4, {{"1.2.3", N}}, 4},
    {"RangeDots", "1..10", base(), 4, {{"1", N}, {".", O}, {".", O}, {"10", N}}, 4},
    {"SignAfterE", "1e+5", base(), 4, {{"1e", N}, {"+", O}, {"5", N}}, 4},
    {"MinusAfterE", "2E-3", base(), 4, {{"2E", N}, {"-", O}, {"3", N}}, 4},
    {"PointAtLineEnd", "7.", base(), 4, {{"7.", N}}, 4},

    // Comments
    {"SlashSlashComment", "// note", base(), 4, {{"// note", C}}, 4},
    {"SlashSlashWithoutStyles", "// note", withComments({}), 4, {{"// note", C}}, 4},
    {"SlashSlashStopsAtLineEnd", "x// a\r\ny", base(), 4, {{"x", I}, {"// a", C}, {"\r\n", S}, {"y", I}}, 4},
    {"SlashAlone", "a/b", base(), 4, {{"a", I}, {"/", SYM}, {"b", I}}, 4},
    {"CCommentOpenAtLineEnd", "x /* a", base(), 4, {{"x", I}, {" ", S}, {"/* a", C}}, 3},
    {"CCommentClosedOnLine", "/* a */b", base(), 4, {{"/* a */", C}, {"b", I}}, 4},
    {"CCommentNextLine", "a */ b", base(), 3, {{"a */", C}, {" ", S}, {"b", I}}, 4},
    {"CCommentEmptyLineKeepsRange", "", base(), 3, {}, 3},
    {"CCommentWholeLine", "still comment", base(), 3, {{"still comment", C}}, 3},
    {"CCommentCloserAtLineStart", "*/x", base(), 3, {{"*/", C}, {"x", I}}, 4},
    {"SlashStarSlashStaysOpen", "/*/", base(), 4, {{"/*/", C}}, 3},
    {"SlashStarWithoutCStyle", "/* a", withComments({}), 4, {{"/", SYM}, {"*", O}, {" ", S}, {"a", I}}, 4},
    {"StarStarSlashCloses", "/**/", base(), 4, {{"/**/", C}}, 4},
    {"ParenStarParenPlain", "(*)", base(), 4, {{"(", SYM}, {"*", O}, {")", O}}, 4},
    {"ParenStarParenAnsi", "(*)", withComments({csAnsiStyle}), 4, {{"(*)", C}}, 1},
    {"AnsiClosed", "(* a *) b", withComments({csAnsiStyle}), 4, {{"(* a *)", C}, {" ", S}, {"b", I}}, 4},
    {"AnsiContinues", "a *)b", withComments({csAnsiStyle}), 1, {{"a *)", C}, {"b", I}}, 4},
    {"ParenPointAnsi", "(.", withComments({csAnsiStyle}), 4, {{"(.", SYM}}, 4},
    {"ParenPointPlain", "(.", base(), 4, {{"(", SYM}, {".", O}}, 4},
    {"BracesPlain", "{}", base(), 4, {{"{", SYM}, {"}", O}}, 4},
    {"BracesPascal", "{}", withComments({csPasStyle}), 4, {{"{}", C}}, 4},
    {"BraceOpenPascal", "x{ a", withComments({csPasStyle}), 4, {{"x", I}, {"{ a", C}}, 2},
    {"BraceContinues", "a}b", withComments({csPasStyle}), 2, {{"a}", C}, {"b", I}}, 4},
    {"SemicolonPlain", "; a", base(), 4, {{";", SYM}, {" ", S}, {"a", I}}, 4},
    {"SemicolonAsm", "x; a", withComments({csAsmStyle}), 4, {{"x", I}, {"; a", C}}, 4},
    {"SemicolonBasic", "; a", withComments({csBasStyle}), 4, {{"; a", C}}, 4},
    {"RestoreZeroActsAsNone", "x */", base(), 0, {{"x", I}, {" ", S}, {"*", O}, {"/", SYM}}, 0},
    {"RestoreZeroThenOpen", "/*", base(), 0, {{"/*", C}}, 3},
    {"OtherRangeActsAsNone", "a", base(), 200, {{"a", I}}, 200},

    // Strings and "#"
    {"DoubleQuotedString", "\"abc\" d", base(), 4, {{"\"abc\"", STR}, {" ", S}, {"d", I}}, 4},
    {"ApostrophesAreOther", "'abc'", base(), 4, {{"'", O}, {"abc", I}, {"'", O}}, 4},
    {"TwoQuotes", "\"\"", base(), 4, {{"\"\"", STR}}, 4},
    {"ThreeQuotesXQuote", "\"\"\"x\"", base(), 4, {{"\"\"\"x\"", STR}}, 4},
    {"DoubledQuoteSplits", "\"a\"\"b\"", base(), 4, {{"\"a\"", STR}, {"\"b\"", STR}}, 4},
    {"UnclosedString", "\"abc", base(), 4, {{"\"abc", STR}}, 4},
    {"UnclosedStringStopsAtLineEnd", "\"ab\r\nc", base(), 4, {{"\"ab", STR}, {"\r\n", S}, {"c", I}}, 4},
    {"SingleQuoteDelimiter", "'abc' \"d\"", singleQuote(), 4,
     {{"'abc'", STR}, {" ", S}, {"\"", O}, {"d", I}, {"\"", O}}, 4},
    {"HashDigits", "#1", base(), 4, {{"#1", STR}}, 4},
    {"HashAlone", "#", base(), 4, {{"#", STR}}, 4},
    {"HashDigitsThenLetters", "#12a", base(), 4, {{"#12", STR}, {"a", I}}, 4},
    {"Preprocessor", "#include x\r\n", preprocessor(), 4, {{"#include x", P}, {"\r\n", S}}, 4},

    // Word lists
    {"KeywordLower", "process", keyWords({"PROCESS"}), 4, {{"process", K}}, 4},
    {"KeywordMixed", "Process", keyWords({"PROCESS"}), 4, {{"Process", K}}, 4},
    {"KeywordUpper", "PROCESS", keyWords({"PROCESS"}), 4, {{"PROCESS", K}}, 4},
    {"KeywordGivenLowerCase", "Begin", keyWords({"begin"}), 4, {{"Begin", K}}, 4},
    {"FirstListWins", "foo bar baz qux", fourLists(), 4,
     {{"foo", K}, {" ", S}, {"bar", CP}, {" ", S}, {"baz", D}, {" ", S}, {"qux", F}}, 4},
    {"LetterAbove127FallsApart", "a\xC3\xB1o", keyWords({"A\xC3\xB1O", "AO"}), 4,
     {{"a", I}, {"\xC3\xB1", O}, {"o", I}}, 4},
    {"SingleByteAbove127", "a\xF1o", base(), 4, {{"a", I}, {"\xF1", O}, {"o", I}}, 4},
    {"TruncatedUtf8", "a\xC3", base(), 4, {{"a", I}, {"\xC3", O}}, 4},
    {"ThreeByteCharacter", "\xE2\x82\xAC", base(), 4, {{"\xE2\x82\xAC", O}}, 4},
    {"OverlongIsBytes", "\xE0\x80\x80", base(), 4, {{"\xE0", O}, {"\x80", O}, {"\x80", O}}, 4},
    {"Del", "\x7F", base(), 4, {{"\x7F", O}}, 4},
    {"ClosingParenAndBraceAreOther", ")}", base(), 4, {{")", O}, {"}", O}}, 4},

    // The language's settings of an editor window
    {"LangWhileLower", "while", language(), 4, {{"while", K}}, 4},
    {"LangWhileUpper", "WHILE", language(), 4, {{"WHILE", K}}, 4},
    {"LangConstantsUnsortedInStore", "C_SCREEN MODE_STEREO SCREEN true", language(), 4,
     {{"C_SCREEN", CP}, {" ", S}, {"MODE_STEREO", CP}, {" ", S}, {"SCREEN", CP}, {" ", S}, {"true", CP}}, 4},
    {"LangData", "irq HEIGHT M7 C_M7", language(), 4,
     {{"irq", D}, {" ", S}, {"HEIGHT", D}, {" ", S}, {"M7", D}, {" ", S}, {"C_M7", CP}}, 4},
    {"LangWholeIdentifier", "PROCESS_ID process", language(), 4,
     {{"PROCESS_ID", D}, {" ", S}, {"process", K}}, 4},
    {"LangFirstConstAndLast", "all_sound z x_y", language(), 4,
     {{"all_sound", CP}, {" ", S}, {"z", D}, {" ", S}, {"x_y", I}}, 4},
    {"LangParenStarNoComment", "(* a", language(), 4, {{"(", SYM}, {"*", O}, {" ", S}, {"a", I}}, 4},
    {"LangBraceNoComment", "{ a", language(), 4, {{"{", SYM}, {" ", S}, {"a", I}}, 4},
    {"LangSemicolonNoComment", "; a", language(), 4, {{";", SYM}, {" ", S}, {"a", I}}, 4},
    {"LangSlashSlash", "// a", language(), 4, {{"// a", C}}, 4},
    {"LangSlashStar", "/* a", language(), 4, {{"/* a", C}}, 3},
    {"LangApostrophesNoString", "'a'", language(), 4, {{"'", O}, {"a", I}, {"'", O}}, 4},
    {"LangHashIsString", "#13", language(), 4, {{"#13", STR}}, 4},
    {"LangProcessLine", "PROCESS nave(x, y);", language(), 4,
     {{"PROCESS", K}, {" ", S}, {"nave", I}, {"(", SYM}, {"x", D}, {",", O}, {" ", S}, {"y", D},
      {")", O}, {";", SYM}}, 4},
};

void apply(TSynGeneralSyn& syn, Settings s)
{
    if (s.language) {
        setUpReservedWords(syn);
    } else {
        // The base is set explicitly because a constructed highlighter starts with no comment
        // styles and the apostrophe as delimiter (see the Construction test in the settings
        // tests).
        syn.SetComments({csCStyle});
        syn.SetStringDelim(sdDoubleQuote);
    }
    if (s.comments)
        syn.SetComments(*s.comments);
    if (s.detectPreprocessor)
        syn.SetDetectPreprocessor(true);
    if (s.delim)
        syn.SetStringDelim(*s.delim);
    if (!s.keyWords.empty())
        syn.SetKeyWords(s.keyWords);
    if (!s.constWords.empty())
        syn.SetConstPreDefWords(s.constWords);
    if (!s.dataWords.empty())
        syn.SetDatPreDefWords(s.dataWords);
    if (!s.funcWords.empty())
        syn.SetPreDefFuncs(s.funcWords);
}

class ScannerCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannerCases, TokensAndEndRange)
{
    const ScanCase& c = GetParam();
    TSynGeneralSyn syn;
    apply(syn, c.settings);
    // The range must be restored before BeginLine, since the line start keeps whatever range is
    // current.
    syn.RestoreRange(c.startRange);
    // Index 7 is checked through LineIndex at the end, to show that the scan does not disturb it.
    syn.BeginLine(c.line, 7);

    std::vector<Tok> got;
    int expectedStart = 0;
    // Every token is at least one byte, so more iterations than bytes means Advance stalled.
    // ASSERT then ends the test instead of looping forever. On an empty line the loop does not
    // run.
    for (int guard = 0; !syn.AtLineEnd(); ++guard) {
        ASSERT_LT(guard, int(c.line.size())) << "scan does not end";
        // Each token must start where the previous one ended, so no byte is skipped or scanned
        // twice.
        ASSERT_EQ(syn.TokenStart(), expectedStart) << "tokens must follow one another";
        ASSERT_GT(syn.TokenLength(), 0);
        got.push_back({syn.TokenText(), syn.CurrentTokenKind()});
        expectedStart += syn.TokenLength();
        syn.Advance();
    }
    // At the end, the tokens cover exactly the line, and the current token is empty with no
    // attribute.
    EXPECT_EQ(expectedStart, int(c.line.size())) << "tokens must cover the line";
    EXPECT_EQ(syn.TokenText(), "");
    EXPECT_EQ(syn.AttributeOfToken(), nullptr);
    EXPECT_EQ(got, c.tokens);
    EXPECT_EQ(syn.CurrentRange(), c.endRange);
    EXPECT_EQ(syn.LineIndex(), 7);
}

// Uses each case's name as its test name, so a failure names the case directly.
INSTANTIATE_TEST_SUITE_P(Syn, ScannerCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A comment opened on one line runs through the following lines until its closer, whatever
// they hold, as the editor feeds them with the range it kept.
TEST(SynScanner, MultiLineCommentAcrossLines)
{
    TSynGeneralSyn syn;
    setUpReservedWords(syn);
    const std::vector<std::string> lines = {"x = 1; /* begin", "", "process \"s\" // x", "end */ y", "z"};
    // The range after each line: 3 while inside the comment, and 4 from the closer on.
    const std::vector<unsigned> ranges = {3, 3, 3, 4, 4};
    std::vector<std::vector<Tok>> tokens;
    // Starts from range 4, the value ClearRange gives.
    syn.ClearRange();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        syn.BeginLine(lines[i], int(i));
        std::vector<Tok> t;
        while (!syn.AtLineEnd()) {
            t.push_back({syn.TokenText(), syn.CurrentTokenKind()});
            syn.Advance();
        }
        tokens.push_back(t);
        EXPECT_EQ(syn.CurrentRange(), ranges[i]) << "line " << i;
        // Feeds the kept range back in before the next line, as the editor does.
        syn.RestoreRange(syn.CurrentRange());
    }
    EXPECT_EQ(tokens[2], (std::vector<Tok>{{"process \"s\" // x", C}}));
    EXPECT_EQ(tokens[3], (std::vector<Tok>{{"end */", C}, {" ", S}, {"y", D}}));
    // Under the language settings the plain "y" and "z" come out as data words, as "x" and "y" do
    // in LangProcessLine.
    EXPECT_EQ(tokens[4], (std::vector<Tok>{{"z", D}}));
}

// The editor scans many lines in one go; bytes get the kinds of the line-by-line scan and every
// line end reports the range there.
TEST(SynScanner, ScanningManyLinesAtOnce)
{
    TSynGeneralSyn syn;
    setUpReservedWords(syn);
    // The line ends are a CRLF, a lone LF, two lone CRs and a CRLF. That gives seven lines and six
    // line ends, the fourth line being empty between the two CRs.
    const std::string text = "x = 1; /* a\r\nb\nc */ while\r\rd \"s\"\n// e\r\n  f";
    // One letter per kind, as the kinds of the tokens of each line.
    const std::string kinds = "dsOsNYsCCCCss" "Cs" "CCCCsKKKKKs" "s" "IsSSSs" "CCCCss" "ssI";
    // After each of the six line ends the range is 3, 3, 4, 4, 4, 4: the comment closes on the
    // third line. The seventh entry must stay untouched at 0xEE.
    const std::vector<std::uint8_t> ends = {3, 3, 4, 4, 4, 4, 0xEE};
    ASSERT_EQ(kinds.size(), text.size());
    // Indexed by kind value, one letter per kind in the order that AttributeOfEachKind lists them.
    // The '-' stands for tkNull, and any value from 13 up prints as '?'.
    const char letters[] = "CIKcdf-NPsSYO";

    // The 0xEE fill shows any byte the scan left unwritten.
    std::vector<std::uint8_t> out(text.size(), 0xEE);
    std::vector<std::uint8_t> told(7, 0xEE);
    syn.ClearRange();
    // A capacity of 6 for told matches the six line ends exactly, and the return value counts the
    // range entries written.
    const int count = syn.ScanLinesKinds(text.data(), int(text.size()), out.data(), told.data(), 6);
    std::string got;
    for (std::uint8_t k : out)
        got += k < 13 ? letters[k] : '?';
    EXPECT_EQ(got, kinds);
    EXPECT_EQ(told, ends);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(syn.CurrentRange(), 4u);
    // After the bulk scan, the highlighter is left at a line end with the range of the last line.
    EXPECT_TRUE(syn.AtLineEnd());

    // One line in one go, from a range kept before it.
    std::vector<std::uint8_t> line(4, 0xEE);
    syn.RestoreRange(3);
    syn.ScanLineKinds("a*/b", 4, 0, line.data());
    EXPECT_EQ(line, (std::vector<std::uint8_t>{tkComment, tkComment, tkComment, tkIdentifier}));
    EXPECT_EQ(syn.CurrentRange(), 4u);
}

// Texts long enough for the scan of many lines at once to take its bulk path (blocks of bytes,
// identifiers and words of 16 bytes and more, tokens across blocks, comments over lines),
// under every sort of settings: the same kinds, line-end ranges and end range as the scan line
// by line, and each line scanned alone gives its part.
TEST(SynScanner, ManyLinesAtOnceAsLineByLineOnLongTexts)
{
    // One configuration per sort of setting, covering every comment style, none, the preprocessor,
    // the apostrophe and overlapping word lists.
    const std::vector<std::pair<const char*, Settings>> settings = {
        {"language", language()},
        {"every comment style", withComments({csAnsiStyle, csPasStyle, csCStyle, csAsmStyle})},
        {"no comment style", withComments({})},
        {"preprocessor", preprocessor()},
        {"single quote", singleQuote()},
        {"four lists", fourLists()},
    };
    for (const auto& [name, setting] : settings) {
        TSynGeneralSyn syn;
        apply(syn, setting);
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            const std::string text = testsupport::trickySource(seed, 700 * seed);
            // Each start range is tried, including 0, which acts as none.
            for (unsigned range : {4u, 3u, 1u, 2u, 0u}) {
                SCOPED_TRACE(std::string(name) + ", seed " + std::to_string(seed) + ", range " + std::to_string(range));
                // scanLineByLine gives the reference: kinds per byte, the range after each line
                // end, and the end range.
                const testsupport::LineByLine expected = testsupport::scanLineByLine(syn, text, range);
                std::vector<std::uint8_t> kinds(text.size(), 0xEE);
                // Sixteen spare entries past the line count, filled with 0xEE, catch any write
                // beyond the capacity passed in.
                std::vector<std::uint8_t> ranges(expected.rangesAfterLineEnds.size() + 16, 0xEE);
                syn.RestoreRange(range);
                const int count = syn.ScanLinesKinds(text.data(), int(text.size()), kinds.data(), ranges.data(),
                                                     int(expected.rangesAfterLineEnds.size()));
                ASSERT_EQ(kinds, expected.kinds);
                ASSERT_EQ(count, int(expected.rangesAfterLineEnds.size()));
                // Resizing to count + 16 means the next check counts exactly the spare tail.
                ranges.resize(std::size_t(count) + 16);
                EXPECT_TRUE(std::equal(expected.rangesAfterLineEnds.begin(), expected.rangesAfterLineEnds.end(), ranges.begin()));
                EXPECT_EQ(std::count(ranges.begin() + count, ranges.end(), 0xEE), 16) << "written past the capacity";
                EXPECT_EQ(syn.CurrentRange(), expected.endRange);

                // The buffer is refilled and the start range restored, so the one-line scan starts
                // from the same state as the bulk scan.
                std::fill(kinds.begin(), kinds.end(), 0xEE);
                syn.RestoreRange(range);
                // Scanning the whole text as one line, with line index 0, must give the same kinds
                // as scanning it line by line.
                syn.ScanLineKinds(text.data(), int(text.size()), 0, kinds.data());
                EXPECT_EQ(kinds, expected.kinds) << "the text as one line";
            }
        }
    }
}

// tkNull has no attribute and tkUnknown shares the symbol attribute. Any value past the last kind,
// such as 13, gives nullptr.
TEST(SynScanner, AttributeOfEachKind)
{
    TSynGeneralSyn syn;
    const std::vector<std::pair<int, TSynHighlighterAttributes*>> expected = {
        {tkComment, &syn.CommentAttri()},       {tkIdentifier, &syn.IdentifierAttri()},
        {tkKey, &syn.KeyAttri()},               {tkConstPreDef, &syn.ConstPreDefAttri()},
        {tkDatPreDef, &syn.DatPreDefAttri()},   {tkPreDefFunc, &syn.PreDefFuncsAttri()},
        {tkNull, nullptr},                      {tkNumber, &syn.NumberAttri()},
        {tkPreprocessor, &syn.PreprocessorAttri()}, {tkSpace, &syn.SpaceAttri()},
        {tkString, &syn.StringAttri()},         {tkSymbol, &syn.SymbolAttri()},
        {tkUnknown, &syn.SymbolAttri()},
    };
    for (const auto& [kind, attr] : expected)
        EXPECT_EQ(syn.AttributeOfKind(kind), attr) << "kind " << kind;
    EXPECT_EQ(syn.AttributeOfKind(13), nullptr);

    // A lone "/" is a symbol token, so AttributeOfToken gives the symbol attribute for the token
    // current right after BeginLine.
    syn.BeginLine("/", 0);
    EXPECT_EQ(syn.AttributeOfToken(), &syn.SymbolAttri());
}

TEST(SynScanner, EmptyLineIsAtLineEndAtOnce)
{
    TSynGeneralSyn syn;
    // An empty line is at its end straight after BeginLine, with the token at 0 and an empty text.
    syn.BeginLine("", 0);
    EXPECT_TRUE(syn.AtLineEnd());
    EXPECT_EQ(syn.TokenStart(), 0);
    EXPECT_EQ(syn.TokenText(), "");
    syn.BeginLine(nullptr, 5, 0);   // no text at all is an empty line
    EXPECT_TRUE(syn.AtLineEnd());
}

} // namespace
