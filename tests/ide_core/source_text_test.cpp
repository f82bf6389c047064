/*
 * Checks source text conversion and file access. decodeSource turns file bytes into the UTF-8 text
 * the editor holds and records the line-end kind, the encoding and whether the file was one empty
 * line. encodeSource rebuilds the bytes from those same fields. readSourceFile and writeSourceFile
 * raise platform::Error for unreadable, UTF-16, oversized or unencodable input, and report the
 * file state at each read or write. The caption helpers tell named files from untitled ones.
 */
#include "ide/core/source_text.h"

#include "platform/core/error.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct LineEndCase {
    const char* name;
    QByteArray file;        // bytes on disk
    QByteArray editorText;  // what the editor holds after reading
    bool crlf;              // line-end kind remembered for the save
    QByteArray saved;       // bytes written back unchanged
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, ReadAndWriteBack)
{
    const LineEndCase& c = GetParam();
    // Decoding drops one final line end. As the mixed and lone_cr cases show, a CRLF or a lone CR
    // in the file makes crlf true.
    const SourceText src = decodeSource(c.file);
    EXPECT_EQ(src.utf8, c.editorText);
    EXPECT_EQ(src.crlf, c.crlf);
    // Saving writes every line end in the recorded kind and restores a final one. Empty text gets
    // one only when oneEmptyLine is set.
    EXPECT_EQ(encodeSource(src.utf8, src.crlf, src.encoding, src.oneEmptyLine), c.saved);
}

// Mixed a\nb\r\nc saves as a\r\nb\r\nc\r\n. The lone_lf and empty_file cases both decode to empty
// text, and only oneEmptyLine makes the first one save back as \n.
INSTANTIATE_TEST_SUITE_P(
    Files, LineEnds,
    ::testing::Values(
        LineEndCase{"crlf", "a\r\nb\r\n", "a\r\nb", true, "a\r\nb\r\n"},
        LineEndCase{"crlf_no_final", "a\r\nb", "a\r\nb", true, "a\r\nb\r\n"},
        LineEndCase{"lf", "a\nb\n", "a\nb", false, "a\nb\n"},
        LineEndCase{"lf_no_final", "a\nb", "a\nb", false, "a\nb\n"},
        LineEndCase{"empty_last_line_kept", "a\r\n\r\n", "a\r\n", true, "a\r\n\r\n"},
        LineEndCase{"blank_lines", "\n\n\n", "\n\n", false, "\n\n\n"},
        LineEndCase{"mixed_becomes_crlf", "a\nb\r\nc", "a\nb\r\nc", true, "a\r\nb\r\nc\r\n"},
        LineEndCase{"empty_file", "", "", false, ""},
        // A line end alone is one empty line, kept.
        LineEndCase{"lone_lf", "\n", "", false, "\n"},
        LineEndCase{"lone_crlf", "\r\n", "", true, "\r\n"},
        LineEndCase{"lone_cr", "\r", "", true, "\r\n"},
        LineEndCase{"single_line", "x", "x", false, "x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceEncoding, Windows1252FileKeepsItsBytes)
{
    // The explicit length keeps all ten bytes as given. The file is detected as Windows-1252 and
    // saved back byte for byte.
    const QByteArray file("// a\xF1o \x80\r\n", 10);
    const SourceText src = decodeSource(file);
    EXPECT_EQ(src.encoding, platform::TextEncoding::Windows1252);
    EXPECT_EQ(QString::fromUtf8(src.utf8), QString::fromUtf8("// año €"));
    EXPECT_EQ(encodeSource(src.utf8, src.crlf, src.encoding), file);
}

TEST(SourceEncoding, Utf8FileStaysUtf8)
{
    const QByteArray file = QString::fromUtf8("x = \"año\";\n").toUtf8();
    const SourceText src = decodeSource(file);
    EXPECT_EQ(src.encoding, platform::TextEncoding::Utf8);
    EXPECT_EQ(encodeSource(src.utf8, src.crlf, src.encoding), file);
}

TEST(SourceEncoding, CharacterOutsideWindows1252RefusesTheSave)
{
    testsupport::TempDir dir;
    const QString path = dir.write(QStringLiteral("a.prg"), "old\r\n");
    // The text holds a character outside Windows-1252, so the write throws before the old contents
    // are replaced.
    EXPECT_THROW(writeSourceFile(path, QString::fromUtf8("\u4e2d").toUtf8(), true,
                                 platform::TextEncoding::Windows1252),
                 platform::Error);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("old\r\n"));
}

// The refusal names the character and the line it is on, whatever the line ends.
TEST(SourceEncoding, RefusalNamesTheCharacterAndItsLine)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a\u03A9", "Line 1 holds the character \"\u03A9\" (U+03A9)"},
        {"a\r\nb\r\n\u00F1 \u4E2D", "Line 3 holds the character \"\u4E2D\" (U+4E2D)"},
        {"a\nb\n\nc\U0001F600", "Line 4 holds the character \"\U0001F600\" (U+1F600)"},
        {"a\rb\u0100", "Line 2 holds the character \"\u0100\" (U+0100)"},
    };
    for (const Case& c : cases) {
        try {
            encodeSource(QByteArray(c.text), true, platform::TextEncoding::Windows1252);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.expected))) << e.message().toStdString();
        }
    }
}

