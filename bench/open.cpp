// Opening a 20 MB, 1.8-million-line .prg as the user waits for it: from the open command of the
// main window to the editor window shown, painted once, its process list built and the event
// loop idle, against QScintilla's bare SCI_SETTEXT of the same bytes. Prints
// open_vs_settext: <ratio>.
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "ide/ui/program.h"
#include "platform/ui/application.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray makeSource()
{
    static const char* const lines[] = {
        "process nave(x, y);", "private vel = 4;", "begin", "  graph = 1;", "  loop",
        "    x += vel;", "    frame;", "  end", "end", "// fin"};
    QByteArray out;
    out.reserve(21 * 1024 * 1024);
    for (int i = 0; i < 1800000; ++i) {
        out += lines[i % 10];
        out += "\r\n";
    }
    // Pad to about 20 MB with comment text on the last lines.
    while (out.size() < 20 * 1000 * 1000)
        out += "// relleno del archivo de prueba para alcanzar el tamano\r\n";
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.prg"));
    const QByteArray bytes = makeSource();
    // A tool folder holding the four tools, so the start-up does not stop at the tool notice.
    const QString tools = dir.filePath(QStringLiteral("tools"));
    QDir().mkpath(tools);
    for (const char* t : {"tqc.exe", "tqi.exe", "map.exe", "fpg.exe"})
        writeFile(tools + QLatin1Char('/') + QLatin1String(t), {});
    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    if (!writeFile(path, bytes) || !writeFile(config, "[config]\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\n"))
        return 1;
    CrearVentanas(config);
    FMain->showMaximized();
    QCoreApplication::processEvents();

    std::vector<double> ours, bare;
    int entries = 0;
    // Round 0 warms the allocator and the file cache for both sides and is not counted.
    for (int round = 0; round < 8; ++round) {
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
            if (round > 0)
                bare.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    DestruirVentanas();
    const double a = median(ours), b = median(bare);
    std::printf("entries: %d\n", entries);
    std::printf("open_ms: %.1f\nsettext_ms: %.1f\nopen_vs_settext: %.3f\n", a, b, a / b);
    return 0;
}
