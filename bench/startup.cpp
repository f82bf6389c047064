// Kestrune's start to the main window shown, against a bare Qt program that shows a QMainWindow
// with a QMdiArea and one QsciScintilla. Each start is a fresh process of this program; the
// parent times it from spawn to the child's "shown" line. Prints startup_vs_bare_qt: <ratio>.
#include "bench_support.h"
#include "ide/ui/main_window.h"
#include "app/program.h"
#include "platform/ui/application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <Qsci/qsciscintilla.h>


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Runs the child until its first paint of the window has been processed, then reports.
int child(int argc, char** argv, bool kestrune)
{
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QWidget* shown = nullptr;
    QMainWindow bare;
    if (kestrune) {
        createWindows(qEnvironmentVariable("BENCH_CONFIG"));
        FMain->showMaximized();
        shown = FMain;
    } else {
        auto* mdi = new QMdiArea(&bare);
        bare.setCentralWidget(mdi);
        mdi->addSubWindow(new QsciScintilla)->showMaximized();
        bare.showMaximized();
        shown = &bare;
    }
    QTimer::singleShot(0, [shown] {
        shown->repaint();
        std::printf("shown\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    const int rc = app.exec();
    if (kestrune)
        destroyWindows();
    return rc;
}

double timeStart(const QString& self, const QString& mode)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(self, {mode});
    if (!p.waitForReadyRead(30000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s start did not report\n", qPrintable(mode));
        std::exit(1);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(30000);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "kestrune") == 0)
        return child(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return child(argc, argv, false);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // A tool folder holding the four tools, so the start-up does not stop at the tool notice.
    const QString tools = dir.filePath(QStringLiteral("tools"));
    QDir().mkpath(tools);
    for (const char* t : {"tqc.exe", "tqi.exe", "map.exe", "fpg.exe"}) {
        QFile f(tools + QLatin1Char('/') + QLatin1String(t));
        f.open(QIODevice::WriteOnly);
    }
    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("[config]\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\n");
    }
    qputenv("BENCH_CONFIG", QFile::encodeName(config));
    // Every start runs on the CPU this run began on (the children inherit it): on a shared host
    // one CPU can be a third slower than another for seconds at a time, and a pair whose two
    // starts landed on different CPUs measured that instead of the program.
    bench::pinToCurrentCpu();
    const QString self = QCoreApplication::applicationFilePath();
    timeStart(self, QStringLiteral("bare"));  // warm the file cache
    // Starts in interleaved pairs; the ratio is the median of the pairs' ratios, so a machine
    // that slows down or speeds up during the run moves both sides of a pair alike.
    // 15 pairs swung by a quarter from run to run on a busy machine; 61 on one CPU keep two runs
    // in a row within about 2 % of each other.
    constexpr int kPairs = 61;
    std::vector<double> ours, bare, ratios;
    timeStart(self, QStringLiteral("kestrune"));
    for (int i = 0; i < kPairs; ++i) {
        ours.push_back(timeStart(self, QStringLiteral("kestrune")));
        bare.push_back(timeStart(self, QStringLiteral("bare")));
        ratios.push_back(ours.back() / bare.back());
    }
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    std::sort(ratios.begin(), ratios.end());
    const double a = ours[ours.size() / 2], b = bare[bare.size() / 2];
    std::printf("startup_ms: %.1f\nbare_qt_ms: %.1f\nstartup_vs_bare_qt: %.3f\n", a, b, ratios[ratios.size() / 2]);
    return 0;
}