TEST(SourceFile, UnreadableFileRaises)
{
    testsupport::TempDir dir;
    EXPECT_THROW(readSourceFile(dir.file(QStringLiteral("missing.prg"))), platform::Error);
    // A directory path fails just as a missing file does.
    EXPECT_THROW(readSourceFile(dir.path()), platform::Error);
}

// Files the editor cannot hold are refused whole, with the open's message and a reason.
TEST(SourceFile, RefusedFiles)
{
    testsupport::TempDir dir;
    const QString utf16Reason = QStringLiteral(" It is UTF-16 text, which the editor does not read; save it as UTF-8 to open it");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;
    };
    // UTF-16 is recognised by its byte-order mark in either byte order, even when nothing follows
    // the mark.
    const Case cases[] = {
        {"UTF-16 little-endian", QByteArray("\xFF\xFEp\0r\0g\0\r\0\n\0", 12), utf16Reason},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0p\0r\0g", 8), utf16Reason},
        {"byte-order mark alone", "\xFF\xFE", utf16Reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QString::fromLatin1(c.name) + QStringLiteral(".prg"), c.bytes);
        try {
            readSourceFile(path);
            ADD_FAILURE() << "read";
        } catch (const platform::Error& e) {
            // The open's message, with the path in double quotes and a full stop, is followed by
            // the reason, which begins with a blank.
            EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"") + path + QStringLiteral("\".") + c.reason);
        }
        EXPECT_EQ(testsupport::readFile(path), c.bytes);
    }
    // A UTF-8 byte-order mark is text the editor reads.
    EXPECT_NO_THROW(readSourceFile(dir.write(QStringLiteral("bom8.prg"), "\xEF\xBB\xBFprogram x;\r\n")));
}

// A file at the size limit is refused before any of it is read (sparse: no disk, and no memory
// when nothing is read); one byte less passes the size test.
TEST(SourceFile, SizeLimitOfTheEditor)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("huge.prg"));
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate sets the size without writing data, so the file holds exactly kSourceSizeLimit
    // bytes.
    ASSERT_EQ(::ftruncate(fd, kSourceSizeLimit), 0);
    ::close(fd);
    try {
        readSourceFile(path);
        ADD_FAILURE() << "read";
    } catch (const platform::Error& e) {
        // The size refusal reports EFBIG both as its system error and through the strerror text.
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ")
                                   + QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(e.systemError(), EFBIG);
    }

    // One byte under the limit fits, so the limit itself is the first size refused.
    ASSERT_EQ(::truncate(name.constData(), kSourceSizeLimit - 1), 0);
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_TRUE(sourceSizeFits(st.st_size));
    // The largest files opened so far still open.
    EXPECT_TRUE(sourceSizeFits(2030000000));
}

// The state recorded at the read is the file's as it is then.
TEST(SourceFile, ReadRecordsTheFileState)
{
    testsupport::TempDir dir;
    const QString path = dir.write(QStringLiteral("a.prg"), "a\r\n");
    const SourceText src = readSourceFile(path);
    ASSERT_TRUE(src.disk.has_value());
    // The recorded state equals a fresh fileStateOf, and its size counts the three bytes on disk.
    EXPECT_EQ(src.disk, platform::fileStateOf(path));
    EXPECT_EQ(src.disk->size, 3);
    const auto written = writeSourceFile(path, "ab", true, platform::TextEncoding::Utf8);
    EXPECT_EQ(written, platform::fileStateOf(path));
    // writeSourceFile returns the state after its own write, which differs from the one taken at
    // the read.
    EXPECT_NE(written, src.disk);
}

TEST(Captions, NamedAndFileName)
{
    struct Case {
        QString caption;
        bool named;
        QString name;
    };
    // Only an absolute path counts as named. A relative path still yields its last component, and
    // / is named with an empty file name.
    const Case cases[] = {
        {QStringLiteral("/home/u/game.prg"), true, QStringLiteral("game.prg")},
        {QStringLiteral("Nuevo 1"), false, QStringLiteral("Nuevo 1")},
        {QStringLiteral("rel/dir/x.prg"), false, QStringLiteral("x.prg")},
        {QStringLiteral("/"), true, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captionIsNamed(c.caption), c.named) << c.caption.toStdString();
        EXPECT_EQ(captionFileName(c.caption), c.name) << c.caption.toStdString();
    }
}

} // namespace
