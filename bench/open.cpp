// Opening a 20 MB, 1.8-million-line .prg as the user waits for it: from the open command of the
// main window to the editor window shown, painted once, its process list built and the event
// loop idle, against QScintilla's bare SCI_SETTEXT of the same bytes. Prints
// open_vs_settext: <ratio>.
#include "bench_support.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/ui/application.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <vector>

namespace {

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The whole open of path through the main window, in milliseconds; the window is closed again.
double openAsTheUserWaits(const QString& path, int* entries)
{
    QElapsedTimer t;
    t.start();
    FMain->AbrirArchivo(path);
    THija* h = FMain->activeEditor();
    PaintCount count;
    h->Codigo->viewport()->installEventFilter(&count);
    while (count.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *entries = FMain->Procesos->count();
    h->Codigo->viewport()->removeEventFilter(&count);
    h->close();
    QCoreApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.prg"));
    const QByteArray bytes = bench::makeShortLineSource();
    const QString config = bench::writeToolConfig(dir);
    if (!bench::writeFile(path, bytes))
        return 1;
    CrearVentanas(config);
    FMain->showMaximized();
    QCoreApplication::processEvents();

    std::vector<double> ours, bare, ratios;
    int entries = 0;
    // Round 0 warms the allocator and the file cache for both sides and is not counted; the
    // ratio is the median of the rounds' ratios.
    constexpr int kRounds = 9;
    for (int round = 0; round <= kRounds; ++round) {
        {
            const double ms = openAsTheUserWaits(path, &entries);
            if (round > 0)
                ours.push_back(ms);
        }
        {
            QsciScintilla sci;
            THija::configureEditor(&sci);
            QElapsedTimer t;
            t.start();
            sci.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, bytes.constData());
            if (round > 0) {
                bare.push_back(t.nsecsElapsed() / 1e6);
                ratios.push_back(ours.back() / bare.back());
            }
        }
    }
    DestruirVentanas();
    const double a = bench::median(ours), b = bench::median(bare);
    std::printf("entries: %d\n", entries);
    std::printf("open_ms: %.1f\nsettext_ms: %.1f\nopen_vs_settext: %.3f\n", a, b, bench::median(ratios));
    return 0;
}
