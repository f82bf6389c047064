// The console runner against plain list insertion, and the output splitter's throughput.
//   runner_vs_additems: time to run a program printing 200,000 lines (about 16 MB) into a log list
//                       through LogList, over the least any list fed with those lines does: make
//                       each entry's string from the line's bytes (lines already found) and
//                       QListWidget::addItems them.
//   (stderr also gives the times and the ratio over addItems of strings made beforehand.)
//   splitter_mb_s:      megabytes per second through the splitter (64 MB buffer).
#include "tools/core/console_runner.h"
#include "tools/core/output_splitter.h"
#include "ide/ui/log_list.h"

#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 200000;
constexpr int kRepeats = 7;

class CountingOutput final : public ConsoleOutput {
public:
    void addEntry(const QString& text) override { ++entries; chars += text.size(); }
    void replaceLastEntry(const QString& text) override { chars += text.size(); }
    int entryCount() const override { return entries; }
    int entries = 0;
    qint64 chars = 0;
};

QByteArray line(int i)
{
    QByteArray l = "Compilando proceso " + QByteArray::number(i) + " de juego.prg: ";
    while (l.size() < 78)
        l += char('a' + (l.size() + i) % 26);
    return l;
}

std::unique_ptr<QListWidget> makeLog()
{
    auto w = std::make_unique<QListWidget>();
    w->setUniformItemSizes(true);   // as the main window's logs
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QByteArray data;
    data.reserve(kLines * 80);
    QStringList entries;
    entries.reserve(kLines);
    std::vector<std::pair<qsizetype, qsizetype>> lines;   // offset and length of each line
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const QByteArray l = line(i);
        lines.emplace_back(data.size(), l.size());
        data += l + "\r\n";
        entries << QStringLiteral("printer.exe -> ") + QString::fromLatin1(l);
    }
    const QString prefix = QStringLiteral("printer.exe -> ");
    const QString dataPath = dir.filePath(QStringLiteral("lines.txt"));
    // The child: a copy of cat under a tool's name, printing the lines file.
    const QString program = dir.filePath(QStringLiteral("printer.exe"));
    {
        QFile f(dataPath);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    if (!QFile::copy(QStringLiteral("/bin/cat"), program)
        || !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "cannot copy /bin/cat\n");
        return 1;
    }

    std::vector<double> adds, prebuilts, runs;
    for (int r = 0; r < kRepeats; ++r) {
        {
            auto w = makeLog();
            QElapsedTimer t;
            t.start();
            w->addItems(entries);
            prebuilts.push_back(double(t.nsecsElapsed()));
        }
        {
            auto w = makeLog();
            QElapsedTimer t;
            t.start();
            QStringList made;
            made.reserve(kLines);
            for (const auto& [at, size] : lines) {
                QString e;
                e.reserve(prefix.size() + size);
                e.append(prefix);
                e.append(QLatin1StringView(data.constData() + at, size));
                made.append(e);
            }
            w->addItems(made);
            adds.push_back(double(t.nsecsElapsed()));
        }
        {
            auto w = makeLog();
            QElapsedTimer t;
            t.start();
            {
                LogList log(w.get());
                RunConsoleProgram(program, {dataPath}, &log);
            }
            runs.push_back(double(t.nsecsElapsed()));
            if (w->count() != kLines || w->item(kLines - 1)->text() != entries.last()) {
                std::fprintf(stderr, "runner gave %d entries\n", w->count());
                return 1;
            }
        }
    }
    const double runMs = bench::median(runs), addMs = bench::median(adds), prebuiltMs = bench::median(prebuilts);
    std::fprintf(stderr, "runner %.1f ms, strings + addItems %.1f ms, addItems of ready strings %.1f ms (ratio %.3f)\n",
                 runMs / 1e6, addMs / 1e6, prebuiltMs / 1e6, runMs / prebuiltMs);
    std::printf("runner_vs_additems: %.3f\n", runMs / addMs);

    QByteArray big;
    big.reserve(64 << 20);
    while (big.size() + data.size() <= (64 << 20))
        big += data;
    big += data.left((64 << 20) - big.size());
    std::vector<double> seconds;
    for (int r = 0; r < kRepeats; ++r) {
        CountingOutput out;
        QElapsedTimer t;
        t.start();
        OutputSplitter splitter(QStringLiteral("tqc.exe"), &out);
        splitter.feed(big.constData(), big.size());
        splitter.finish();
        seconds.push_back(t.nsecsElapsed() / 1e9);
        if (out.entries == 0)
            return 1;
    }
    std::printf("splitter_mb_s: %.0f\n", (big.size() / double(1 << 20)) / bench::median(seconds));
    return 0;
}
