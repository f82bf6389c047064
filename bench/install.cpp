// Tesmor's installation run against cp -r.
//   install_vs_cp: time to install a package of 50 files (200 MB) into a new folder, looking at
//                  the event loop before every block as the window does, over the time
//                  `cp -r` takes to copy the same 50 files into a new folder; the best of 5 runs
//                  of each, alternating.
#include "setup_stub/core/installation.h"
#include "shared/setup_package.h"

#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 50;
constexpr qint64 kFileSize = 4 * 1000 * 1000;
constexpr int kRounds = 5;

qint64 timeInstall(const QString& package, const QString& to)
{
    QElapsedTimer t;
    t.start();
    QFile f(package);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    tesmor::Installation run(package, setup::readPackageIndex(f, 0), to + QLatin1Char('/'), "f0");
    run.createFolder();
    if (!run.copyFiles([](const tesmor::CopyProgress&) {
            QCoreApplication::processEvents();
            return true;
        }))
        std::abort();
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("juego"));
    QDir().mkpath(source);
    std::vector<setup::TInstalacion> entries;
    QByteArray block(kFileSize, '\0');
    QFile package(dir.filePath(QStringLiteral("setup")));
    if (!package.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < kFiles; ++i)
        entries.push_back(setup::makeEntry("\\f" + QByteArray::number(i), kFileSize));
    package.write(setup::encodePackageIndex(entries));
    for (int i = 0; i < kFiles; ++i) {
        bench::fillGameFile(block, i);
        package.write(block);
        QFile f(source + QStringLiteral("/f%1").arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(block) != kFileSize)
            return 1;
    }
    package.close();

    qint64 bestCp = -1, bestInstall = -1;
    for (int r = 0; r < kRounds; ++r) {
        const QString cpTo = dir.filePath(QStringLiteral("cp%1").arg(r));
        const QString insTo = dir.filePath(QStringLiteral("ins%1").arg(r));
        const qint64 c = bench::timeCommand(QStringLiteral("cp"), {QStringLiteral("-r"), source, cpTo});
        const qint64 n = timeInstall(package.fileName(), insTo);
        bestCp = bestCp < 0 ? c : std::min(bestCp, c);
        bestInstall = bestInstall < 0 ? n : std::min(bestInstall, n);
        QDir(cpTo).removeRecursively();
        QDir(insTo).removeRecursively();
    }
    std::fprintf(stderr, "cp -r: %.1f ms, install: %.1f ms\n", bestCp / 1e6, bestInstall / 1e6);
    std::printf("install_vs_cp: %.2f\n", static_cast<double>(bestInstall) / static_cast<double>(bestCp));
    return 0;
}
