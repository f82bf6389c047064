// A file of one very long line: it is opened and saved byte for byte, and once it is shown the
// editor control measures its text no more for a repaint, a blinking caret, End or a typed
// character. The control measures text through QTextLayout, whose construction is counted here.
#include "support/main_window_fixture.h"

#include "ide/ui/syn_lexer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <dlfcn.h>

namespace {

long measuredCharacters = 0;

using LayoutConstructor = void (*)(void*, const QString&, const void*, const void*);

} // namespace

// Stands in for QTextLayout::QTextLayout(const QString&, const QFont&, const QPaintDevice*), which
// the editor control calls for every piece of text it measures.
extern "C" void countedTextLayout(void* self, const QString& text, const void* font, const void* device) asm(
    "_ZN11QTextLayoutC1ERK7QStringRK5QFontPK12QPaintDevice");
extern "C" void countedTextLayout(void* self, const QString& text, const void* font, const void* device)
{
    static const auto real = reinterpret_cast<LayoutConstructor>(
        dlsym(RTLD_NEXT, "_ZN11QTextLayoutC1ERK7QStringRK5QFontPK12QPaintDevice"));
    measuredCharacters += text.size();
    real(self, text, font, device);
}

namespace {

using testsupport::MainWindowTest;
using testsupport::readFile;
using Sci = QsciScintillaBase;

class LongLineTest : public MainWindowTest {
protected:
    void settle(int ms = 0)
    {
        QElapsedTimer t;
        t.start();
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (t.elapsed() < ms);
        h->Codigo->viewport()->repaint();
        QApplication::processEvents();
    }
    // Styles changed while the loop ran.
    int restyles = 0;
    THija* h = nullptr;
};

TEST_F(LongLineTest, OneLineIsReadSavedAndShownWithoutMeasuringItAgain)
{
    QByteArray line = "program p; // ";
    while (line.size() < 200000)
        line += "abcdefgh ";
    const QByteArray bytes = line + "\r\nend";
    start();
    activate();
    main->AbrirArchivo(source(QStringLiteral("long.prg"), bytes));
    h = main->activeEditor();
    ASSERT_NE(h, nullptr);
    h->Codigo->setFocus();
    QObject::connect(h->Codigo, &QsciScintillaBase::SCN_MODIFIED, h,
                     [this](int, int type, const char*, int, int, int, int, int, int, int) {
                         if (type & Sci::SC_MOD_CHANGESTYLE)
                             ++restyles;
                     });
    settle();
    EXPECT_EQ(h->textBytes(), bytes);
    EXPECT_EQ(h->Codigo->lines(), 2);
    // Coloured as the scanner sees it: the comment runs to the line end.
    const long inComment = line.size() - 5;
    EXPECT_EQ(SynLexer::kindOfStyle(h->Codigo->SendScintilla(Sci::SCI_GETSTYLEAT, inComment)), int(tkComment));

    // Repaints and the blinking caret (its period is 500 ms) measure nothing, nor restyle.
    measuredCharacters = 0;
    restyles = 0;
    for (int i = 0; i < 3; ++i)
        settle(400);
    EXPECT_EQ(measuredCharacters, 0);
    EXPECT_EQ(restyles, 0);

    // End shows the line's end from the layout kept.
    measuredCharacters = 0;
    QTest::keyClick(h->Codigo, Qt::Key_End);
    settle();
    EXPECT_EQ(h->Codigo->SendScintilla(Sci::SCI_GETCURRENTPOS), long(line.size()));
    EXPECT_EQ(measuredCharacters, 0);

    // A typed character lays the line out again from measures of its pieces kept before. The
    // lines shown are styled by the time the editor has handled the key, before it scrolls to the
    // caret (which lays the line out): the paint neither lays the line out a second time nor,
    // styling the line below, makes the editor check its layout byte by byte.
    measuredCharacters = 0;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(h->Codigo, &press);
    EXPECT_EQ(h->Codigo->SendScintilla(Sci::SCI_GETENDSTYLED), h->Codigo->SendScintilla(Sci::SCI_GETLENGTH));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(h->Codigo, &release);
    settle();
    EXPECT_LT(measuredCharacters, 100);

    const QString copy = dir.file(QStringLiteral("copy.prg"));
    h->saveToFile(copy, true);
    QByteArray expected = line + "x\r\nend\r\n";
    EXPECT_EQ(readFile(copy), expected);
}

} // namespace
