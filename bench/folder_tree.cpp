// The MAP utility's folder tree while another program makes and removes 400 files a second in its
// start folder (a temporary folder made the home folder). The program's share of one CPU (its
// main thread and the model's reader thread, from getrusage) is measured idle, with the utility
// opened and closed, and with it shown; the churn runs in a child process of its own. Prints, over
// the idle share of the same run:
//   tree_hidden_cpu: <share>   the utility opened and closed (goal: under 0.02)
//   tree_shown_cpu: <share>    the utility shown (goal: under 0.10)
#include "bench_support.h"
#include "graphics/ui/folder_tree.h"
#include "graphics/ui/utilidad_map.h"
#include "graphics/ui/ver_map.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kFilesPerSecond = 400;
constexpr int kSeconds = 3;
constexpr int kKept = 100;   // files present at once

std::string churnName(const char* folder, long i)
{
    return std::string(folder) + "/churn" + std::to_string(i) + ".map";
}

// The child: makes file i every 1/400 s and removes file i - kKept, for the given seconds; a run
// that falls behind stops at its time all the same. Removes what is left at the end.
int churn(const char* folder, int seconds)
{
    timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const long count = long(kFilesPerSecond) * seconds;
    const long stepNs = 1000000000L / kFilesPerSecond;
    long i = 0;
    for (; i < count; ++i) {
        const long at = i * stepNs;
        timespec due{t0.tv_sec + at / 1000000000L, t0.tv_nsec + at % 1000000000L};
        if (due.tv_nsec >= 1000000000L) {
            due.tv_sec += 1;
            due.tv_nsec -= 1000000000L;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - t0.tv_sec > seconds + 1)
            break;
        const int fd = ::open(churnName(folder, i).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
        if (i >= kKept)
            ::unlink(churnName(folder, i - kKept).c_str());
    }
    for (long k = std::max(0L, i - kKept); k < i; ++k)
        ::unlink(churnName(folder, k).c_str());
    return 0;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for ms milliseconds.
void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(20);
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The program's share of one CPU over kSeconds of its event loop, with the churn in folder or
// without one.
double cpuShare(const QString& folder, bool withChurn)
{
    QProcess child;
    if (withChurn) {
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--churn"), folder, QString::number(kSeconds)});
        if (!child.waitForStarted(10000))
            std::abort();
    }
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(kSeconds * 1000);
    const double share = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    if (withChurn && !child.waitForFinished(30000))
        std::abort();
    runFor(300);   // the removal of the last files is read before the next turn
    return share;
}

// Shows the utility and runs until its tree has read the start folder and settled.
void showUtility(const QString& start)
{
    bool read = false;
    QObject guard;
    QObject::connect(FUtil_Map->Ficheros->Model, &QFileSystemModel::directoryLoaded, &guard,
                     [&](const QString& f) { read = read || QDir::cleanPath(f) == start; });
    FUtil_Map->show();
    QElapsedTimer t;
    t.start();
    while (!read && t.elapsed() < 20000)
        runFor(50);
    runFor(1000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--churn") == 0)
        return churn(argv[2], std::atoi(argv[3]));
    // Outside /tmp, whose own churn the tree would follow while shown.
    QTemporaryDir home(QStringLiteral(KESTRUNE_BINARY_DIR "/folder_tree_XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    bench::preferOffscreen();
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    const QString start = QDir::cleanPath(FolderTree::startFolder());
    if (start != QDir::cleanPath(home.path()))
        return 1;

    FUtil_Map = new TFUtil_Map();
    FVer_Map = new TFVer_Map();
    FUtil_Map->ensureBuilt();
    const double idle = cpuShare(start, false);
    showUtility(start);
    FUtil_Map->hide();
    runFor(500);
    const double hidden = cpuShare(start, true);
    showUtility(start);
    const double shown = cpuShare(start, true);
    FUtil_Map->hide();
    std::fprintf(stderr, "share of one CPU: idle %.4f, closed %.4f, shown %.4f\n", idle, hidden, shown);
    std::printf("tree_hidden_cpu: %.4f\n", hidden - idle);
    std::printf("tree_shown_cpu: %.4f\n", shown - idle);
    delete FVer_Map;
    FVer_Map = nullptr;
    delete FUtil_Map;
    FUtil_Map = nullptr;
    return 0;
}
