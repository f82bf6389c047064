// Opening a 20 MB, 1.8-million-line .prg into an editor window (read, decode, load) against
// QScintilla's bare SCI_SETTEXT of the same bytes. Prints open_vs_settext: <ratio>.
#include "ide/ui/editor_window.h"
#include "platform/ui/application.h"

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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.prg"));
    const QByteArray bytes = makeSource();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    std::vector<double> ours, bare;
    // Round 0 warms the allocator and the file cache for both sides and is not counted.
    for (int round = 0; round < 8; ++round) {
        {
            THija editor(nullptr, path);
            QElapsedTimer t;
            t.start();
            editor.loadFile(path);
            if (round > 0)
                ours.push_back(t.nsecsElapsed() / 1e6);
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
    const double a = median(ours), b = median(bare);
    std::printf("open_ms: %.1f\nsettext_ms: %.1f\nopen_vs_settext: %.3f\n", a, b, a / b);
    return 0;
}
