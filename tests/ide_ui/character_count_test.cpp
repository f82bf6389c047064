#include "ide/ui/character_count.h"
#include "ide/ui/editor_window.h"
#include "ide_ui/code_points.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

namespace {

using Sci = QsciScintillaBase;


struct CountCase {
    const char* name;
    QByteArray file;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CharacterCount : public ::testing::TestWithParam<CountCase> {};

// An editor window's control counts the characters before a position from its line index; the
// count stays the plain count through typing, pasting, deleting and undo, also when the file held
// only ASCII and the first other character arrives by an edit.
TEST_P(CharacterCount, CountFromTheStartStaysExactThroughEdits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.prg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().file);
    }
    THija window(nullptr, path);
    window.loadFile(path);
    QsciScintilla* e = window.Codigo;
    window.show();
    e->setFocus();
    static const char* const pieces[] = {"a", "\xc3\xb1", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\r\n", "\n", "\r", "xyz"};
    std::mt19937 rng(7);
    for (int step = 0; step < 200; ++step) {
        const long length = e->SendScintilla(Sci::SCI_GETLENGTH);
        const long pos = e->SendScintilla(Sci::SCI_POSITIONBEFORE, long(rng() % std::uint32_t(length + 1)) + 1);
        switch (rng() % 4) {
        case 0: {
            QByteArray text;
            for (int i = 1 + int(rng() % 5); i > 0; --i)
                text += pieces[rng() % std::size(pieces)];
            e->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(pos), text.constData());
            break;
        }
        case 1:
            e->SendScintilla(Sci::SCI_GOTOPOS, pos);
            QTest::keyClicks(e, QStringLiteral("qz"));
            break;
        case 2:
            e->SendScintilla(Sci::SCI_GOTOPOS, pos);
            QTest::keyClick(e, Qt::Key_Backspace);
            break;
        default:
            e->undo();
            break;
        }
        const QByteArray bytes = window.textBytes();
        const long at = e->SendScintilla(Sci::SCI_POSITIONBEFORE, long(rng() % std::uint32_t(bytes.size() + 1)) + 1);
        ASSERT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, at), codePoints(bytes, at)) << "step " << step;
        ASSERT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, long(bytes.size())), codePoints(bytes, bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CharacterCount,
                         ::testing::Values(CountCase{"Utf8", "process a\xc3\xb1o()\r\n\xe2\x82\xac x\r\nend\r\n"},
                                           CountCase{"Ascii", "process a()\r\n  x = 1;\r\nend\r\n"},
                                           CountCase{"Windows1252", "process a\xf1o()\r\nend\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of ASCII only is loaded without building the index (every byte is one character there);
// ASCII typed, pasted and undone builds none either; the index is built when the first other
// character is typed, and counts past it stay exact.
TEST(CharacterCountAscii, IndexWaitsForTheFirstOtherCharacter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.prg"));
    QByteArray file;
    for (int i = 0; i < 2000; ++i)
        file += "process nave(x, y);\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    THija window(nullptr, path);
    window.loadFile(path);
    QsciScintilla* e = window.Codigo;
    EXPECT_EQ(e->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32, 0);
    const long end = e->SendScintilla(Sci::SCI_GETLENGTH);
    EXPECT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, end), end);
    window.show();
    e->setFocus();
    const auto hasIndex = [e] {
        return (e->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32) != 0;
    };
    e->SendScintilla(Sci::SCI_GOTOPOS, 3L);
    QTest::keyClicks(e, QStringLiteral("ab"));
    QTest::keyClick(e, Qt::Key_Return);
    e->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "x = 1;\r\n");
    e->undo();
    EXPECT_FALSE(hasIndex());
    EXPECT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, 8L), 8);
    e->SendScintilla(Sci::SCI_GOTOPOS, 5L);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Ntilde, Qt::NoModifier, QString::fromUtf8("\xc3\xb1"));
    QCoreApplication::sendEvent(e, &press);
    EXPECT_EQ(e->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32,
              Sci::SC_LINECHARACTERINDEX_UTF32);
    const QByteArray bytes = window.textBytes();
    EXPECT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, long(bytes.size())), codePoints(bytes, bytes.size()));
    EXPECT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, 8L), 7);
}

// Plain columns of UTF-8 bytes from the line start to end: tabs to the next multiple of 8,
// every other character one column.
long plainColumn(const QByteArray& bytes, long lineStart, long end)
{
    long column = 0;
    for (long i = lineStart; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(qsizetype(i)));
        if (c == '\t')
            column = (column / 8 + 1) * 8;
        else if ((c & 0xC0) != 0x80)
            ++column;
    }
    return column;
}

// On a line of 100000 bytes, counts, columns and the positions of characters taken near its end (from the line's own count
// in the index, or the position itself while the text is ASCII) and near its start are the plain
// ones, with tabs, multi-byte characters and after edits at the end (the first of which ends an
// ASCII text).
class CharacterCountLongLine : public ::testing::TestWithParam<const char*> {};

TEST_P(CharacterCountLongLine, CountsAndColumnsAlongALongLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.prg"));
    QByteArray line;
    while (line.size() < 100000)
        line += GetParam();
    QByteArray tabbed = "\t" + line;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n" + line + "\r\n" + tabbed + "\r\nend" + line);
    }
    THija window(nullptr, path);
    window.loadFile(path);
    QsciScintilla* e = window.Codigo;
    for (int round = 0; round < 3; ++round) {
        const QByteArray bytes = window.textBytes();
        for (int l = 1; l < e->lines(); ++l) {
            const long start = e->SendScintilla(Sci::SCI_POSITIONFROMLINE, l);
            const long end = e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, l);
            for (long pos : {start + 5000, (start + end) / 2, end - 4000, end - 3, end - 1, end, end + 1}) {
                // Counts are asked at character starts.
                pos = std::min(pos, long(bytes.size()));
                while (pos < long(bytes.size()) && (static_cast<unsigned char>(bytes.at(qsizetype(pos))) & 0xC0) == 0x80)
                    --pos;
                SCOPED_TRACE("line " + std::to_string(l) + ", position " + std::to_string(pos - start));
                EXPECT_EQ(e->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, pos), codePoints(bytes, pos));
                // The column of a character's trail byte is taken after the character.
                long columnEnd = std::min(pos, end);
                while (columnEnd < end && (static_cast<unsigned char>(bytes.at(qsizetype(columnEnd))) & 0xC0) == 0x80)
                    ++columnEnd;
                EXPECT_EQ(columnAt(e, pos), plainColumn(bytes, start, columnEnd));
                EXPECT_EQ(positionOfCharacter(e, codePoints(bytes, pos)), pos);
            }
        }
        // Text added at the end of the long lines.
        for (int l = 1; l < e->lines(); ++l) {
            const long end = e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, l);
            e->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(end), "\xe2\x82\xac\tz");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CharacterCountLongLine, ::testing::Values("a\xc3\xb1o \xe2\x82\xac ", "ano e "),
                         [](const auto& info) { return info.index == 0 ? std::string("Utf8") : std::string("Ascii"); });

} // namespace
