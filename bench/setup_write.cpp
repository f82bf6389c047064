// Writing a setup program against cat.
//   setup_write_vs_cat: time to write a setup program of 200 MB in 50 files (the carried Tesmor
//                       image patched, the package appended, 8193-byte blocks and single bytes,
//                       with the progress window showing it) over the time
//                       `cat` takes to put the image and the same 50 files into one file; the
//                       best of 5 runs of each, alternating.
#include "distribution/core/setup_writer.h"
#include "distribution/ui/carried_tesmor.h"
#include "distribution/ui/progress_window.h"
#include "distribution/ui/setup_builder.h"

#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFiles = 50;
constexpr qint64 kFileSize = 4 * 1000 * 1000;
constexpr int kRounds = 5;

qint64 timeWrite(const SetupValues& v, const QString& out)
{
    QElapsedTimer t;
    t.start();
    TFProgreso_Inst window;
    window.show();
    ProgressDisplay progress(&window);
    if (!writeSetupProgram(v, carriedTesmor(), out, progress))
        std::abort();
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("tesmor"));
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write(carriedTesmor()) != carriedTesmor().size())
            return 1;
    }
    SetupValues v;
    QStringList inputs{image};
    QByteArray block(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        bench::fillGameFile(block, i);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(block) != kFileSize)
            return 1;
        v.rows.append({QStringLiteral("\\datos\\f%1").arg(i), path});
        inputs << path;
    }
    v.mainFile = v.rows.first().target;
    v.name = QStringLiteral("Juego");
    v.caption = QStringLiteral("Juego");

    qint64 bestCat = -1, bestWrite = -1;
    for (int r = 0; r < kRounds; ++r) {
        const QString a = dir.filePath(QStringLiteral("cat%1").arg(r));
        const QString b = dir.filePath(QStringLiteral("setup%1").arg(r));
        const qint64 c = bench::timeCommand(QStringLiteral("cat"), inputs, a);
        const qint64 w = timeWrite(v, b);
        QFile::remove(a);
        QFile::remove(b);
        bestCat = bestCat < 0 ? c : std::min(bestCat, c);
        bestWrite = bestWrite < 0 ? w : std::min(bestWrite, w);
    }
    std::printf("setup_write_vs_cat: %.2f\n", double(bestWrite) / double(bestCat));
    return 0;
}
