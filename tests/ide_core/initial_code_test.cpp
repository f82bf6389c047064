/*
 * Tests the template for new files: the nine built-in lines, the time and date texts that replace
 * the %hora and %fecha placeholders, expansion into the text of a new file, conversion between
 * memo text and template lines, and storing a template in Config.ini. Expansion runs at a fixed
 * clock in the C locale, so expected texts are built from the same time and date helpers. The
 * store tests point the global Ruta_Config at a temporary file and restore it afterwards.
 */
#include "ide/core/initial_code.h"

#include "platform/core/app_info.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QLocale kC = QLocale::c();
const QDateTime kClock(QDate(2024, 3, 5), QTime(14, 3, 22));

TEST(BuiltInTemplate, NineLinesEndingInEnd)
{
    const QStringList t = builtInTemplate();
    ASSERT_EQ(t.size(), 9);
    // The rule line is "//" followed by 78 dashes, 80 characters in all, and it appears again at
    // index 4.
    EXPECT_EQ(t[0], "//" + QString(78, '-'));
    EXPECT_EQ(t[0].size(), 80);
    EXPECT_EQ(t[4], t[0]);
    EXPECT_EQ(t[2], "// Author: Author Name    ");
    // "%horah" is the %hora placeholder followed by a literal h, which gives "(14:03:22h)" at the
    // fixed clock.
    EXPECT_EQ(t[3], "// Date:  %fecha (%horah)");
    EXPECT_EQ(t[5], "program new;  ");
    EXPECT_EQ(t[7], "");
    EXPECT_EQ(t[8], "end");
}

