// The editor window's accessibility interface and caret column, answered from the character
// index, and the editor control's own count of the characters before an edit answered the same way.
#include "ide/ui/character_count.h"
#include "ide/ui/editor_accessible.h"
#include "ide/ui/editor_window.h"
#include "ide_ui/code_points.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Sci = QsciScintillaBase;


QByteArray longLine(const char* word)
{
    QByteArray line;
    while (line.size() < 50000)
        line += word;
    return line;
}

struct AccessibleCase {
    const char* name;
    QByteArray file;
};

void PrintTo(const AccessibleCase& c, std::ostream* os) { *os << c.name; }

class EditorAccessible : public ::testing::TestWithParam<AccessibleCase> {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("a.prg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().file);
        f.close();
        window = std::make_unique<THija>(nullptr, path);
        window->loadFile(path);
        e = window->Codigo;
    }
    QTemporaryDir dir;
    std::unique_ptr<THija> window;
    QsciScintilla* e = nullptr;
};

// The interface is ours, and its counts, offsets, text and caret are those of the text's
// characters, also after the first non-ASCII character is typed into an ASCII text.
TEST_P(EditorAccessible, CountsAndOffsetsAreTheCharacters)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(isIndexedAccessible(iface));
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    for (int round = 0; round < 2; ++round) {
        const QByteArray bytes = window->textBytes();
        ASSERT_EQ(text->characterCount(), codePoints(bytes, bytes.size()));
        for (long pos : {0L, 1L, long(bytes.size()) / 2, long(bytes.size()) - 2, long(bytes.size())}) {
            while (pos > 0 && pos < bytes.size() && (static_cast<unsigned char>(bytes.at(pos)) & 0xC0) == 0x80)
                --pos;
            SCOPED_TRACE("round " + std::to_string(round) + ", position " + std::to_string(pos));
            const int offset = int(codePoints(bytes, pos));
            e->SendScintilla(Sci::SCI_GOTOPOS, pos);
            EXPECT_EQ(text->cursorPosition(), offset);
            text->setCursorPosition(0);
            text->setCursorPosition(offset);
            EXPECT_EQ(e->SendScintilla(Sci::SCI_GETCURRENTPOS), pos);
            // Offsets count characters (code points).
            long after = pos;
            for (int n = 0; n < 3 && after < bytes.size(); ++n)
                for (++after; after < bytes.size() && (static_cast<unsigned char>(bytes.at(after)) & 0xC0) == 0x80;)
                    ++after;
            EXPECT_EQ(text->text(offset, offset + 3), QString::fromUtf8(bytes.mid(pos, after - pos)));
        }
        text->setSelection(0, 1, 4);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->selectionCount(), 1);
        EXPECT_EQ(start, 1);
        EXPECT_EQ(end, 4);
        text->removeSelection(0);
        EXPECT_EQ(text->selectionCount(), 0);
        e->SendScintilla(Sci::SCI_GOTOPOS, 0L);
        e->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "\xc3\xb1\xe2\x82\xac");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, EditorAccessible,
                         ::testing::Values(AccessibleCase{"Ascii", "process a()\r\n  x = 1;\r\nend\r\n"},
                                           AccessibleCase{"Utf8", "process a\xc3\xb1o()\r\n\xe2\x82\xac x\r\nend\r\n"},
                                           AccessibleCase{"LongLine", "x\r\n" + longLine("a\xc3\xb1o \xe2\x82\xac ") + "\r\nend"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The caret's moves are told with the column of the caret on its line, tabs expanded, on short
// and long lines alike.
TEST(EditorCaret, MovesTellLineAndColumn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.prg"));
    const QByteArray line = longLine("a\xc3\xb1o ");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\tab\r\n" + line + "\r\nend");
    }
    THija window(nullptr, path);
    window.loadFile(path);
    QsciScintilla* e = window.Codigo;
    window.show();
    e->setFocus();
    QApplication::processEvents();
    QSignalSpy moves(e, &QsciScintilla::cursorPositionChanged);
    struct Move {
        long pos;
        int line, column;
    };
    const long lineStart = e->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1L);
    for (const Move& m : {Move{2, 0, 9}, Move{lineStart + long(line.size()), 1, int(codePoints(line, line.size()))},
                          Move{lineStart + 5, 1, 4}, Move{0, 0, 0}}) {
        moves.clear();
        e->SendScintilla(Sci::SCI_GOTOPOS, m.pos);
        e->viewport()->repaint();
        QApplication::processEvents();
        ASSERT_EQ(moves.size(), 1) << "position " << m.pos;
        EXPECT_EQ(moves.at(0).at(0).toInt(), m.line);
        EXPECT_EQ(moves.at(0).at(1).toInt(), m.column) << "position " << m.pos;
    }
}

// The count that the editor control makes for the notice of each insert is answered from the
// index: without that, every key on a large text counts along it.
TEST(EditorControlCounts, AnsweredFromTheIndex)
{
    EXPECT_TRUE(controlCountsAnswered());
}

} // namespace
