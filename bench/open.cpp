// Opening a 20 MB, 1.8-million-line .prg as the user waits for it: from the open command of the
// main window to the editor window shown, painted once, its process list built and the event
// loop idle, against the least a QScintilla program does for the same: read the file, SCI_SETTEXT
// its bytes, show the editor until painted and idle. Prints open_vs_settext: <ratio>.
// Both sides run on one CPU, start from the same memory (what the other freed given back, so each
// pays the first touch of what it takes) and the same file cache, in alternating order.
#include "bench_support.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/ui/application.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The whole open of path through the main window, in milliseconds; the window is closed again.
double openAsTheUserWaits(const QString& path, int* entries)
{
    QElapsedTimer t;
    t.start();
    FMain->AbrirArchivo(path);
    THija* h = FMain->activeEditor();
    bench::PaintCount count(h->Codigo->viewport());
    while (count.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *entries = FMain->Procesos->count();
    h->Codigo->viewport()->removeEventFilter(&count);
    h->close();
    // The event loop of the program deletes a closed window; this bench runs none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// The least an open costs, in milliseconds: the file's bytes read whole, given to QScintilla's
// SCI_SETTEXT in an editor set up as a source window's and of its size, the editor shown and
// painted once and the event loop idle.
double bareOpen(const QString& path, const QSize& size)
{
    QsciScintilla sci;
    THija::configureEditor(&sci);
    sci.resize(size);
    bench::PaintCount count(sci.viewport());
    QElapsedTimer t;
    t.start();
    const QByteArray bytes = bench::readWhole(path);
    sci.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, bytes.constData());
    sci.show();
    while (count.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    sci.viewport()->removeEventFilter(&count);
    return ms;
}

// Both sides start from the same memory: what the other side freed goes back to the system,
// so each pays the first touch of the memory it takes, as an open in a running program does.
void sameMemory() { malloc_trim(0); }

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    // Both sides run on the CPU this run began on: one CPU of a shared host can be a third
    // slower than another for seconds at a time.
    bench::pinToCurrentCpu();
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.prg"));
    const QByteArray bytes = bench::makeShortLineSource();
    const QString config = bench::writeToolConfig(dir);
    if (!bench::writeFile(path, bytes))
        return 1;
    createWindows(config);
    FMain->showMaximized();
    QCoreApplication::processEvents();

    std::vector<double> ours, bare, ratios;
    int entries = 0;
    // Round 0 warms the file cache and the code of both sides and is not counted. The sides of
    // a round run in turn, each round in the other order; the ratio is the median of the
    // rounds' ratios.
    constexpr int kRounds = 15;
    for (int round = 0; round <= kRounds; ++round) {
        double a = 0, b = 0;
        for (int side = 0; side < 2; ++side) {
            sameMemory();
            if ((side == 0) == (round % 2 == 0))
                a = openAsTheUserWaits(path, &entries);
            else
                b = bareOpen(path, FMain->Mdi->viewport()->size());
        }
        if (round > 0) {
            ours.push_back(a);
            bare.push_back(b);
            ratios.push_back(a / b);
        }
    }
    destroyWindows();
    const double a = bench::median(ours), b = bench::median(bare);
    std::printf("entries: %d\n", entries);
    std::printf("open_ms: %.1f\nsettext_ms: %.1f\nopen_vs_settext: %.3f\n", a, b, bench::median(ratios));
    return 0;
}
