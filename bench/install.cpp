// Tesmor's installation run against cp -r.
//   install_vs_safe_cp: time to install a package of 50 files (200 MB) into a new folder, looking
//                       at the event loop before every block as the window does and making the
//                       files durable as the run does before it reports success, over the time
//                       `cp -r` takes to copy the same 50 files into a new folder followed by one
//                       syncfs of that file system; the median of 31 rounds' ratios, each round
//                       running both.
//   install_vs_cp:      the same installation over `cp -r` alone, which leaves its files in the
//                       page cache; the median of the same rounds' ratios.
// Every timed run starts with the file system flushed and the previous copy removed and flushed.
// On stderr: the medians, and the installation with the other way of making files durable.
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

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 50;
constexpr qint64 kFileSize = 4 * 1000 * 1000;
constexpr int kRounds = 31;

// Flushes everything written so far, so that no run pays for the one before it.
void settle(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0)
        std::abort();
    ::close(fd);
}

qint64 timeInstall(const QString& package, const QString& to, tesmor::Durability durability)
{
    QElapsedTimer t;
    t.start();
    QFile f(package);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    tesmor::Installation run(package, setup::readPackageIndex(f, 0), to + QLatin1Char('/'), "f0");
    run.setDurability(durability);
    run.checkPaths();
    run.createFolder();
    if (!run.copyFiles([](const tesmor::CopyProgress&) {
            QCoreApplication::processEvents();
            return true;
        }))
        std::abort();
    run.flush();
    return t.nsecsElapsed();
}

// cp -r, then one syncfs of the file system it wrote to.
qint64 timeSafeCopy(const QString& source, const QString& to)
{
    QElapsedTimer t;
    t.start();
    bench::timeCommand(QStringLiteral("cp"), {QStringLiteral("-r"), source, to});
    settle(to);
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
    settle(dir.path());

    const tesmor::Durability chosen = tesmor::Durability::FileSystem;
    const tesmor::Durability other = tesmor::Durability::EachFile;
    const QString to = dir.filePath(QStringLiteral("to"));
    // The previous copy removed and the removal flushed, so no run pays for another's.
    const auto fresh = [&] {
        QDir(to).removeRecursively();
        settle(dir.path());
    };
    std::vector<double> cp, safeCp, install, otherInstall, vsSafe, vsCp;
    for (int r = 0; r < kRounds; ++r) {
        cp.push_back(double(bench::timeCommand(QStringLiteral("cp"), {QStringLiteral("-r"), source, to})));
        settle(dir.path());
        fresh();
        safeCp.push_back(double(timeSafeCopy(source, to)));
        fresh();
        install.push_back(double(timeInstall(package.fileName(), to, chosen)));
        fresh();
        otherInstall.push_back(double(timeInstall(package.fileName(), to, other)));
        fresh();
        vsSafe.push_back(install.back() / safeCp.back());
        vsCp.push_back(install.back() / cp.back());
    }
    std::fprintf(stderr, "cp -r: %.1f ms, cp -r + syncfs: %.1f ms, install: %.1f ms, install with the other flush: %.1f ms\n",
                 bench::median(cp) / 1e6, bench::median(safeCp) / 1e6, bench::median(install) / 1e6,
                 bench::median(otherInstall) / 1e6);
    std::printf("install_vs_safe_cp: %.2f\n", bench::median(vsSafe));
    std::printf("install_vs_cp: %.2f\n", bench::median(vsCp));
    return 0;
}
