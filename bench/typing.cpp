// Typing in a 20 MB, 1.8-million-line .prg opened in the main window.
//   keyrelease_vs_memchr:         one typed character's key-release handling (process list
//                                 included) in the middle of the document, over one memchr count
//                                 of the line ends of the same bytes. Goal: at most 0.5.
//   keyrelease_comment_vs_memchr: the same for a typed "/*" that hides every declaration below
//                                 it. Goal: at most 4.
//   keystroke_20mb_vs_small:      one typed character end to end (key press to the repaint
//                                 done, release included) at the end of the document, over the
//                                 same in a one-line document. Goal: at most 3.
//   pick_vs_memchr:               choosing the last entry of the process list, until its line is
//                                 the first visible one and the editor repainted, over the memchr
//                                 count. Goal: at most 1.
//   comment_20mb_vs_small:        "/*" typed at the top of the document (which comments out
//                                 everything below), key events to the repaint done and the event
//                                 loop idle, over the same in a one-screen document. Goal: at most 3.
//   comment_undo_20mb_vs_small:   its undo the same way. Goal: at most 3; resident memory after
//                                 both within 10 % of before (rss_before_mb, rss_after_mb).
//   first_keystroke_20mb_vs_small: the first key typed after opening the document, end to end,
//                                 over a key in a one-line document. Goal: at most 3.
// Every ratio is of medians over at least 7 rounds after a warm-up round.
#include "bench_support.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/ui/application.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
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

void setTopLineZero(QsciScintilla* e) { e->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 0L); }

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

