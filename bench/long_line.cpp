// One very long line as the user meets it: a .prg whose first line is "program p; // " and then
// "abcdefgh " repeated to 1 MB, followed by CR LF and "end". Each step is timed from the user's
// action to the editor shown (painted) and the event loop idle (blocked for 150 ms on end),
// against the same step on the same bytes broken into lines of 80 characters, in the same run:
//   long_line_open_vs_lines: the file opened through the main window, until shown and idle.
//   long_line_end_vs_lines:  End pressed on line 1, until repainted and idle.
//   long_line_key_vs_lines:  a character typed there, until repainted and idle.
// Goal: at most 3 each.
//   long_line_idle_cpu:      the share of one CPU the program uses over 5 s of idle after the
//                            long line was opened, with the editor focused (caret blinking).
//                            Goal: under 0.02.
//   long_line_relayout_ms, long_line_restyle_ms: what one edit at the line's end costs inside the
//                            editor control (its layout of the whole line, the lexer's styling of
//                            it), the floor under long_line_key_vs_lines.
//   long_line_key_vs_floor:  long_line_key_ms over the sum of those two. Goal: at most 1.3.
//   long_line_10mb_relayout_vs_1mb: one relayout of a line 10 times as long over one of the long line, each
//                            measured after opening it alone. Goal: at most 12.
// Ratios are of medians over the rounds after a warm-up round; the two files alternate.
// Arguments: --mb N sets the long line's size (default 1); --rounds N (default 5).
#include "bench_support.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/ui/application.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr qint64 kQuietMs = 150;
constexpr qint64 kGiveUpMs = 60000;

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the event loop until the widget painted more than `before` times and then the loop stayed
// blocked for kQuietMs. Gives the milliseconds from `since` to that block's start (shown: to the
// first of those paints), or -1 when it did not happen within kGiveUpMs.
double untilShownAndIdle(const QElapsedTimer& since, const bench::PaintCount& count, int before, double* shownMs)
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    qint64 blockAt = -1;
    int awakes = 0;
    double shown = -1;
    bool idle = false;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(int(kQuietMs));
    const auto c1 = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (shown < 0 && count.paints > before)
            shown = double(since.nsecsElapsed()) / 1e6;
        blockAt = since.nsecsElapsed();
        awakes = 0;
        if (shown >= 0)
            quiet.start();
    });
    const auto c2 = QObject::connect(d, &QAbstractEventDispatcher::awake, [&] { ++awakes; });
    // The quiet timer's own wake is the only one since the block began: the loop was idle.
    QObject::connect(&quiet, &QTimer::timeout, [&] {
        if (awakes <= 1)
            idle = true;
    });
    // Blocks while nothing happens (a time limit would make processEvents poll).
    QTimer giveUp;
    giveUp.setSingleShot(true);
    giveUp.start(int(kGiveUpMs - since.elapsed()));
    while (!idle && giveUp.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    *shownMs = shown;
    return idle ? double(blockAt) / 1e6 : -1;
}

void key(QWidget* w, int k, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

struct Step {
    std::vector<double> shown, idle;
    int notIdle = 0;
    void add(double s, double i)
    {
        if (i < 0) {
            ++notIdle;
            i = double(kGiveUpMs);
        }
        shown.push_back(s);
        idle.push_back(i);
    }
};

struct Steps {
    Step open, end, key;
    std::vector<double> idleCpu, relayout, restyle;
};

// What one edit of the line costs inside the editor control, measured apart: a character added at
// its end, then the line laid out again (SCI_POINTXFROMPOSITION asks for its layout) and styled
// again (SCI_COLOURISE of the line, through the lexer).
void editFloor(QsciScintilla* e, Steps& out)
{
    using Sci = QsciScintillaBase;
    const long end = e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 0UL);
    e->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(end), "y");
    QElapsedTimer t;
    t.start();
    e->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, end + 1);
    out.relayout.push_back(double(t.nsecsElapsed()) / 1e6);
    t.start();
    e->SendScintilla(Sci::SCI_COLOURISE, 0UL, end + 3);
    out.restyle.push_back(double(t.nsecsElapsed()) / 1e6);
}

// Opens path, presses End on line 1, types a character there; each until shown and idle. Then
// 5 s of idle when idleCpu is asked for.
void run(const QString& path, Steps& out, bool measureIdleCpu, bool verbose)
{
    double shown = 0;
    QElapsedTimer t;
    t.start();
    FMain->AbrirArchivo(path);
    THija* h = FMain->activeEditor();
    QsciScintilla* e = h->Codigo;
    e->setFocus();
    bench::PaintCount count(e->viewport());
    double idle = untilShownAndIdle(t, count, 0, &shown);
    out.open.add(shown, idle);
    if (verbose)
        std::printf("  open: shown %.1f ms, idle %.1f ms\n", shown, idle);

    if (measureIdleCpu) {
        const double cpu0 = processCpuSeconds();
        QElapsedTimer w;
        w.start();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        out.idleCpu.push_back((processCpuSeconds() - cpu0) / (double(w.nsecsElapsed()) / 1e9));
        if (verbose)
            std::printf("  idle cpu: %.4f\n", out.idleCpu.back());
    }

    int before = count.paints;
    t.start();
    key(e, Qt::Key_End, QString());
    idle = untilShownAndIdle(t, count, before, &shown);
    out.end.add(shown, idle);
    if (verbose)
        std::printf("  end: shown %.1f ms, idle %.1f ms (caret at %ld)\n", shown, idle,
                    e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));

    before = count.paints;
    t.start();
    key(e, Qt::Key_X, QStringLiteral("x"));
    idle = untilShownAndIdle(t, count, before, &shown);
    out.key.add(shown, idle);
    if (verbose)
        std::printf("  key: shown %.1f ms, idle %.1f ms\n", shown, idle);

    if (measureIdleCpu)
        editFloor(e, out);
    h->setModified(false);
    h->close();
    QCoreApplication::processEvents();
}