TEST(TemplateClock, TimeWithoutZoneAndShortDate)
{
    EXPECT_EQ(templateTimeText(QTime(14, 3, 22), kC), "14:03:22");
    EXPECT_EQ(templateTimeText(QTime(14, 3, 22), QLocale(QLocale::Spanish, QLocale::Spain)), "14:03:22");
    // The zone is dropped wherever the locale puts it.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString t = templateTimeText(QTime(14, 3, 22), us);
    // In the US locale the long time format is 12-hour, so 14:03:22 begins "2:03:22". The result
    // must be a leading part of that format, with only the zone cut off the end.
    EXPECT_TRUE(t.startsWith("2:03:22")) << t.toStdString();
    EXPECT_EQ(t, us.toString(QTime(14, 3, 22), QLocale::LongFormat).left(t.size()));
    EXPECT_FALSE(templateTimeText(QTime(14, 3, 22), kC).contains("UTC"));
    EXPECT_EQ(templateDateText(QDate(2024, 3, 5), kC), kC.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
}

struct ExpandCase {
    const char* name;
    QStringList lines;
    QString text;   // with H for the time and F for the date
};

void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

class TemplateExpansion : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(TemplateExpansion, ReplacesOnePlaceholderOfEachKindPerLine)
{
    const ExpandCase& c = GetParam();
    QString expected = c.text;
    // H and F in the expected texts stand for the time and the date, so no case text may contain a
    // literal capital H or F of its own.
    expected.replace("H", templateTimeText(kClock.time(), kC));
    expected.replace("F", templateDateText(kClock.date(), kC));
    EXPECT_EQ(newFileText(c.lines, kClock, kC), expected);
}

// On each line only the first %fecha and the first %hora are replaced, in any letter case. A later
// occurrence on the same line stays, as in "%fecha %hora %hora %fecha" giving "F H %hora %fecha".
// Lines are joined with '\n' and no break is added at the end.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateExpansion,
    ::testing::Values(
        ExpandCase{"one_line_twice", {"%fecha %fecha"}, "F %fecha"},
        ExpandCase{"two_lines_same_text", {"%fecha %fecha", "%fecha %fecha"}, "F F\n%fecha %fecha"},
        ExpandCase{"two_lines_one_each", {"%fecha", "%fecha"}, "F\nF"},
        ExpandCase{"upper_and_mixed_case", {"%HORA %Fecha", "x"}, "H F\nx"},
        ExpandCase{"time_then_date_each_pass", {"%fecha %hora %hora %fecha"}, "F H %hora %fecha"},
        ExpandCase{"hour_suffix", {"(%horah)"}, "(Hh)"},
        ExpandCase{"empty_template", {}, ""},
        ExpandCase{"one_empty_line", {""}, ""},
        ExpandCase{"final_empty_line_kept", {"a", ""}, "a\n"},
        ExpandCase{"no_placeholders", {"begin", "end"}, "begin\nend"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateExpansion, BuiltInAtAFixedClock)
{
    const QString text = newFileText(builtInTemplate(), kClock, kC);
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[3], "// Date:  " + kC.toString(kClock.date(), QLocale::ShortFormat) + " (14:03:22h)");
    EXPECT_EQ(lines[8], "end");
    // The text ends at "end", with no line break after the last line.
    EXPECT_FALSE(text.endsWith('\n'));
}

struct MemoCase {
    const char* name;
    QString memo;
    QStringList lines;
};

void PrintTo(const MemoCase& c, std::ostream* os) { *os << c.name; }

class TemplateMemo : public ::testing::TestWithParam<MemoCase> {};

// A final line break adds no line, and the memo text of a line list reads back as that list.
TEST_P(TemplateMemo, LinesAndTextAgree)
{
    const MemoCase& c = GetParam();
    EXPECT_EQ(templateLines(c.memo), c.lines);
    EXPECT_EQ(templateLines(templateMemoText(c.lines)), c.lines);
}

// The empty memo gives no lines, while a lone "\n" gives one empty line. So the memo text of {""}
// must differ from the memo text of {}, or the round trip in the test fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, TemplateMemo,
    ::testing::Values(MemoCase{"empty", "", {}},
                      MemoCase{"one_line", "a", {"a"}},
                      MemoCase{"final_break", "a\nb\n", {"a", "b"}},
                      MemoCase{"final_empty_line", "a\n\n", {"a", ""}},
                      MemoCase{"only_a_break", "\n", {""}},
                      MemoCase{"inner_empty", "a\n\nb", {"a", "", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case writes a template to a Config.ini of its own and reads it back at the next start.
class TemplateStore : public ::testing::Test {
protected:
    // Ruta_Config is global, so SetUp keeps the old path and TearDown puts it back for the tests
    // that follow.
    void SetUp() override
    {
        saved_ = Ruta_Config;
        Ruta_Config = dir_.file("Config.ini");
    }
    void TearDown() override { Ruta_Config = saved_; }

    // The writing IniFile is destroyed at the end of the inner block, before a separate IniFile
    // reads the same file.
    std::optional<QStringList> roundTrip(const QStringList& lines)
    {
        {
            platform::IniFile ini(Ruta_Config);
            writeTemplate(ini, lines);
        }
        const platform::IniFile ini(Ruta_Config);
        return readStoredTemplate(ini);
    }

    testsupport::TempDir dir_;
    QString saved_;
};

TEST_F(TemplateStore, ThreeLinesComeBackExactly)
{
    const QStringList lines = {"  indented", "// Author: Author Name    ", "\"quoted\""};
    EXPECT_EQ(roundTrip(lines), lines);
    const platform::IniFile ini(Ruta_Config);
    // codigo_inicial holds the index of the last line, not the line count: 3 lines give 2, 1 line
    // gives 0 and an empty template gives -1. The default of 99 would show that the key is
    // missing.
    EXPECT_EQ(ini.readInteger("config", "codigo_inicial", 99), 2);
}

TEST_F(TemplateStore, OneLineTemplateIsRestored)
{
    EXPECT_EQ(roundTrip({"program one;"}), QStringList({"program one;"}));
    const platform::IniFile ini(Ruta_Config);
    EXPECT_EQ(ini.readInteger("config", "codigo_inicial", 99), 0);
}

TEST_F(TemplateStore, EmptiedTemplateKeepsTheBuiltInOne)
{
    EXPECT_EQ(roundTrip({}), std::nullopt);
    const platform::IniFile ini(Ruta_Config);
    EXPECT_EQ(ini.readInteger("config", "codigo_inicial", 99), -1);
}

TEST_F(TemplateStore, BuiltInTemplateRoundTrips)
{
    EXPECT_EQ(roundTrip(builtInTemplate()), builtInTemplate());
}

TEST_F(TemplateStore, ShorterTemplateLeavesOldKeysUnread)
{
    roundTrip({"a", "b", "c"});
    EXPECT_EQ(roundTrip({"x"}), QStringList({"x"}));
    const platform::IniFile ini(Ruta_Config);
    // Writing one line after three leaves codigo_inicial_2 in the file. It is not read back
    // because codigo_inicial now stops at index 0.
    EXPECT_EQ(ini.readString("config", "codigo_inicial_2", ""), "c");
}

struct StoredCase {
    const char* name;
    QByteArray file;
    std::optional<QStringList> lines;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredTemplate : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredTemplate, Reads)
{
    testsupport::TempDir dir;
    const QString path = dir.write("Config.ini", GetParam().file);
    EXPECT_EQ(readStoredTemplate(platform::IniFile(path)), GetParam().lines);
}

// A count that is not a number gives no template. A missing line key reads as an empty line, a
// count of "0x1" is taken as 1, and section and key names match in any letter case.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredTemplate,
    ::testing::Values(
        StoredCase{"empty_file", QByteArray(), std::nullopt},
        StoredCase{"no_key", "[config]\r\nruta_tarqo=/x/\r\n", std::nullopt},
        StoredCase{"not_a_number", "[config]\r\ncodigo_inicial=abc\r\ncodigo_inicial_0=a\r\n", std::nullopt},
        StoredCase{"missing_line_is_empty", "[config]\r\ncodigo_inicial=2\r\ncodigo_inicial_0=a\r\ncodigo_inicial_2=c\r\n",
                   QStringList({"a", "", "c"})},
        StoredCase{"hex_count", "[config]\r\ncodigo_inicial=0x1\r\ncodigo_inicial_0=a\r\ncodigo_inicial_1=b\r\n",
                   QStringList({"a", "b"})},
        StoredCase{"key_case_ignored", "[CONFIG]\r\nCODIGO_INICIAL=0\r\nCodigo_Inicial_0=z\r\n", QStringList({"z"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredTemplateLimits, DamagedCountIsCut)
{
    testsupport::TempDir dir;
    // A count of 2147483647 asks for 2^31 lines. The reader cuts it to kMaxStoredTemplateLines,
    // and every line after the first is a missing key, read as empty.
    const QString path = dir.write("Config.ini", "[config]\r\ncodigo_inicial=2147483647\r\ncodigo_inicial_0=a\r\n");
    const std::optional<QStringList> lines = readStoredTemplate(platform::IniFile(path));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), kMaxStoredTemplateLines);
    EXPECT_EQ(lines->first(), "a");
}

TEST(TemplateStoreFailure, RefusedWriteRaisesTheError)
{
    testsupport::TempDir dir;
    const QString path = dir.write("Config.ini", "[config]\r\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    // The file is read-only and its folder cannot be written either. writeTemplate must throw
    // platform::Error with this message instead of returning.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    platform::IniFile ini(path);
    try {
        writeTemplate(ini, {"a"});
        ADD_FAILURE() << "write accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path + ": Permission denied");
    }
    // Write permission on the folder is given back here because the test removed it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
