/*
 * Checks how colour schemes are kept in an INI file. writeScheme and readScheme handle one named
 * section of eight entries, and stored numbers are parsed leniently. Stored names and their count
 * live in fixed sections, and scheme names must work as section headers. The standard colour
 * table, the default scheme, the caret colour and the font-size parser are checked too. The
 * SchemeFile fixture gives each test its own Config.ini in a temporary folder, written raw with
 * write and compared byte for byte through readFile.
 */
#include "ide/core/colour_scheme.h"
#include "platform/core/convert.h"

#include "platform/core/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::TempDir;

namespace {

class SchemeFile : public ::testing::Test {
protected:
    QString path() const { return dir.file(QStringLiteral("Config.ini")); }
    void write(const QByteArray& bytes) { dir.write(QStringLiteral("Config.ini"), bytes); }
    TempDir dir;
};

// Starts from defaultScheme and changes only entries 1, 5 and 7, so the other five keep their
// default values. Entry 7 is written with all three style flags set.
TContraste sample()
{
    TContraste c = defaultScheme();
    c.Entradas[1] = {kEstiloCursiva | kEstiloSubrayado, 8388736};
    c.Entradas[5] = {kEstiloNegrita, 0};
    c.Entradas[7] = {kEstilosContraste, 12345678};
    return c;
}

TEST_F(SchemeFile, StoreWritesTheThirtyTwoKeysInOrder)
{
    platform::IniFile ini(path());
    writeScheme(ini, QStringLiteral("Noche"), sample());
    QByteArray expected = "[Noche]\r\n";
    // Each entry's colour and its three style digits, in the order the keys are written. For
    // example, entry 1 is 8388736 with negrita 0, cursiva 1 and subrayado 1.
    const char* colours[8] = {"0", "8388736", "255", "8421376", "0", "0", "32896", "12345678"};
    const char* styles[8] = {"100", "011", "000", "000", "000", "100", "000", "111"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray n = QByteArray::number(i);
        expected += "c" + n + "=" + colours[i] + "\r\n";
        expected += "a" + n + ".negrita=" + styles[i][0] + "\r\n";
        expected += "a" + n + ".cursiva=" + styles[i][1] + "\r\n";
        expected += "a" + n + ".subrayado=" + styles[i][2] + "\r\n";
    }
    EXPECT_EQ(readFile(path()), expected);
    // Eight entries, each with one colour key and three style keys, make the 32.
    EXPECT_EQ(schemeKeys().size(), 32);
    // Reading back under the lower-case name shows that the section lookup ignores letter case.
    EXPECT_EQ(readScheme(ini, QStringLiteral("noche")), sample());
}

TEST_F(SchemeFile, StoringAgainRewritesTheValuesInPlace)
{
    // The Noche section already holds c0 and an unknown key, extra, and sits between sections that
    // must survive.
    write("[config]\r\nruta_tarqo=/x/\r\n[Noche]\r\nc0=5\r\nextra=1\r\n[aux]\r\nc=2\r\n");
    platform::IniFile ini(path());
    writeScheme(ini, QStringLiteral("Noche"), sample());
    const QByteArray bytes = readFile(path());
    // c0 is overwritten where it stands and extra stays after it. The keys not yet present follow,
    // before the next section.
    EXPECT_TRUE(bytes.startsWith("[config]\r\nruta_tarqo=/x/\r\n[Noche]\r\nc0=0\r\nextra=1\r\na0.negrita=1\r\n"));
    EXPECT_TRUE(bytes.endsWith("a7.subrayado=1\r\n[aux]\r\nc=2\r\n"));
    EXPECT_EQ(readScheme(ini, QStringLiteral("Noche")), sample());
}

struct MalformedCase {
    const char* name;
    QByteArray colour;   // value of c0
    QByteArray bold;     // value of a0.negrita
    qint32 expectedColour;
    bool expectedBold;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedValues : public SchemeFile, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedValues, ReadAsTheDefaultOrTheNumber)
{
    const MalformedCase& c = GetParam();
    // Only c0 and two style keys are present, and a0.cursiva has an empty value.
    write("[S]\r\nc0=" + c.colour + "\r\na0.negrita=" + c.bold + "\r\na0.cursiva=\r\n");
    const TContraste s = readScheme(platform::IniFile(path()), QStringLiteral("S"));
    EXPECT_EQ(s.Entradas[0].Color, c.expectedColour);
    EXPECT_EQ(bool(s.Entradas[0].Estilo & kEstiloNegrita), c.expectedBold);
    // The empty cursiva sets no bit, so only the negrita bit may be set.
    EXPECT_EQ(s.Entradas[0].Estilo & ~kEstiloNegrita, 0);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(s.Entradas[i], TEntradaContraste{}) << i;
}

// A colour parses as a whole decimal number, a negative one, or a 0x hex number, once blanks and
// double quotes are stripped. Anything else reads as 0, including a fraction, trailing text or a
// value outside 32 bits. Negrita is set only when its value reads as exactly 1: 01, 0x1 and a
// padded 1 set it, while 2, -1 and 1.0 do not.
INSTANTIATE_TEST_SUITE_P(
    Scheme, MalformedValues,
    ::testing::Values(MalformedCase{"text", "abc", "yes", 0, false},
                      MalformedCase{"trailing_text", "12abc", "1x", 0, false},
                      MalformedCase{"fraction", "1.5", "1.0", 0, false},
                      MalformedCase{"hex", "0x8000", "0x1", 32768, true},
                      MalformedCase{"blanks_and_quotes", "  \"255\" ", " 1 ", 255, true},
                      MalformedCase{"bold_two_is_not_set", "255", "2", 255, false},
                      MalformedCase{"bold_minus_one_is_not_set", "-1", "-1", -1, false},
                      MalformedCase{"empty", "", "", 0, false},
                      MalformedCase{"out_of_range", "99999999999", "01", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchemeFile, MissingSectionReadsAsZeros)
{
    // A missing section gives zeros throughout, so entry 0 also lacks the bold flag that
    // defaultScheme gives it.
    const TContraste s = readScheme(platform::IniFile(path()), QStringLiteral("nada"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.Entradas[i], TEntradaContraste{}) << i;
}

TEST_F(SchemeFile, StoredCountStaysWithinTheTable)
{
    const struct {
        QByteArray value;
        int expected;
    } cases[] = {{"", 1}, {"abc", 1}, {"0", 1}, {"-3", 1}, {"1", 1}, {"4", 4},
                 {"0x5", 5}, {"20", 20}, {"21", 20}, {"25", 20}};
    for (const auto& c : cases) {
        write("[aux]\r\nc=" + c.value + "\r\n");
        EXPECT_EQ(readStoredCount(platform::IniFile(path())), c.expected) << c.value.constData();
    }
    EXPECT_EQ(readStoredCount(platform::IniFile(dir.file(QStringLiteral("none.ini")))), 1);
}

TEST_F(SchemeFile, NameKeysAndCount)
{
    platform::IniFile ini(path());
    writeStoredName(ini, 2, QStringLiteral("A"));
    writeStoredName(ini, 3, QStringLiteral("Dos palabras"));
    writeStoredCount(ini, 3);
    // Names go under contrastes as c plus their number, and the count goes under aux as c. The
    // blank inside a name is written as it is.
    EXPECT_EQ(readFile(path()), "[contrastes]\r\nc2=A\r\nc3=Dos palabras\r\n[aux]\r\nc=3\r\n");
    EXPECT_EQ(readStoredName(ini, 3), "Dos palabras");
    // A number with no stored name reads as an empty string.
    EXPECT_EQ(readStoredName(ini, 4), "");
    EXPECT_EQ(numberedKey(12), "c12");
}

struct NameCase {
    const char* name;
    QString text;
    bool usable;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class SectionNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SectionNames, OnlyNamesThatRoundTripAsSections)
{
    const NameCase& c = GetParam();
    // nullopt means the text can serve as a section name. Every refusal in these cases comes with
    // a non-empty message.
    const auto problem = sectionNameProblem(c.text);
    EXPECT_EQ(!problem.has_value(), c.usable);
    if (problem) {
        EXPECT_FALSE(problem->isEmpty());
    }
}

// Refused are the fixed names config, reciente, aux and contrastes in any letter case. Also
// refused are square brackets, tab, CR, LF, DEL, a leading or trailing blank, surrounding double
// quotes, a leading single quote, a trailing double quote and the empty text. A fixed name inside
// a longer one, such as aux2, passes.
INSTANTIATE_TEST_SUITE_P(
    Scheme, SectionNames,
    ::testing::Values(NameCase{"plain", "Noche", true},
                      NameCase{"inner_blanks", "Modo oscuro 2", true},
                      NameCase{"default_without_blanks", "Default", true},
                      NameCase{"equals_and_semicolon", ";a=b", true},
                      NameCase{"latin1_letters", QStringLiteral("Año ñoño"), true},
                      NameCase{"inner_quote", "it's", true},
                      NameCase{"config", "config", false},
                      NameCase{"reciente_upper", "RECIENTE", false},
                      NameCase{"aux_mixed", "Aux", false},
                      NameCase{"contrastes_mixed", "ConTrastes", false},
                      NameCase{"fixed_name_inside_is_fine", "aux2", true},
                      NameCase{"open_bracket", "a[b", false},
                      NameCase{"close_bracket", "a]b", false},
                      NameCase{"bracketed", "[x]", false},
                      NameCase{"tab", "a\tb", false},
                      NameCase{"line_break", "a\nb", false},
                      NameCase{"carriage_return", "a\rb", false},
                      NameCase{"delete_char", QStringLiteral("a\u007fb"), false},
                      NameCase{"leading_blank", " a", false},
                      NameCase{"trailing_blank", "a ", false},
                      NameCase{"default_with_blanks", "Default    ", false},
                      NameCase{"double_quoted", "\"a\"", false},
                      NameCase{"leading_single_quote", "'a", false},
                      NameCase{"trailing_double_quote", "a\"", false},
                      NameCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct NewNameCase {
    const char* name;
    QString text;
    std::optional<QString> message;   // nullopt: accepted; empty: some refusal of its own
};

void PrintTo(const NewNameCase& c, std::ostream* os) { *os << c.name; }

class NewSchemeNames : public ::testing::TestWithParam<NewNameCase> {};

TEST_P(NewSchemeNames, EmptyThenDuplicateThenSection)
{
    const NewNameCase& c = GetParam();
    const QStringList list = {kNombreDefault, QStringLiteral("Noche"), QStringLiteral("Año")};
    // The checks run in order: empty first, then a case-insensitive match against list that covers
    // Latin-1 letters (AÑO matches Año), then the section-name rules.
    const auto problem = newSchemeNameProblem(c.text, list);
    ASSERT_EQ(problem.has_value(), c.message.has_value());
    if (problem && !c.message->isEmpty()) {
        EXPECT_EQ(*problem, *c.message);
    }
    // An empty expected message stands for a section-name refusal, which must differ from both
    // fixed messages.
    if (problem && c.message->isEmpty()) {
        EXPECT_NE(*problem, kMensajeNombreVacio);
        EXPECT_NE(*problem, kMensajeNombreExiste);
    }
}

// Default padded with blanks, in any letter case, matches the list's kNombreDefault entry, while
// Default alone passes. Three blanks get a section-name refusal, not the empty-name one.
INSTANTIATE_TEST_SUITE_P(
    Scheme, NewSchemeNames,
    ::testing::Values(NewNameCase{"empty", "", kMensajeNombreVacio},
                      NewNameCase{"duplicate", "Noche", kMensajeNombreExiste},
                      NewNameCase{"duplicate_other_case", "NOCHE", kMensajeNombreExiste},
                      NewNameCase{"duplicate_latin1_case", QStringLiteral("AÑO"), kMensajeNombreExiste},
                      NewNameCase{"default_with_blanks", "Default    ", kMensajeNombreExiste},
                      NewNameCase{"default_with_blanks_lower", "default    ", kMensajeNombreExiste},
                      NewNameCase{"default_with_blanks_upper", "DEFAULT    ", kMensajeNombreExiste},
                      NewNameCase{"default", "Default", std::nullopt},
                      NewNameCase{"prefix_of_existing", "Noch", std::nullopt},
                      NewNameCase{"fixed_name", "contrastes", QString()},
                      NewNameCase{"fixed_name_upper", "CONFIG", QString()},
                      NewNameCase{"brackets", "[Noche]", QString()},
                      NewNameCase{"only_blanks", "   ", QString()},
                      NewNameCase{"blanks_inside", "Mi esquema", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemeColours, SixteenNamedColoursInListOrder)
{
    const auto& c = standardColours();
    const char* names[16] = {"Black", "Brown ", "Green", "Olive", "Navy", "Violet ", "Teal", "Grey",
                             "LGrey", "Red ", "Lime", "Yellow  ", "Blue", "Purpl", "Cyan", "White "};
    // Red sits in the low byte: Red is 255 (0x0000FF) and Blue is 16711680 (0xFF0000).
    const qint32 values[16] = {0,       128,     32768,   32896,    8388608,  8388736,  8421376,  8421504,
                               12632256, 255,    65280,   65535,    16711680, 16711935, 16776960, 16777215};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(c[i].name, names[i]) << i;
        EXPECT_EQ(c[i].value, values[i]) << i;
        EXPECT_EQ(standardColourIndex(values[i]), i);
    }
    // Values off the table get -1, including negative values and values wider than 24 bits.
    for (qint32 other : {1, 12345678, -1, 0x01000000, 0x1FFFFFFF})
        EXPECT_EQ(standardColourIndex(other), -1) << other;
}

TEST(SchemeColours, DefaultSchemeValues)
{
    const TContraste d = defaultScheme();
    const qint32 colours[8] = {0, 32768, 255, 8421376, 0, 16777215, 32896, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.Entradas[i].Color, colours[i]) << i;
        EXPECT_EQ(d.Entradas[i].Estilo, i == 0 ? kEstiloNegrita : 0) << i;
    }
}

TEST(SchemeColours, CaretContrastsWithTheBackground)
{
    // Dark backgrounds such as Navy, 8388608, get a white caret, and light ones such as Grey,
    // 8421504, get a black one.
    for (qint32 dark : {0, 128, 8388608, 16711680, 32768})
        EXPECT_EQ(caretColourFor(dark), 0xFFFFFF) << dark;
    for (qint32 light : {16777215, 65535, 12632256, 8421504, 65280, 16776960})
        EXPECT_EQ(caretColourFor(light), 0) << light;
}

// parseFontSize accepts leading blanks, a sign, leading zeros and a $ hex prefix ($10 gives 16).
// It refuses trailing or inner blanks, fractions, a bare sign, values beyond int and non-ASCII
// digits.
TEST(SchemeFontSize, WholeNumbersOnly)
{
    const struct {
        QString text;
        std::optional<int> size;
    } cases[] = {{"10", 10}, {" 12", 12}, {"+14", 14}, {"0", 0}, {"-3", -3}, {"007", 7},
                 {"$10", 16}, {" 12 ", std::nullopt},
                 {"abc", std::nullopt}, {"", std::nullopt}, {"1 0", std::nullopt},
                 {"10.5", std::nullopt}, {"-", std::nullopt},
                 {"99999999999", std::nullopt}, {"١٢", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseFontSize(c.text), c.size) << c.text.toStdString();
    EXPECT_EQ(platform::invalidIntegerMessage("abc"), "'abc' is not a valid integer value");
}

} // namespace
