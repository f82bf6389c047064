// Editor windows as a user meets them: bracket jumps, trimming, bookmarks, icons, the window
// activated after a close, and saving text the file's encoding lacks.
#include "support/main_window_fixture.h"

#include "platform/ui/window_frame.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>

using testsupport::MainWindowTest;
using testsupport::readFile;

namespace {

// Adds to MainWindowTest helpers that send keys to whichever widget has the focus, as a user
// would, and that read or set the caret as a byte position.
class EditorWindowTest : public MainWindowTest {
protected:
    // Opens a file in a shown, active main window with the editor focused.
    THija* openFocused(const QString& name, const QByteArray& bytes)
    {
        start();
        main->AbrirArchivo(source(name, bytes));
        activate();
        THija* h = main->activeEditor();
        h->Codigo->setFocus();
        // Processing events lets the activation and focus change take effect before the first key
        // is sent.
        QApplication::processEvents();
        return h;
    }
    // A key to whichever widget has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // An ASSERT in a void helper only returns from the helper, so with no focus widget the key
        // is skipped and the test goes on with a recorded failure.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, mods);
        QApplication::processEvents();
    }
    void type(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
        QApplication::processEvents();
    }
    // Scintilla positions count bytes of the editor's text, not characters.
    static long caret(THija* h) { return h->Codigo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }
    static void setCaret(THija* h, long pos) { h->Codigo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos); }
};

const QByteArray kColoured = "program p;\r\n"
                             "begin\r\n"
                             "  x = f(a, (b + c)) /* ) */ ;\r\n"
                             "  y = {1, \")\", 2};\r\n"
                             "  z = [1];\r\n"
                             "end\r\n";

TEST_F(EditorWindowTest, CtrlShiftBJumpsToTheMatchingBracketOfEveryPair)
{
    THija* h = openFocused(QStringLiteral("b.prg"), kColoured);
    const QByteArray text = h->textBytes();
    struct Case {
        const char* at;   // the bracket: its first occurrence, or after the marker text
        int nth;          // which occurrence of that text
        const char* to;   // the bracket it jumps to
        int toNth;
    };
    // "(" and "{" take the other style than their partners; a ")" in a comment or a string is
    // no partner.
    const Case cases[] = {
        {"(", 0, ")", 1}, {")", 1, "(", 0}, {"(", 1, ")", 0}, {"{", 0, "}", 0},
        {"}", 0, "{", 0}, {"[", 0, "]", 0}, {"]", 0, "[", 0},
    };
    // Returns the n-th (0-based) occurrence by searching from one past the previous hit; e.g. for
    // ")" with n = 1 it skips the one closing "(b + c)" and returns the one closing "f(".
    auto nthIndex = [&](const char* s, int n) {
        qsizetype at = -1;
        for (int i = 0; i <= n; ++i)
            at = text.indexOf(s, at + 1);
        return at;
    };
    for (const Case& c : cases) {
        // Indexes into textBytes are byte offsets, the same units the caret uses, since the text
        // is ASCII.
        const qsizetype from = nthIndex(c.at, c.nth);
        const qsizetype to = nthIndex(c.to, c.toNth);
        ASSERT_GE(from, 0);
        setCaret(h, long(from));
        // Ctrl+Shift+B with the caret on a bracket must move it onto its partner.
        key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(caret(h), long(to)) << c.at << " #" << c.nth;
    }
}

TEST_F(EditorWindowTest, LineLeftIsTrimmedHoweverTheCaretLeavesIt)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"enter", Qt::Key_Return, Qt::NoModifier},
        {"down", Qt::Key_Down, Qt::NoModifier},
        {"up", Qt::Key_Up, Qt::NoModifier},
        {"ctrl_home", Qt::Key_Home, Qt::ControlModifier},
    };
    // Each case rebuilds the window with start() and ends with TearDown(), so no case sees
    // another's file or edits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = source(QStringLiteral("t.prg"), "begin\r\nend\r\n");
        start();
        main->AbrirArchivo(path);
        activate();
        THija* h = main->activeEditor();
        h->Codigo->setFocus();
        h->Codigo->setCursorPosition(0, 5);
        key(Qt::Key_Return);
        // The typed line has leading indentation and trailing blanks.
        type(QStringLiteral("    x = 1   "));
        key(c.key, c.mods);
        // Only the trailing blanks go; the leading indentation stays.
        EXPECT_EQ(h->Codigo->text(1), QStringLiteral("    x = 1\r\n"));
        main->Guardar->trigger();
        // Saving shows the trim is in the text written to disk, not only in the view.
        EXPECT_TRUE(readFile(path).startsWith("begin\r\n    x = 1\r\n"));
        TearDown();
    }
}