// Runs the event loop until the widget has painted since `before` paints, then until idle.
void untilPainted(const bench::PaintCount& count, int before)
{
    QElapsedTimer guard;
    guard.start();
    while (count.paints == before && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

// A key typed end to end: press and release, until the editor repainted and the loop idles.
void typeKey(QsciScintilla* e, int key, const QString& text, const bench::PaintCount& count)
{
    const int before = count.paints;
    press(e, key, text);
    release(e, key, text);
    untilPainted(count, before);
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// "/*" typed at the top of the editor and then undone, each timed end to end.
void commentAtTop(THija* h, std::vector<double>* typed, std::vector<double>* undone)
{
    QsciScintilla* e = h->Codigo;
    bench::PaintCount count(e->viewport());
    e->SendScintilla(Sci::SCI_DOCUMENTSTART);
    settle();
    QElapsedTimer t;
    t.start();
    typeKey(e, Qt::Key_Slash, QStringLiteral("/"), count);
    typeKey(e, Qt::Key_Asterisk, QStringLiteral("*"), count);
    typed->push_back(msSince(t));
    int before = count.paints;
    t.start();
    FMain->Deshacer->trigger();
    untilPainted(count, before);
    undone->push_back(msSince(t));
}

// The first key typed into a freshly opened file, end to end.
double firstKeystroke(const QString& path)
{
    FMain->AbrirArchivo(path);
    THija* h = FMain->activeEditor();
    h->Codigo->setFocus();
    settle();
    bench::PaintCount count(h->Codigo->viewport());
    QElapsedTimer t;
    t.start();
    typeKey(h->Codigo, Qt::Key_X, QStringLiteral("x"), count);
    const double ms = msSince(t);
    h->setModified(false);
    h->close();
    settle();
    return ms;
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
    // The last declaration is the only one of its name, so the jump to it searches the whole text.
    const QByteArray bytes = bench::makeShortLineSource() + "process ultimo(x, y);\r\n";
    const QString big = dir.filePath(QStringLiteral("big.prg"));
    const QString small = dir.filePath(QStringLiteral("small.prg"));
    const QString screen = dir.filePath(QStringLiteral("screen.prg"));
    QByteArray screenBytes;
    for (int i = 0; i < 6; ++i)
        screenBytes += "process nave(x, y);\r\nprivate vel = 4;\r\nbegin\r\n"
                       "  graph = 1;\r\n  loop\r\n    x += vel;\r\n    frame;\r\n  end\r\nend\r\n// fin\r\n";
    if (!bench::writeFile(big, bytes) || !bench::writeFile(small, "process nave(x, y);\r\n")
        || !bench::writeFile(screen, screenBytes))
        return 1;

    createWindows(config);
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

    // Choosing the last entry of the process list.
    std::vector<double> picks;
    for (int round = 0; round <= kRounds; ++round) {
        bench::PaintCount count(e->viewport());
        setTopLineZero(e);
        settle();
        const int last = FMain->Procesos->count() - 1;
        FMain->Procesos->setCurrentIndex(last);
        const int before = count.paints;
        QElapsedTimer t;
        t.start();
        emit FMain->Procesos->activated(last);
        untilPainted(count, before);
        const double ms = msSince(t);
        if (e->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) == 0)
            std::fprintf(stderr, "the pick did not scroll\n");
        if (round > 0)
            picks.push_back(ms);
    }

    // "/*" at the top and its undo, in the 20 MB document and in a one-screen one.
    std::vector<double> bigComment, bigUndo, screenComment, screenUndo, dummy;
    commentAtTop(h, &dummy, &dummy);
    const double rssBefore = residentMb();
    for (int round = 0; round < kRounds; ++round)
        commentAtTop(h, &bigComment, &bigUndo);
    const double rssAfter = residentMb();
    THija* sc = open(screen);
    sc->Codigo->setFocus();
    settle();
    for (int round = 0; round <= kRounds; ++round)
        commentAtTop(sc, round > 0 ? &screenComment : &dummy, round > 0 ? &screenUndo : &dummy);
    sc->setModified(false);
    sc->close();
    FMain->Mdi->setActiveSubWindow(h);
    h->Codigo->setFocus();
    settle();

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

    // The first key after an open, and a key in the one-line document.
    std::vector<double> firstBig, firstSmall;
    for (THija* w : FMain->editors()) {
        w->setModified(false);
        w->close();
    }
    settle();
    constexpr int kOpens = 7;
    firstKeystroke(big);
    for (int round = 0; round < kOpens; ++round) {
        firstBig.push_back(firstKeystroke(big));
        firstSmall.push_back(firstKeystroke(small));
    }

    const double m = bench::median(baseline), k = bench::median(typed), c = bench::median(comment);
    const double kb = bench::median(bigKeys), ks = bench::median(smallKeys);
    std::printf("memchr_ms: %.2f\nkeyrelease_ms: %.2f\nkeyrelease_comment_ms: %.2f\n", m, k, c);
    std::printf("keystroke_20mb_ms: %.2f\nkeystroke_small_ms: %.2f\n", kb, ks);
    std::printf("keyrelease_vs_memchr: %.3f\n", k / m);
    std::printf("keyrelease_comment_vs_memchr: %.3f\n", c / m);
    std::printf("keystroke_20mb_vs_small: %.3f\n", kb / ks);
    const double pick = bench::median(picks);
    const double cb = bench::median(bigComment), cs = bench::median(screenComment);
    const double ub = bench::median(bigUndo), us = bench::median(screenUndo);
    const double fb = bench::median(firstBig), fs = bench::median(firstSmall);
    std::printf("pick_ms: %.2f\ncomment_20mb_ms: %.2f\ncomment_small_ms: %.2f\n", pick, cb, cs);
    std::printf("comment_undo_20mb_ms: %.2f\ncomment_undo_small_ms: %.2f\n", ub, us);
    std::printf("first_keystroke_20mb_ms: %.2f\nfirst_keystroke_small_ms: %.2f\n", fb, fs);
    std::printf("rss_before_mb: %.1f\nrss_after_mb: %.1f\n", rssBefore, rssAfter);
    std::printf("pick_vs_memchr: %.3f\n", pick / m);
    std::printf("comment_20mb_vs_small: %.3f\n", cb / cs);
    std::printf("comment_undo_20mb_vs_small: %.3f\n", ub / us);
    std::printf("first_keystroke_20mb_vs_small: %.3f\n", fb / fs);
    // Leave without the close questions of the changed windows.
    for (THija* w : FMain->editors())
        w->setModified(false);
    destroyWindows();
    return 0;
}
