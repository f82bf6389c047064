// Kestrune's start to the main window shown, against a bare Qt program that shows a QMainWindow
// with a QMdiArea and one QsciScintilla. Each start is a fresh process of this program; the
// parent times it from spawn to the child's "shown" line. Prints startup_vs_bare_qt: <ratio>.
#include "ide/ui/main_window.h"
#include "ide/ui/program.h"
#include "platform/ui/application.h"

#include <QElapsedTimer>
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
        CrearVentanas(qEnvironmentVariable("BENCH_CONFIG"));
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
        DestruirVentanas();
    return rc;
}

double timeStart(const QString& self, const QString& mode)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(self, {mode});
    p.waitForReadyRead(60000);
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(60000);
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
    qputenv("BENCH_CONFIG", dir.filePath(QStringLiteral("Config.ini")).toLocal8Bit());
    const QString self = QCoreApplication::applicationFilePath();
    timeStart(self, QStringLiteral("bare"));  // warm the file cache
    std::vector<double> ours, bare;
    for (int i = 0; i < 7; ++i) {
        ours.push_back(timeStart(self, QStringLiteral("kestrune")));
        bare.push_back(timeStart(self, QStringLiteral("bare")));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    const double a = ours[ours.size() / 2], b = bare[bare.size() / 2];
    std::printf("startup_ms: %.1f\nbare_qt_ms: %.1f\nstartup_vs_bare_qt: %.3f\n", a, b, a / b);
    return 0;
}
