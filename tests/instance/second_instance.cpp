// A second Kestrune beside a test's own: a program start over the Config.ini given, then the
// steps given, as a user takes them. Exit code 0 when every step did what it should.
//
//   second_instance CONFIG STEP...
//   scheme NAME          a new scheme of that name, saved
//   switch               ticks "[-a] Include files in dcb"
//   open PATH            opens a source file
//   ready FILE           writes FILE.ready, then waits until FILE exists
//   loop lastdir|folder PREFIX N
//                        N write-backs, each after setting the open dialog's last file (or the
//                        tool folder) to PREFIX and its number; after each the file must hold it
//   close                closes the main window (its write-back)
#include "app/program.h"
#include "ide/ui/config_window.h"
#include "ide/ui/main_window.h"
#include "platform/core/ini_file.h"
#include "platform/ui/application.h"
#include "support/scripted.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QThread>

#include <cstdio>

namespace {

bool waitFor(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(path)) {
        if (clock.elapsed() > 20000)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// N write-backs of one key; false as soon as the file does not hold this instance's value.
bool loop(const QString& what, const QString& prefix, int n, const QString& config)
{
    const bool folder = what == QLatin1String("folder");
    for (int i = 0; i < n; ++i) {
        const QString value = prefix + QString::number(i);
        if (folder)
            FConfig->edRuta_Tarqo->setText(value);
        else
            FMain->DAbrirFileName = value;
        FMain->FormClose();
        const platform::IniFile ini(config);
        const QString held = folder ? ini.readString(QStringLiteral("config"), QStringLiteral("ruta_tarqo"), QString())
                                    : ini.readString(QStringLiteral("reciente"), QStringLiteral("ultimo_dir"), QString());
        if (held != value) {
            std::fprintf(stderr, "%s: %s instead of %s\n", qPrintable(what), qPrintable(held), qPrintable(value));
            return false;
        }
    }
    return true;
}

bool saveScheme(const QString& name)
{
    FConfig->nuevoContraste(name);
    const int p = FConfig->Contraste->currentIndex();
    FConfig->guardarSobreescribir(name, p, false);
    return FConfig->Contraste->currentText() == name;
}

int run(const QStringList& args)
{
    const QString config = args.value(0);
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& step = args[i];
        bool ok = true;
        if (step == QLatin1String("scheme"))
            ok = saveScheme(args.value(++i));
        else if (step == QLatin1String("switch"))
            FConfig->CheckA->click();
        else if (step == QLatin1String("open"))
            FMain->AbrirArchivo(args.value(++i));
        else if (step == QLatin1String("ready")) {
            const QString go = args.value(++i);
            QFile(go + QStringLiteral(".ready")).open(QIODevice::WriteOnly);
            ok = waitFor(go);
        } else if (step == QLatin1String("loop")) {
            ok = loop(args.value(i + 1), args.value(i + 2), args.value(i + 3).toInt(), config);
            i += 3;
        } else if (step == QLatin1String("close"))
            ok = FMain->close();
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "step %s failed\n", qPrintable(step));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    testsupport::ScriptedPrompts prompts;
    testsupport::ScriptedDialogs dialogs;
    // Without the tool set the start-up shows its notice and the folder browser.
    prompts.answer(platform::ButtonOk);
    dialogs.cancel();
    QStringList args = QCoreApplication::arguments().mid(1);
    CrearVentanas(args.value(0));
    int rc = 2;
    try {
        rc = run(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    DestruirVentanas();
    return rc;
}
