#pragma once
// Pieces the bench programs share: the large source file, files, a tool folder, game files,
// timed commands, medians.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <sched.h>
#include <cstdlib>
#include <vector>

namespace bench {

// A 20 MB .prg of 1.8 million short lines, one "process" declaration every ten lines.
inline QByteArray makeShortLineSource()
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

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The bytes of a file the bench made; a file that cannot be read ends the run.
inline QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

// A Config.ini in dir whose tool folder holds the four tools, so the main window's start does
// not stop at the tool notice. Returns its path.
inline QString writeToolConfig(const QTemporaryDir& dir)
{
    const QString tools = dir.filePath(QStringLiteral("tools"));
    QDir().mkpath(tools);
    for (const char* t : {"tqc.exe", "tqi.exe", "map.exe", "fpg.exe"})
        writeFile(tools + QLatin1Char('/') + QLatin1String(t), {});
    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    writeFile(config, "[config]\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\n");
    return config;
}

// Counts the paints of a widget (which may be deleted first).
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    ~PaintCount() override
    {
        if (widget_)
            widget_->removeEventFilter(this);
    }
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

// Runs this process, and the children it starts from now on, on the CPU it runs on now: one CPU
// of a shared host can be a third slower than another for seconds at a time.
inline void pinToCurrentCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// The offscreen platform unless the caller chose one.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The contents of game file i: bytes that do not repeat in short runs, so nothing is sparse.
inline void fillGameFile(QByteArray& block, int i)
{
    for (qint64 k = 0; k < block.size(); ++k)
        block[k] = static_cast<char>((k * 31 + i * 7) ^ (k >> 9));
}

// Runs a command to its end (its standard output into outFile when given) and gives the
// nanoseconds it took; a command that fails ends the bench.
inline qint64 timeCommand(const QString& program, const QStringList& args, const QString& outFile = QString())
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        std::abort();
    return t.nsecsElapsed();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
