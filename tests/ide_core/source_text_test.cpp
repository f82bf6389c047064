#include "ide/core/source_text.h"

#include "platform/core/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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
    const SourceText src = decodeSource(c.file);
    EXPECT_EQ(src.utf8, c.editorText);
    EXPECT_EQ(src.crlf, c.crlf);
    EXPECT_EQ(encodeSource(src.utf8, src.crlf, src.encoding), c.saved);
}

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
        LineEndCase{"single_line", "x", "x", false, "x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceEncoding, Windows1252FileKeepsItsBytes)
{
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
    EXPECT_THROW(readSourceFile(dir.path()), platform::Error);
}

TEST(Captions, NamedAndFileName)
{
    struct Case {
        QString caption;
        bool named;
        QString name;
    };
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