// The medians of `rounds` relayouts of the long line of path, opened alone (see editFloor).
double relayoutAfterOpen(const QString& path, int rounds)
{
    FMain->AbrirArchivo(path);
    THija* h = FMain->activeEditor();
    h->Codigo->setFocus();
    bench::PaintCount count(h->Codigo->viewport());
    QElapsedTimer t;
    t.start();
    double shown = 0;
    untilShownAndIdle(t, count, 0, &shown);
    Steps steps;
    for (int i = 0; i < rounds; ++i)
        editFloor(h->Codigo, steps);
    h->setModified(false);
    h->close();
    QCoreApplication::processEvents();
    return bench::median(steps.relayout);
}

QByteArray longLine(qsizetype size)
{
    QByteArray line = "program p; // ";
    line.reserve(size + 16);
    while (line.size() < size)
        line += "abcdefgh ";
    return line;
}

void report(const char* name, const Step& longLine, const Step& lines)
{
    const double l = bench::median(longLine.idle), s = bench::median(lines.idle);
    std::printf("long_line_%s_shown_ms: %.1f\nlong_line_%s_ms: %.1f\nlines_%s_ms: %.1f\n", name,
                bench::median(longLine.shown), name, l, name, s);
    if (longLine.notIdle)
        std::printf("long_line_%s: not idle after %lld s in %d rounds\n", name, kGiveUpMs / 1000, longLine.notIdle);
    std::printf("long_line_%s_vs_lines: %.3f\n", name, l / s);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::preferOffscreen();
    // The plain event dispatcher tells when the loop blocks.
    qputenv("QT_NO_GLIB", "1");
    double megabytes = 1;
    int rounds = 5;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mb") && i + 1 < argc)
            megabytes = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-v"))
            verbose = true;
    }
    rounds = std::max(rounds, 1);
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));

    const qsizetype size = qsizetype(megabytes * 1000 * 1000);
    const QByteArray line = longLine(size);
    QByteArray broken;
    broken.reserve(line.size() + line.size() / 40 + 16);
    for (qsizetype at = 0; at < line.size(); at += 80) {
        if (at)
            broken += "\r\n";
        broken += line.mid(at, 80);
    }
    QTemporaryDir dir;
    const QString config = bench::writeToolConfig(dir);
    const QString longPath = dir.filePath(QStringLiteral("long.prg"));
    const QString linesPath = dir.filePath(QStringLiteral("lines.prg"));
    const QString tenfoldPath = dir.filePath(QStringLiteral("tenfold.prg"));
    if (!bench::writeFile(longPath, line + "\r\nend") || !bench::writeFile(linesPath, broken + "\r\nend")
        || !bench::writeFile(tenfoldPath, longLine(size * 10) + "\r\nend"))
        return 1;
    std::printf("long line: %lld bytes; lines: %lld bytes in %lld lines\n", (long long)line.size(),
                (long long)broken.size(), (long long)(broken.count('\n') + 1));

    CrearVentanas(config);
    FMain->showMaximized();
    FMain->activateWindow();
    QApplication::setActiveWindow(FMain);
    QCoreApplication::processEvents();

    Steps longLine, lines, warm;
    for (int round = 0; round <= rounds; ++round) {
        if (verbose)
            std::printf("round %d, long line\n", round);
        run(longPath, round ? longLine : warm, true, verbose);
        if (verbose)
            std::printf("round %d, lines\n", round);
        run(linesPath, round ? lines : warm, false, verbose);
        std::fflush(stdout);
    }
    const double relayout = relayoutAfterOpen(longPath, rounds);
    const double tenfoldRelayout = relayoutAfterOpen(tenfoldPath, std::min(rounds, 3));
    DestruirVentanas();

    report("open", longLine.open, lines.open);
    report("end", longLine.end, lines.end);
    report("key", longLine.key, lines.key);
    std::printf("long_line_relayout_ms: %.2f\nlong_line_restyle_ms: %.2f\n", bench::median(longLine.relayout),
                bench::median(longLine.restyle));
    std::printf("long_line_key_vs_floor: %.3f\n",
                bench::median(longLine.key.idle) / (bench::median(longLine.relayout) + bench::median(longLine.restyle)));
    std::printf("long_line_1mb_relayout_ms: %.2f\nlong_line_10mb_relayout_ms: %.2f\nlong_line_10mb_relayout_vs_1mb: %.3f\n",
                relayout, tenfoldRelayout, tenfoldRelayout / relayout);
    std::printf("long_line_idle_cpu: %.4f\n", bench::median(longLine.idleCpu));
    return 0;
}
