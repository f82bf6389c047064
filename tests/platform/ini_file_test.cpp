/*
 * Tests IniFile against real files in a temporary folder: how names and values are matched and
 * trimmed, where new keys and sections go, which bytes stay untouched, which encoding a rewrite
 * keeps, and how refused changes leave the file as it was. By default every call reads the file
 * again and writes at once. In Routine mode the file is read once and changes reach it only at
 * commit. IniFile::Memory keeps the bytes in memory instead and must end with the same bytes a
 * file would. Byte comparisons go through show() so that failures print readable escapes.
 */
#include "platform/core/error.h"
#include "platform/core/ini_file.h"

#include "file_modes.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using platform::IniFile;
using testsupport::ModeGuard;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

// Prints CR and LF as \r and \n, and any other control byte or byte from 0x7F up as \x with two
// upper-case hex digits; for example, byte 1 prints as \x01.
std::string show(const QByteArray& b)
{
    std::string out;
    for (char c : b) {
        // The cast gives bytes above 0x7F the values 128 to 255, where a signed char would make
        // them negative and skip the range check.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (u < 0x20 || u >= 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            // The high four bits give the first digit and the low four bits the second.
            out += digits[u >> 4];
            out += digits[u & 15];
        } else
            out += c;
    }
    return out;
}

// A change on a file and the bytes it must leave.
struct ChangeCase {
    const char* name;
    QByteArray before;
    std::function<void(IniFile&)> op;
    QByteArray after;
};

class IniFileTest : public ::testing::Test {
protected:
    // For each case the shared file is overwritten with before, a fresh IniFile applies op, and
    // the bytes on disk must equal after.
    void expectChanges(const std::vector<ChangeCase>& cases) const
    {
        for (const ChangeCase& c : cases) {
            SCOPED_TRACE(c.name);
            put(c.before);
            IniFile f = ini();
            c.op(f);
            EXPECT_EQ(show(bytes()), show(c.after));
        }
    }

    QString path() const { return dir.file("Config.ini"); }
    // Each call builds a new IniFile on the same path, so a test sees what a fresh reader would
    // find.
    IniFile ini() const { return IniFile(path()); }
    void put(const QByteArray& bytes) const { dir.write("Config.ini", bytes); }
    QByteArray bytes() const { return readFile(path()); }

    // reason: the system's reason shown after the text, none for a value no line can hold.
    void expectRefused(const std::function<void()>& op, const char* reason = "Permission denied") const
    {
        expectRefusedFor(path(), op, reason);
    }
    // Static so that refusals can be checked for paths other than the fixture's own file. A null
    // reason expects the bare text with no ": " part.
    static void expectRefusedFor(const QString& p, const std::function<void()>& op, const char* reason)
    {
        try {
            op();
            ADD_FAILURE() << "not refused";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + p
                                       + (reason ? QStringLiteral(": ") + QLatin1String(reason) : QString()));
        }
    }

    // gtest builds a new fixture for each test, so every test starts with its own empty folder.
    TempDir dir;
};

} // namespace

