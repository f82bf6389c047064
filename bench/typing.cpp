// Typing in a 20 MB, 1.8-million-line .prg opened in the main window.
//   keyrelease_vs_memchr:         one typed character's key-release handling (process list
//                                 included) in the middle of the document, over one memchr count
//                                 of the line ends of the same bytes. Goal: at most 0.5.
//   keyrelease_comment_vs_memchr: the same for a typed "/*" that hides every declaration below
//                                 it. Goal: at most 4.
//   keystroke_20mb_vs_small:      one typed character end to end (key press to the repaint
//                                 done, release included) at the end of the document, over the
//                                 same in a one-line document. Goal: at most 3.
#include "bench_support.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/ui/application.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void send(QWidget* w, QEvent::Type type, int key, const QString& text)
{
    QKeyEvent ev(type, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &ev);
}

void press(QWidget* w, int key, const QString& text) { send(w, QEvent::KeyPress, key, text); }
void release(QWidget* w, int key, const QString& text) { send(w, QEvent::KeyRelease, key, text); }

// Lets every posted event (the repaint among them) run.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

double memchrLineEnds(const QByteArray& bytes, long* count)
{
    QElapsedTimer t;
    t.start();
    long n = 0;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    *count = n;
    return msSince(t);
}

THija* open(const QString& path)
{
    FMain->AbrirArchivo(path);
    settle();
    return FMain->activeEditor();
}

// A typed character end to end at the end of the editor's text.
double keystrokeAtEnd(THija* h)
{
    QsciScintilla* e = h->Codigo;
    e->SendScintilla(Sci::SCI_DOCUMENTEND);
    settle();
    QElapsedTimer t;
    t.start();
    press(e, Qt::Key_X, QStringLiteral("x"));
    release(e, Qt::Key_X, QStringLiteral("x"));
    QCoreApplication::processEvents();
    return msSince(t);
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));

    QTemporaryDir dir;
    const QString config = bench::writeToolConfig(dir);
    const QByteArray bytes = bench::makeShortLineSource();
    const QString big = dir.filePath(QStringLiteral("big.prg"));
    const QString small = dir.filePath(QStringLiteral("small.prg"));
    if (!bench::writeFile(big, bytes) || !bench::writeFile(small, "process nave(x, y);\r\n"))
        return 1;

    CrearVentanas(config);
    FMain->showMaximized();
    settle();

    THija* h = open(big);
    QsciScintilla* e = h->Codigo;
    e->setFocus();
    settle();
    const int middle = e->lines() / 2;

    constexpr int kRounds = 15;
    std::vector<double> baseline, typed, comment;
    long lineEnds = 0;
    for (int round = 0; round <= kRounds; ++round) {
        // A character typed into a line in the middle.
        e->setCursorPosition(middle + 3, 4);
        press(e, Qt::Key_Q, QStringLiteral("q"));
        QElapsedTimer t;
        t.start();
        release(e, Qt::Key_Q, QStringLiteral("q"));
        const double keyMs = msSince(t);
        settle();
        const long typedAt = e->SendScintilla(Sci::SCI_GETCURRENTPOS) - 1;
        e->SendScintilla(Sci::SCI_DELETERANGE, typedAt, 1L);
        release(e, Qt::Key_Backspace, QString());
        settle();

        // "/*" at the start of a line in the middle: every declaration below goes.
        e->setCursorPosition(middle, 0);
        press(e, Qt::Key_Slash, QStringLiteral("/"));
        release(e, Qt::Key_Slash, QStringLiteral("/"));
        press(e, Qt::Key_Asterisk, QStringLiteral("*"));
        t.start();
        release(e, Qt::Key_Asterisk, QStringLiteral("*"));
        const double commentMs = msSince(t);
        settle();
        const int hidden = FMain->Procesos->count();
        // Back to the text as it was, declarations listed again.
        e->SendScintilla(Sci::SCI_DELETERANGE, e->SendScintilla(Sci::SCI_POSITIONFROMLINE, middle), 2L);
        release(e, Qt::Key_Delete, QString());
        settle();

        const double memchrMs = memchrLineEnds(bytes, &lineEnds);
        if (round == 0) {
            std::printf("document: %.1f MB, %d lines, %ld line ends, %d entries (%d with the comment)\n",
                        bytes.size() / 1e6, e->lines(), lineEnds, FMain->Procesos->count(), hidden);
            continue;   // warm-up
        }
        typed.push_back(keyMs);
        comment.push_back(commentMs);
        baseline.push_back(memchrMs);
    }

    std::vector<double> bigKeys, smallKeys;
    for (int round = 0; round <= kRounds; ++round) {
        const double b = keystrokeAtEnd(h);
        if (round > 0)
            bigKeys.push_back(b);
    }
    THija* s = open(small);
    s->Codigo->setFocus();
    settle();
    for (int round = 0; round <= kRounds; ++round) {
        const double b = keystrokeAtEnd(s);
        if (round > 0)
            smallKeys.push_back(b);
    }

    const double m = bench::median(baseline), k = bench::median(typed), c = bench::median(comment);
    const double kb = bench::median(bigKeys), ks = bench::median(smallKeys);
    std::printf("memchr_ms: %.2f\nkeyrelease_ms: %.2f\nkeyrelease_comment_ms: %.2f\n", m, k, c);
    std::printf("keystroke_20mb_ms: %.2f\nkeystroke_small_ms: %.2f\n", kb, ks);
    std::printf("keyrelease_vs_memchr: %.3f\n", k / m);
    std::printf("keyrelease_comment_vs_memchr: %.3f\n", c / m);
    std::printf("keystroke_20mb_vs_small: %.3f\n", kb / ks);
    // Leave without the close questions of the changed windows.
    for (THija* w : FMain->editors())
        w->setModified(false);
    DestruirVentanas();
    return 0;
}