TEST_F(EditorWindowTest, LineOpenedByEnterIsTrimmedWhenLeft)
{
    THija* h = openFocused(QStringLiteral("e.prg"), "begin\r\nend\r\n");
    h->Codigo->setCursorPosition(0, 5);
    key(Qt::Key_Return);
    type(QStringLiteral("    x"));
    key(Qt::Key_Return);   // line 2 holds the indentation only
    EXPECT_EQ(h->Codigo->text(2), QStringLiteral("    \r\n"));
    key(Qt::Key_Up);
    // Leaving a line that holds only indentation empties it.
    EXPECT_EQ(h->Codigo->text(2), QStringLiteral("\r\n"));
}

TEST_F(EditorWindowTest, UndoAndRedoKeepTheWholeHistoryAndTrimNoLine)
{
    // Line 3 has trailing blanks and is never edited; the caret stands on it while undoing.
    const QByteArray original = "l1\r\nl2\r\n  y = 1;  \r\nl4\r\n";
    struct Case {
        const char* name;
        const char* typed;   // at the end of line 1
        Qt::Key undoKey;
        Qt::KeyboardModifiers undoMods;
        Qt::Key redoKey;
        Qt::KeyboardModifiers redoMods;
    };
    // A trim made when the caret leaves line 1 is one step with the typing before it.
    const Case cases[] = {
        {"menu_keys", "Z", Qt::Key_Z, Qt::ControlModifier, Qt::Key_R, Qt::ControlModifier},
        {"editor_keys", "Z", Qt::Key_Backspace, Qt::AltModifier, Qt::Key_Z,
         Qt::ControlModifier | Qt::ShiftModifier},
        {"trim_undone_with_its_edit", "Z  ", Qt::Key_Z, Qt::ControlModifier, Qt::Key_R, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THija* h = openFocused(QStringLiteral("u.prg"), original);
        QsciScintilla* e = h->Codigo;
        e->setCursorPosition(0, 2);
        type(QString::fromLatin1(c.typed));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // In the third case the two typed spaces have already been trimmed here.
        EXPECT_EQ(e->text(0), QStringLiteral("l1Z\r\n"));
        key(c.undoKey, c.undoMods);
        // One undo key takes back both the typing and its trim, giving the loaded text, compared
        // without its last two bytes.
        EXPECT_EQ(h->textBytes(), original.chopped(2));
        key(c.redoKey, c.redoMods);
        EXPECT_EQ(e->text(0), QStringLiteral("l1Z\r\n"));
        EXPECT_EQ(e->text(2), QStringLiteral("  y = 1;  \r\n"));
        // Ctrl+G saves; the file then holds the redone text byte for byte and the window is no
        // longer modified.
        key(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(readFile(h->caption()), QByteArray("l1Z\r\nl2\r\n  y = 1;  \r\nl4\r\n"));
        EXPECT_FALSE(h->isModified());
        TearDown();
    }
}

TEST_F(EditorWindowTest, TypingAfterAnOpenNeitherGrowsNorShiftsTheLoadedText)
{
    QByteArray bytes;
    while (bytes.size() < 1000000)
        bytes += "process nave(x, y);\r\n";
    THija* h = openFocused(QStringLiteral("big.prg"), bytes);
    QsciScintilla* e = h->Codigo;
    // The buffer's gap waits at the caret, at the start.
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION), 0);
    // SCI_GETCHARACTERPOINTER gives the buffer's address; the same address after typing shows the
    // typing neither reallocated nor moved the buffer.
    const long buffer = e->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER);
    setCaret(h, 0);
    type(QStringLiteral("// a first line typed at the top of the file"));
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER), buffer) << "the text was reallocated";
    EXPECT_TRUE(e->text(0).startsWith(QStringLiteral("// a first line typed")));
}

// The colour of the bookmark margin's cells on a line, as drawn.
bool marginShowsMarkerOnLine(THija* h, int line)
{
    QsciScintilla* e = h->Codigo;
    // Margin 0 comes first, so the cells of margin 1 begin at margin 0's width.
    const int left = e->marginWidth(0);
    const int width = e->marginWidth(1);
    // The line's rows are scanned from its y position, stopping at the image bottom, and the first
    // pixel exactly equal to RGB (0, 0, 128) counts as the marker.
    const int height = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const int top = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                         e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)));
    const QImage img = e->viewport()->grab().toImage();
    for (int y = top; y < top + height && y < img.height(); ++y)
        for (int x = left; x < left + width; ++x)
            if (QColor(img.pixel(x, y)) == QColor(0x00, 0x00, 0x80))
                return true;
    return false;
}