TEST_F(IniFileTest, ReadsValuesByTheProfileRules)
{
    // 3000 characters, more than the 2047 a read may return.
    const QString longValue(3000, u'x');
    struct Case {
        const char* name;
        QByteArray file;
        QString section;
        QString key;
        QString expected;   // the default is "<def>"
    };
    // Names match without regard to case or outer blanks. Values lose outer blanks and tabs, then
    // one pair of matching quotes. In "[s] k=1 [t] [S] k=2 j=3", key j is not found because only
    // the first s section is searched. "[a]b] tail" opens section a]b, since the name runs to the
    // last ].
    const std::vector<Case> cases = {
        {"names ignore case", "[CONFIG]\r\nRuta_Tarqo=/x/\r\n", "config", "RUTA_TARQO", "/x/"},
        {"Windows-1252 letter case", "[config]\r\nTAMA\xD1O_PANEL_LOGS=5\r\n", "Config", u"tamaño_panel_logs"_s, "5"},
        {"UTF-8 letter case", "[config]\r\ntama\xC3\xB1o=5\r\n", "config", u"TAMAÑO"_s, "5"},
        {"Windows-1252 S caron", "[\x8A]\r\nk=1\r\n", u"\u0161"_s, "k", "1"},
        {"outer blanks and tabs", "[s]\r\n \tk \t= \t v w \t\r\n", "s", "k", "v w"},
        {"requested names trimmed", "[s]\r\nk=1\r\n", " s\t", "\tk ", "1"},
        {"section brackets with blanks", "  [ s ]  \r\nk=1\r\n", "s", "k", "1"},
        {"double quotes removed", "[s]\r\nk=\" a \"\r\n", "s", "k", " a "},
        {"single quotes removed", "[s]\r\nk= 'a' \r\n", "s", "k", "a"},
        {"one pair only", "[s]\r\nk=\"\"a\"\"\r\n", "s", "k", "\"a\""},
        {"unmatched quotes kept", "[s]\r\nk=\"a'\r\n", "s", "k", "\"a'"},
        {"a lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "\""},
        {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
        {"value holds =", "[s]\r\na = b = c\r\n", "s", "a", "b = c"},
        {"missing key", "[s]\r\nk=1\r\n", "s", "j", "<def>"},
        {"missing section", "[s]\r\nk=1\r\n", "t", "k", "<def>"},
        {"; is part of the key", "[s]\r\n;x=1\r\n", "s", ";x", "1"},
        {"; line is not a comment of x", "[s]\r\n;x=1\r\n", "s", "x", "<def>"},
        {"first duplicate key wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
        {"first duplicate section wins", "[s]\r\nk=1\r\n[t]\r\n[S]\r\nk=2\r\nj=3\r\n", "s", "j", "<def>"},
        {"line without = is no key", "[s]\r\nk\r\n", "s", "k", "<def>"},
        {"section name runs to the last ]", "[a]b] tail\r\nk=1\r\n", "a]b", "k", "1"},
        {"[ without ] opens no section", "[s]\r\n[t\r\nk=1\r\n", "s", "k", "1"},
        {"keys before any section belong to none", "k=1\r\n[s]\r\n", "s", "k", "<def>"},
        {"LF line ends", "[s]\nk=1\nj=2\n", "s", "j", "2"},
        {"CR before the end of the file", "[s]\r\nk=1\r", "s", "k", "1"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[s]\r\nk=1\r\n", "s", "k", "1"},
        {"at most 2047 characters", "[s]\r\nk=" + longValue.toLatin1() + "\r\n", "s", "k", longValue.left(2047)},
        {"2047 after the quotes", "[s]\r\nk=\"" + longValue.toLatin1() + "\"\r\n", "s", "k", longValue.left(2047)},
        {"exactly 2047", "[s]\r\nk=" + longValue.left(2047).toLatin1() + "\r\n", "s", "k", longValue.left(2047)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        EXPECT_EQ(ini().readString(c.section, c.key, "<def>"), c.expected);
    }
}

// Decimal with an optional sign and unsigned 0x hexadecimal are read after trimming and quote
// removal. Hexadecimal is a 32-bit pattern, so 0xFFFFFFFF gives -1. Unlike StrToInt's -$10, a
// signed hex value such as -0x10 gives the default, as does anything outside 32 bits or not a
// number as a whole.
TEST_F(IniFileTest, ReadsIntegersAndBooleans)
{
    struct Case {
        QByteArray text;
        int expected;   // with the default 137
    };
    const std::vector<Case> cases = {
        {"5", 5}, {"-5", -5}, {"+5", 5}, {"007", 7}, {" 7\t", 7}, {"\"8\"", 8},
        {"0x80", 128}, {"0X1f", 31}, {"0xFFFFFFFF", -1}, {"0x7FFFFFFF", 2147483647},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        // Not a number as a whole: the default.
        {"abc", 137}, {"12abc", 137}, {"", 137}, {"-", 137}, {"0x", 137}, {"0xg", 137},
        {"1.5", 137}, {"1 2", 137}, {"-0x10", 137}, {"2147483648", 137}, {"-2147483649", 137},
        {"0x100000000", 137}, {"99999999999999999999", 137},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        put("[config]\r\nn=" + c.text + "\r\n");
        EXPECT_EQ(ini().readInteger("config", "n", 137), c.expected);
    }

    // readBool gives true for a non-zero number and false for 0. A missing key or a value that is
    // no number gives whatever default is passed, which is why lista_procesos reads both ways.
    put("[config]\r\nventana_errores=2\r\nbarra_botones=0\r\nlista_procesos=abc\r\n"
        "tama\xF1o_panel_logs=0x80\r\n");
    EXPECT_TRUE(ini().readBool("config", "ventana_errores", false));
    EXPECT_FALSE(ini().readBool("config", "barra_botones", true));
    EXPECT_TRUE(ini().readBool("config", "lista_procesos", true));
    EXPECT_FALSE(ini().readBool("config", "lista_procesos", false));
    EXPECT_TRUE(ini().readBool("config", "guardar_prg", true));
    // The key stored in a single-byte encoding still matches the Unicode name, and 0x80 reads as
    // 128.
    EXPECT_EQ(ini().readInteger("config", u"tamaño_panel_logs"_s, 137), 128);
    EXPECT_EQ(ini().readInteger("aux", "r", 0), 0);
}

// A path with no file, one in a missing folder, and one naming a folder all give defaults and no
// section. Reading never creates the file.
TEST_F(IniFileTest, MissingOrUnreadableFileGivesDefaults)
{
    const std::vector<std::pair<const char*, QString>> paths = {
        {"no file", dir.file("none.ini")},
        {"missing folder", dir.file("missing/Config.ini")},
        {"a folder", dir.path()},
    };
    for (const auto& [name, p] : paths) {
        SCOPED_TRACE(name);
        const IniFile f(p);
        EXPECT_EQ(f.readString("config", "ruta_tarqo", "d"), "d");
        EXPECT_EQ(f.readInteger("config", u"tamaño_panel_logs"_s, 137), 137);
        EXPECT_TRUE(f.readBool("config", "guardar_prg", true));
        EXPECT_FALSE(f.sectionExists("config"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file("none.ini")));
}

// A new section goes at the end. A new key goes right after the last key line of the first
// matching section, before any blank or other lines. New lines always end in CR LF, even in an LF
// file. A changed key keeps the spelling and line end found in the file but is rewritten as
// key=value. Values with outer blanks or enclosing quotes are stored in double quotes.
TEST_F(IniFileTest, WritesPlaceKeysAndSectionsAndKeepOtherLines)
{
    struct Case {
        const char* name;
        QByteArray before;   // empty: no file
        QString section;
        QString key;
        QString value;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"new file", "", "config", "ruta_tarqo", "/t/", "[config]\r\nruta_tarqo=/t/\r\n"},
        {"new section at the end, no blank line", "[a]\r\nk=1\r\n", "b", "x", "2",
         "[a]\r\nk=1\r\n[b]\r\nx=2\r\n"},
        {"new section after a last line without line end", "[a]\r\nk=1", "b", "x", "2",
         "[a]\r\nk=1\r\n[b]\r\nx=2\r\n"},
        {"new key after the last key, blank line stays after it",
         "[a]\r\nk=1\r\n\r\n[b]\r\nz=0\r\n", "A", "n", "2", "[a]\r\nk=1\r\nn=2\r\n\r\n[b]\r\nz=0\r\n"},
        {"new key in a section without keys", "[a]\r\n\r\n[b]\r\n", "a", "n", "2",
         "[a]\r\nn=2\r\n\r\n[b]\r\n"},
        {"new key before lines that are no keys", "[a]\r\nk=1\r\n; the b section\r\n[b]\r\n", "a",
         "n", "2", "[a]\r\nk=1\r\nn=2\r\n; the b section\r\n[b]\r\n"},
        {"new key after a header at the end without line end", "[a]", "a", "n", "2",
         "[a]\r\nn=2\r\n"},
        {"new key in the last section", "[a]\r\nk=1\r\n", "a", "n", "2", "[a]\r\nk=1\r\nn=2\r\n"},
        {"new lines end in CR LF in an LF file", "[a]\nk=1\n", "a", "n", "2", "[a]\nk=1\nn=2\r\n"},
        {"changed key keeps its name and line end", "[A]\n  Key = old \nz=1\n", "a", "KEY", "new",
         "[A]\nKey=new\nz=1\n"},
        {"first of duplicate keys changes", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3",
         "[a]\r\nk=3\r\nk=2\r\n"},
        {"first of duplicate sections takes the new key", "[a]\r\nk=1\r\n[b]\r\n[a]\r\n", "a", "n",
         "2", "[a]\r\nk=1\r\nn=2\r\n[b]\r\n[a]\r\n"},
        {"untouched lines byte for byte", "x y\r\n[a] tail\r\n  k\t=\t1 \r\nnokey\n\r\n[b]\r\n", "b",
         "n", "2", "x y\r\n[a] tail\r\n  k\t=\t1 \r\nnokey\n\r\n[b]\r\nn=2\r\n"},
        {"; key is its own key", "[a]\r\n;k=1\r\n", "a", "k", "2", "[a]\r\n;k=1\r\nk=2\r\n"},
        {"outer blanks are quoted", "", "a", "k", " v ", "[a]\r\nk=\" v \"\r\n"},
        {"enclosing quotes are quoted", "", "a", "k", "'v'", "[a]\r\nk=\"'v'\"\r\n"},
        {"inner blanks and quotes are not", "", "a", "k", "a \"b\" c", "[a]\r\nk=a \"b\" c\r\n"},
        {"empty value", "", "a", "k", "", "[a]\r\nk=\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first lets an empty before stand for no file.
        QFile::remove(path());
        if (!c.before.isEmpty())
            put(c.before);
        ini().writeString(c.section, c.key, c.value);
        EXPECT_EQ(show(bytes()), show(c.after));
    }
}

// The same key is written over and over, and every value, including outer blanks, quotes, = and ;,
// must read back exactly. Integers are stored as decimal text, true as 1 and false as 0.
TEST_F(IniFileTest, WrittenValuesReadBackUnchanged)
{
    const std::vector<QString> values = {
        "", " a", "a ", "\tb\t", "'x'", "\"x\"", "\"", "'", "\"x'", "  \"q\"  ", "a=b", ";c",
        "[x]", u"tamaño €"_s, "C:\\TGames\\", "/home/u/juego.prg",
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        ini().writeString("s", "k", v);
        EXPECT_EQ(ini().readString("s", "k", "<def>"), v);
    }
    ini().writeInteger("s", "i", -5);
    ini().writeInteger("s", "j", 2147483647);
    ini().writeBool("s", "t", true);
    ini().writeBool("s", "f", false);
    EXPECT_EQ(ini().readInteger("s", "i", 0), -5);
    EXPECT_EQ(ini().readInteger("s", "j", 0), 2147483647);
    EXPECT_EQ(ini().readString("s", "t", ""), "1");
    EXPECT_EQ(ini().readString("s", "f", ""), "0");
}

// A new or ASCII-only file gets Windows-1252 for text that fits it. An existing Windows-1252 or
// UTF-8 file keeps its encoding, and a UTF-8 byte order mark stays. Text outside Windows-1252
// makes a new or ASCII file UTF-8. The upper-cased read-back also checks that the written key
// matches without regard to case.
TEST_F(IniFileTest, EncodingOfTheFileIsKept)
{
    struct Case {
        const char* name;
        QByteArray before;   // empty: no file
        QString key;
        QString value;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"new file: Windows-1252", "", u"tamaño_panel_logs"_s, "137",
         "[config]\r\ntama\xF1o_panel_logs=137\r\n"},
        {"ASCII file: Windows-1252", "[config]\r\n", u"tamaño_panel_logs"_s, "137",
         "[config]\r\ntama\xF1o_panel_logs=137\r\n"},
        {"Windows-1252 file stays so", "[config]\r\nr=\xE9\x81\x80\xFF\r\n", "k", u"ñ€"_s,
         "[config]\r\nr=\xE9\x81\x80\xFF\r\nk=\xF1\x80\r\n"},
        {"UTF-8 file stays so", "[config]\r\nr=\xC3\xA9\r\n", "k", u"ñ"_s,
         "[config]\r\nr=\xC3\xA9\r\nk=\xC3\xB1\r\n"},
        {"UTF-8 file keeps its byte order mark", "\xEF\xBB\xBF[config]\r\n", "k", u"ñ"_s,
         "\xEF\xBB\xBF[config]\r\nk=\xC3\xB1\r\n"},
        {"new file needing UTF-8", "", "k", u"中 ñ"_s, "[config]\r\nk=\xE4\xB8\xAD \xC3\xB1\r\n"},
        {"ASCII file needing UTF-8", "[config]\r\nr=1\r\n", "k", u"中"_s,
         "[config]\r\nr=1\r\nk=\xE4\xB8\xAD\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (!c.before.isEmpty())
            put(c.before);
        ini().writeString("config", c.key, c.value);
        EXPECT_EQ(show(bytes()), show(c.after));
        EXPECT_EQ(ini().readString("CONFIG", c.key.toUpper(), "<def>"), c.value);
    }

}

// When the bytes left after a change would no longer read back as Windows-1252, the whole file is
// written as UTF-8, with each kept value converted so that its text stays the same.
TEST_F(IniFileTest, WholeFileBecomesUtf8WhenWindows1252CannotReadBack)
{
    using Case = ChangeCase;
    const std::vector<Case> cases = {
        // A character Windows-1252 lacks: every other value keeps its text.
        {"new character", "[config]\r\ntama\xF1o_panel_logs=137\r\nr=\xE9\x81\r\n",
         [](IniFile& f) { f.writeString("config", "ruta_tarqo", u"/home/łukasz/"_s); },
         "[config]\r\ntama\xC3\xB1o_panel_logs=137\r\nr=\xC3\xA9\xC2\x81\r\n"
         "ruta_tarqo=/home/\xC5\x82ukasz/\r\n"},
        // The only byte that was not UTF-8 goes with the rewritten key: the Windows-1252 bytes left
        // would read as UTF-8, so the whole file is written as UTF-8.
        {"rewritten key held the only non-UTF-8 byte",
         "[config]\r\nruta_tarqo=/juegos/\xC3\xA9xito/\r\nultimo_dir=\xE9\r\n",
         [](IniFile& f) { f.writeString("config", "ultimo_dir", "x"); },
         "[config]\r\nruta_tarqo=/juegos/\xC3\x83\xC2\xA9xito/\r\nultimo_dir=x\r\n"},
        {"erased key held it", "[config]\r\nruta_tarqo=/juegos/\xC3\xA9xito/\r\nk=\xE9\r\n",
         [](IniFile& f) { f.deleteKey("config", "k"); },
         "[config]\r\nruta_tarqo=/juegos/\xC3\x83\xC2\xA9xito/\r\n"},
        {"erased section held it", "[a]\r\nk=\xE9\r\n[config]\r\nruta_tarqo=\xC3\xA9\r\n",
         [](IniFile& f) { f.eraseSection("a"); }, "[config]\r\nruta_tarqo=\xC3\x83\xC2\xA9\r\n"},
        {"ASCII file given text whose Windows-1252 bytes pass as UTF-8", "[config]\r\n",
         [](IniFile& f) { f.writeString("config", "k", u"Ã©"_s); },
         "[config]\r\nk=\xC3\x83\xC2\xA9\r\n"},
    };
    expectChanges(cases);
    // The kept value must read back as the text the file held under Windows-1252, not as the text
    // its old bytes spell in UTF-8.
    put("[config]\r\nruta_tarqo=/juegos/\xC3\xA9xito/\r\nultimo_dir=\xE9\r\n");
    ini().writeString("config", "ultimo_dir", "x");
    EXPECT_EQ(ini().readString("config", "ruta_tarqo", ""), u"/juegos/Ã©xito/"_s);
}

// A lone CR ends a line just as LF and CR LF do. The rewritten x line keeps its CR, and the new
// key in [a] is added with CR LF before [b].
TEST_F(IniFileTest, LoneCarriageReturnEndsALine)
{
    put("[a]\rx=1\ry=2\r\n[b]\rz=3");
    EXPECT_EQ(ini().readInteger("a", "x", 0), 1);
    EXPECT_EQ(ini().readInteger("a", "y", 0), 2);
    EXPECT_EQ(ini().readInteger("b", "z", 0), 3);
    EXPECT_EQ(ini().readString("a", "z", "<def>"), "<def>");
    ini().writeInteger("a", "x", 5);
    ini().writeInteger("a", "n", 6);
    EXPECT_EQ(show(bytes()), show("[a]\rx=5\ry=2\r\nn=6\r\n[b]\rz=3"));
}

// eraseSection removes a header and every line up to the next header, for every section of that
// name. A blank line just before a header stays with the section above it. deleteKey removes every
// line of the key in that section and leaves the same key in other sections alone.
TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    using Case = ChangeCase;
    const QByteArray three = "[a]\r\nk=1\r\n\r\n[b]\r\nx=1\r\nnokey\r\n\r\n[c]\r\ny=1\r\n";
    const std::vector<Case> cases = {
        {"erase a middle section with all its lines", three, [](IniFile& f) { f.eraseSection("B"); },
         "[a]\r\nk=1\r\n\r\n[c]\r\ny=1\r\n"},
        {"erase the last section", three, [](IniFile& f) { f.eraseSection("c"); },
         "[a]\r\nk=1\r\n\r\n[b]\r\nx=1\r\nnokey\r\n\r\n"},
        {"erase every section of the name", "[b]\nx=1\n[a]\nk=1\n[B]\nx=2\n",
         [](IniFile& f) { f.eraseSection("b"); }, "[a]\nk=1\n"},
        {"erase a missing section changes nothing", three, [](IniFile& f) { f.eraseSection("d"); },
         three},
        {"delete a key", "[a]\r\nk=1\r\nj=2\r\n", [](IniFile& f) { f.deleteKey("a", "K"); },
         "[a]\r\nj=2\r\n"},
        {"delete every line of the key in the section", "[a]\r\nk=1\r\nk=2\r\n[b]\r\nk=3\r\n",
         [](IniFile& f) { f.deleteKey("a", "k"); }, "[a]\r\n[b]\r\nk=3\r\n"},
        {"delete a key of another section changes nothing", "[a]\nx=1\n[b]\nk=1\n",
         [](IniFile& f) { f.deleteKey("a", "k"); }, "[a]\nx=1\n[b]\nk=1\n"},
        {"delete the last line without line end", "[a]\r\nj=2\r\nk=1",
         [](IniFile& f) { f.deleteKey("a", "k"); }, "[a]\r\nj=2\r\n"},
    };
    expectChanges(cases);

    put(three);
    EXPECT_TRUE(ini().sectionExists(" B "));
    ini().eraseSection("b");
    EXPECT_FALSE(ini().sectionExists("b"));
    EXPECT_EQ(ini().readString("b", "x", "<def>"), "<def>");

    // Nothing to erase or delete in a missing file: no file appears.
    QFile::remove(path());
    ini().eraseSection("a");
    ini().deleteKey("a", "k");
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// With the file at 0444, every write and section erasure is refused with Permission denied, even a
// write of the value already there. Values that no line could hold (a line break, = in a key, a
// key starting with [) are refused with no system reason, and nothing is written.
TEST_F(IniFileTest, RefusedWritesThrowAndLeaveTheFile)
{
    // Read-only file: no write bit for anyone, refused for root too.
    const QByteArray old = "[config]\r\nruta_tarqo=/t/\r\n[Oscuro]\r\nc0=1\r\n";
    put(old);
    {
        ModeGuard ro(path(), 0444);
        expectRefused([&] { ini().writeString("config", "ruta_tarqo", "/u/"); });
        expectRefused([&] { ini().writeString("config", "ruta_tarqo", "/t/"); });  // same value
        expectRefused([&] { ini().writeInteger("aux", "r", 1); });
        expectRefused([&] { ini().writeBool("config", "-a", true); });
        expectRefused([&] { ini().eraseSection("oscuro"); });
        ini().deleteKey("config", "ruta_tarqo");   // silent
        EXPECT_EQ(bytes(), old);
        EXPECT_EQ(ini().readString("config", "ruta_tarqo", ""), "/t/");
    }

    // Lines that the file could not give back are refused before anything is written.
    struct Case {
        const char* name;
        QString section;
        QString key;
        QString value;
    };
    const std::vector<Case> unstorable = {
        {"line break in a value", "config", "ultimo_dir", "/a\nb.prg"},
        {"CR in a value", "config", "ultimo_dir", "a\rb"},
        {"line break in a section", "a\nb", "k", "1"},
        {"= in a key", "config", "a=b", "1"},
        {"key starting with [", "config", "[x]", "1"},
    };
    for (const Case& c : unstorable) {
        SCOPED_TRACE(c.name);
        expectRefused([&] { ini().writeString(c.section, c.key, c.value); }, nullptr);
        EXPECT_EQ(bytes(), old);
    }
}

// Where no file can be created, the message gives the path as passed and the system's reason.
TEST_F(IniFileTest, RefusedWhereNoFileCanBeCreated)
{
    struct Case {
        const char* name;
        std::function<QString()> target;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing folder", [&] { return dir.file("missing/Config.ini"); }, "No such file or directory"},
        {"parent is a regular file", [&] { return dir.write("plain", "x") + "/Config.ini"; }, "Not a directory"},
        {"target is a folder",
         [&] {
             QDir(dir.path()).mkpath("sub");
             return dir.file("sub");
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = c.target();
        IniFile f(p);
        try {
            f.writeString("config", "ruta_tarqo", "/t/");
            ADD_FAILURE() << "not refused";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + p + ": " + c.reason);
        }
    }

    // A read-only folder without the file (no write bit, refused for root too).
    TempDir ro;
    const QString p = ro.file("Config.ini");
    {
        ModeGuard folder(ro.path(), 0555);
        expectRefusedFor(p, [&] { IniFile(p).writeString("config", "ruta_tarqo", "/t/"); }, "Permission denied");
    }
    EXPECT_FALSE(QFileInfo::exists(p));
}

// Nothing is cached between calls. One object's write is seen by another, and bytes put on disk
// directly are seen by the next read.
TEST_F(IniFileTest, EveryCallReadsTheFileAnew)
{
    IniFile a = ini();
    IniFile b = ini();
    a.writeString("config", "ruta_tarqo", "/one/");
    EXPECT_EQ(b.readString("config", "ruta_tarqo", ""), "/one/");
    put("[config]\r\nruta_tarqo=/two/\r\n");
    EXPECT_EQ(a.readString("config", "ruta_tarqo", ""), "/two/");
    b.writeInteger("aux", "r", 3);
    EXPECT_EQ(show(bytes()), show("[config]\r\nruta_tarqo=/two/\r\n[aux]\r\nr=3\r\n"));
}

// Starting with no file, each section is appended at its first write, so sections follow the order
// of first writes and keys follow their write order within each section.
TEST_F(IniFileTest, WriteBackOrderBuildsTheSectionsInOrder)
{
    // A first write-back creates the sections in the order of their first write.
    IniFile f = ini();
    f.writeString("config", "ruta_tarqo", "");
    f.writeBool("config", "ventana_errores", true);
    f.writeInteger("config", u"tamaño_panel_logs"_s, 137);
    f.writeInteger("config", "codigo_inicial", -1);
    f.writeString("reciente", "ultimo_dir", "");
    f.writeInteger("aux", "r", 0);
    f.writeInteger("aux", "c", 1);
    f.writeInteger("contrastes", "ultimo_contraste", 0);
    f.writeString("contrastes", "tamanyo_letra", "10");
    EXPECT_EQ(show(bytes()),
              show("[config]\r\nruta_tarqo=\r\nventana_errores=1\r\ntama\xF1o_panel_logs=137\r\n"
                   "codigo_inicial=-1\r\n[reciente]\r\nultimo_dir=\r\n[aux]\r\nr=0\r\nc=1\r\n"
                   "[contrastes]\r\nultimo_contraste=0\r\ntamanyo_letra=10\r\n"));
}

// A routine reads the file in its constructor, so the later [late] section is never seen and is
// dropped at commit. Reads within the routine see its pending changes, including the deleted r. A
// routine destroyed without commit writes nothing.
TEST_F(IniFileTest, RoutineReadsOnceAndWritesOnceAtCommit)
{
    const QByteArray old = "[config]\r\nruta_tarqo=/t/\r\n[aux]\r\nr=1\r\n";
    put(old);
    IniFile f(path(), IniFile::Routine);
    put(old + "[late]\r\nk=1\r\n");   // changed after the routine read it: not seen
    EXPECT_FALSE(f.sectionExists("late"));
    f.writeString("config", "ruta_tarqo", "/u/");
    f.writeInteger("aux", "r", 2);
    f.writeInteger("codigo", "n", 3);
    f.deleteKey("aux", "r");
    f.writeInteger("aux", "c", 4);
    EXPECT_EQ(f.readString("config", "ruta_tarqo", ""), "/u/");
    EXPECT_EQ(f.readInteger("aux", "r", -1), -1);
    EXPECT_EQ(show(bytes()), show(old + "[late]\r\nk=1\r\n"));   // nothing written yet
    f.commit();
    EXPECT_EQ(show(bytes()), show("[config]\r\nruta_tarqo=/u/\r\n[aux]\r\nc=4\r\n[codigo]\r\nn=3\r\n"));
    f.commit();   // nothing left to write
    EXPECT_EQ(ini().readInteger("codigo", "n", 0), 3);

    // A routine that ends without commit leaves the file as it was.
    const QByteArray now = bytes();
    {
        IniFile g(path(), IniFile::Routine);
        g.writeString("config", "ruta_tarqo", "/v/");
        g.eraseSection("aux");
    }
    EXPECT_EQ(bytes(), now);
}

// With the file at 0444, commit throws when the routine holds any write or section erasure, even
// one that changes nothing or names a missing section. Key deletions alone, or no change at all,
// commit quietly, and the file always keeps its bytes.
TEST_F(IniFileTest, RoutineRefusalLeavesTheFileAsItWas)
{
    const QByteArray old = "[config]\r\nruta_tarqo=/t/\r\n[Oscuro]\r\nc0=1\r\n";
    put(old);
    struct Case {
        const char* name;
        std::function<void(IniFile&)> op;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"changed values", [](IniFile& f) { f.writeString("config", "ruta_tarqo", "/u/"); f.writeInteger("aux", "r", 1); }, true},
        {"the values it already holds", [](IniFile& f) { f.writeString("config", "ruta_tarqo", "/t/"); }, true},
        {"an erased section", [](IniFile& f) { f.eraseSection("oscuro"); }, true},
        {"a section that is not there", [](IniFile& f) { f.eraseSection("none"); }, true},
        {"only key deletions", [](IniFile& f) { f.deleteKey("config", "ruta_tarqo"); }, false},
        {"nothing", [](IniFile&) {}, false},
    };
    ModeGuard ro(path(), 0444);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile f(path(), IniFile::Routine);
        c.op(f);
        if (c.reported)
            expectRefused([&] { f.commit(); });
        else
            EXPECT_NO_THROW(f.commit());
        EXPECT_EQ(bytes(), old);
    }
    // Each call: erasing a section that is not there is refused like any erasure.
    expectRefused([&] { ini().eraseSection("none"); });

    // A value no line can hold is refused at once; the routine's other writes still go in.
    IniFile f(path() + ".2", IniFile::Routine);
    f.writeString("reciente", "reciente1", "/a.prg");
    expectRefusedFor(path() + ".2", [&] { f.writeString("reciente", "reciente2", "/b\n.prg"); }, nullptr);
    f.commit();
    EXPECT_EQ(show(readFile(path() + ".2")), show("[reciente]\r\nreciente1=/a.prg\r\n"));
    EXPECT_TRUE(IniFile::canHold("reciente", "reciente1", "/a.prg"));
    EXPECT_FALSE(IniFile::canHold("reciente", "reciente1", "/a\r.prg"));
}

namespace {

// The same changes through a file and through memory leave the same bytes and read alike.
TEST(IniFileMemory, HoldsWhatTheFileWouldHold)
{
    // Each start gets the same four changes through a real file and through a Memory store, and
    // the store must end with the file's bytes. A null QByteArray stands for no file and an unset
    // store.
    const QByteArray starts[] = {
        {},
        QByteArray("[config]\r\nruta_tarqo=/t/\r\n[aux]\r\nc=1\r\n"),
        QByteArray("x=0\n[CONFIG]\n  Ruta_Tarqo = ' a '\n[aux]\nr=2\n"),
        QByteArray("[config]\r\ntama\xF1o_panel_logs=5\r\n", 27),
    };
    for (const QByteArray& start : starts) {
        TempDir dir;
        const QString path = dir.file("Config.ini");
        if (!start.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(start);
        }
        // The store stays unset when there is no start, matching a missing file; after the writes
        // it must hold a value.
        platform::IniFile::Memory memory;
        if (!start.isNull())
            memory.bytes = start;
        platform::IniFile onDisk(path), inMemory(memory, path);
        for (platform::IniFile* ini : {&onDisk, &inMemory}) {
            ini->writeString("aux", "c", " 5 ");
            ini->writeString(QString::fromUtf8("Ñ"), "k", QString::fromUtf8("ñ"));
            ini->deleteKey("config", "ruta_tarqo");
            ini->eraseSection("aux");
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(memory.bytes.has_value());
        EXPECT_EQ(*memory.bytes, f.readAll()) << start.toStdString();
        EXPECT_EQ(inMemory.readString(QString::fromUtf8("ñ"), "K", "-"), QString::fromUtf8("ñ"));
        EXPECT_FALSE(inMemory.sectionExists("aux"));
    }
}

// A Memory store with writable false still reads normally. Every write throws with just the path
// and no system reason, even when the value is unchanged, and so does a routine's commit. The
// stored bytes stay as they were.
TEST(IniFileMemory, AStoreThatIsNotWritableRefusesAsAReadOnlyFile)
{
    platform::IniFile::Memory memory;
    memory.bytes = QByteArray("[a]\r\nb=1\r\n");
    memory.writable = false;
    platform::IniFile ini(memory, "/x/Config.ini");
    EXPECT_EQ(ini.readInteger("a", "b", 0), 1);
    try {
        ini.writeString("a", "b", "2");
        ADD_FAILURE() << "the write was not refused";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to /x/Config.ini");
    }
    EXPECT_THROW(ini.writeString("a", "b", "1"), platform::Error);
    EXPECT_EQ(*memory.bytes, "[a]\r\nb=1\r\n");
    platform::IniFile routine(memory, "/x/Config.ini", platform::IniFile::Routine);
    routine.writeString("a", "c", "3");
    EXPECT_THROW(routine.commit(), platform::Error);
}

} // namespace
