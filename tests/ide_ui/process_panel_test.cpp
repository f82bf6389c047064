#include "ide/ui/process_panel.h"

#include "ide/core/process_list.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <random>

namespace {

// A shown editor of 100 lines, about ten of them on screen, and the main window's list with
// its choice wired to the jump as the main window wires it.
class ProcessPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStringList lines;
        for (int i = 0; i < 100; ++i)
            lines << QString("x = %1;").arg(i);
        lines[10] = "process alpha()";
        lines[50] = "process beta()";
        lines[80] = "process gamma()";
        editor.setUtf8(true);
        editor.setText(lines.join('\n'));
        editor.resize(400, 200);
        editor.show();
        procesos.setEditable(false);
        QObject::connect(&procesos, &QComboBox::activated, &editor,
                         [this](int i) { jumpToProcess(&editor, procesos.itemText(i)); });
    }

    QsciScintilla editor;
    QComboBox procesos;
};

TEST_F(ProcessPanel, RebuildKeepsTheSelectedIndexAndNeverScrolls)
{
    rebuildProcessList(&procesos, &editor);
    ASSERT_EQ(procesos.count(), 3);
    EXPECT_EQ(procesos.currentIndex(), -1);   // nothing chosen yet, nothing selected

    procesos.setCurrentIndex(1);
    editor.setFirstVisibleLine(30);
    editor.setCursorPosition(5, 2);
    QSignalSpy changed(&procesos, &QComboBox::currentIndexChanged);
    QSignalSpy activated(&procesos, &QComboBox::activated);

    // A declaration typed above the selected one: the selection keeps its number.
    editor.insertAt("process zero()\n", 0, 0);
    editor.setFirstVisibleLine(30);
    rebuildProcessList(&procesos, &editor);
    EXPECT_EQ(procesos.count(), 4);
    EXPECT_EQ(procesos.currentIndex(), 1);
    EXPECT_EQ(procesos.currentText(), "alpha()");
    EXPECT_EQ(editor.firstVisibleLine(), 30);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(activated.count(), 0);

    // The selected position falls beyond a shorter list: nothing stays selected.
    procesos.setCurrentIndex(3);
    editor.setText("process only()");
    rebuildProcessList(&procesos, &editor);
    EXPECT_EQ(procesos.count(), 1);
    EXPECT_EQ(procesos.currentIndex(), -1);
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(ProcessPanel, ChoosingAnEntryMovesTheTopLineNotTheCaret)
{
    rebuildProcessList(&procesos, &editor);
    editor.setCursorPosition(3, 4);
    emit procesos.activated(1);   // as a user's choice delivers it
    EXPECT_EQ(editor.firstVisibleLine(), 50);
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(index, 4);
}

TEST_F(ProcessPanel, JumpNearTheEndShowsTheLastFullPage)
{
    editor.setText(editor.text() + "\nprocess last()");
    const int onScreen = int(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    ASSERT_GT(onScreen, 1);
    EXPECT_TRUE(jumpToProcess(&editor, "last()"));
    EXPECT_EQ(editor.firstVisibleLine(), editor.lines() - onScreen);
}

TEST_F(ProcessPanel, IndentedDeclarationIsListedButNotFoundAgain)
{
    editor.setText("begin\n   process mover(x, y)\nend");
    editor.setFirstVisibleLine(0);
    rebuildProcessList(&procesos, &editor);
    ASSERT_EQ(procesos.count(), 1);
    EXPECT_EQ(procesos.itemText(0), "mover(x, y)");
    EXPECT_FALSE(jumpToProcess(&editor, "mover(x, y)"));
    EXPECT_EQ(editor.firstVisibleLine(), 0);
}

TEST_F(ProcessPanel, LinesAreReadWithoutTheirLineEnds)
{
    editor.setText("a\r\nprocess b()\rprocess c()\n\n");
    EXPECT_EQ(editorLines(&editor), QStringList({"a", "process b()", "process c()", "", ""}));
    EXPECT_EQ(int(editorLines(&editor).size()), editor.lines());
    EXPECT_TRUE(jumpToProcess(&editor, "c()"));
}

TEST_F(ProcessPanel, ClearingEmptiesTheList)
{
    rebuildProcessList(&procesos, &editor);
    procesos.setCurrentIndex(0);
    clearProcessList(&procesos);
    EXPECT_EQ(procesos.count(), 0);
    EXPECT_EQ(procesos.currentIndex(), -1);
}

QStringList listed(const QComboBox& procesos)
{
    QStringList out;
    for (int i = 0; i < procesos.count(); ++i)
        out << procesos.itemText(i);
    return out;
}

// Random typing, pasting, deleting, comment marks anywhere and undo, with the list rebuilt after
// each step as after a key release: it always equals a full scan of the text.
TEST_F(ProcessPanel, RandomEditsKeepTheListOfAFullScan)
{
    static const char* const pieces[] = {"process a()", "PROCESS b(x)", "/*", "*/", "//", "\r\n", "\n",
                                         "\r", " ", "x", "process", "\xc3\xb1", "// process c()"};
    editor.setFocus();
    std::mt19937 rng(1216);
    for (int step = 0; step < 300; ++step) {
        const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long pos = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE,
                                              long(rng() % std::uint32_t(length + 1)) + 1);
        const int what = int(rng() % 8);
        if (what < 2) {   // typing
            editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos);
            QTest::keyClicks(&editor, rng() % 2 ? "/*" : "process k");
        } else if (what < 4) {   // pasting
            QByteArray text;
            for (int i = 1 + int(rng() % 4); i > 0; --i)
                text += pieces[rng() % std::size(pieces)];
            editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(pos), text.constData());
        } else if (what < 6) {   // deleting
            editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos);
            QTest::keyClick(&editor, rng() % 2 ? Qt::Key_Backspace : Qt::Key_Delete);
        } else if (what == 6) {
            editor.undo();
        } else {   // a key that changes nothing
            QTest::keyClick(&editor, Qt::Key_Left);
        }
        rebuildProcessList(&procesos, &editor);
        ASSERT_EQ(listed(procesos), processEntries(editorLines(&editor))) << "step " << step;
    }
}

} // namespace