TEST_F(EditorWindowTest, BookmarkShowsItsNumberAndGoesWhenClearedOrMoved)
{
    THija* h = openFocused(QStringLiteral("m.prg"), "a\r\nb\r\nc\r\nd\r\ne\r\n");
    QsciScintilla* e = h->Codigo;
    EXPECT_GT(e->marginWidth(1), 0);
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, 4), QsciScintillaBase::SC_MARK_RGBAIMAGE);

    e->setCursorPosition(2, 0);
    // Ctrl+Shift+3 sets bookmark 3 on the caret's line, and only that line shows it in margin 1.
    key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(marginShowsMarkerOnLine(h, 2));
    EXPECT_FALSE(marginShowsMarkerOnLine(h, 0));

    // Ctrl+3 goes there.
    e->setCursorPosition(0, 0);
    key(Qt::Key_3, Qt::ControlModifier);
    int line, index;
    e->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);

    // Set on another line, it moves.
    e->setCursorPosition(4, 0);
    key(Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(marginShowsMarkerOnLine(h, 2));
    EXPECT_TRUE(marginShowsMarkerOnLine(h, 4));

    // Set again on its own line, it is cleared.
    key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(marginShowsMarkerOnLine(h, 4));
    EXPECT_EQ(e->markersAtLine(4), 0u);
    e->setCursorPosition(0, 0);
    key(Qt::Key_3, Qt::ControlModifier);
    e->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
}

bool sameIcon(const QIcon& a, const QIcon& b)
{
    // A null first icon counts as different, so two null icons never match.
    return !a.isNull() && a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

TEST_F(EditorWindowTest, EditorWindowsCarryTheProgramIcon)
{
    THija* h = openFocused(QStringLiteral("i.prg"), "x\r\n");
    EXPECT_TRUE(sameIcon(main->windowIcon(), programIcon()));
    EXPECT_TRUE(sameIcon(h->windowIcon(), programIcon()));
    // A maximized editor puts its icon in the main window's menu bar.
    ASSERT_TRUE(h->isMaximized());
    QApplication::processEvents();
    QWidget* corner = main->menuBar()->cornerWidget(Qt::TopLeftCorner);
    ASSERT_NE(corner, nullptr);
    // The label draws the icon at 16 x 16, centred.
    const QImage shown = corner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(shown.pixel(0, 0));
    {
        QPainter p(&icon);
        p.drawPixmap(0, 0, programIcon().pixmap(16, 16));
    }
    // Centres the 16 x 16 area in the label; e.g. a 20 x 18 label gives offset (2, 1).
    const QPoint offset((shown.width() - 16) / 2, (shown.height() - 16) / 2);
    int same = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            same += shown.pixel(offset + QPoint(x, y)) == icon.pixel(x, y);
    EXPECT_GT(same, 200) << "of 256 pixels";
}

TEST_F(EditorWindowTest, ClosingAWindowBringsBackTheOneActiveBeforeIt)
{
    start();
    activate();
    main->AbrirArchivo(source(QStringLiteral("a.prg"), "a\r\n"));
    THija* a = main->activeEditor();
    main->AbrirArchivo(source(QStringLiteral("b.prg"), "b\r\n"));
    main->AbrirArchivo(source(QStringLiteral("c.prg"), "c\r\n"));
    THija* c = main->activeEditor();
    // Reopening a path already open brings back its window, the same object, so the activation
    // order becomes b, c, a.
    main->AbrirArchivo(a->caption());   // a to the front, after c
    ASSERT_EQ(main->activeEditor(), a);
    a->close();
    QApplication::processEvents();
    // Closing a returns to c, the window active before it, not to b, which was opened just after
    // a.
    EXPECT_EQ(main->activeEditor(), c);
}

TEST_F(EditorWindowTest, SaveRefusalNamesTheCharacterAndSaveAsWritesUtf8)
{
    const QByteArray old = "a\xF1\r\nb\r\n";
    THija* h = openFocused(QStringLiteral("w.prg"), old);
    const QString path = h->caption();
    h->Codigo->setCursorPosition(1, 0);
    h->Codigo->insert(QString(QChar(0x3A9)));
    prompts.answer(platform::ButtonOk);
    main->Guardar->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QString::fromUtf8("Line 2 holds the character \"\u03A9\"")))
        << prompts.shown[0].text.toStdString();
    EXPECT_EQ(readFile(path), old);
    EXPECT_TRUE(h->isModified());

    const QString copy = dir.file(QStringLiteral("copy.prg"));
    // The queued file choice answers the Save As dialog.
    dialogs.choose(copy);
    main->Guardar_como->trigger();
    // Save As writes the whole text as UTF-8, re-encoding the old line as well, and the window's
    // caption becomes the new path.
    EXPECT_EQ(readFile(copy), QByteArray("a\xC3\xB1\r\n\xCE\xA9" "b\r\n"));
    EXPECT_EQ(h->caption(), copy);
    EXPECT_FALSE(h->isModified());
    EXPECT_EQ(readFile(path), old);
}

TEST_F(EditorWindowTest, SaveAsOfTextThatFitsKeepsTheFileEncoding)
{
    openFocused(QStringLiteral("k.prg"), "a\xF1\r\n");
    const QString copy = dir.file(QStringLiteral("k2.prg"));
    dialogs.choose(copy);
    main->Guardar_como->trigger();
    // When every character fits the file's encoding, Save As writes its bytes unchanged in that
    // encoding.
    EXPECT_EQ(readFile(copy), QByteArray("a\xF1\r\n"));
}

} // namespace
