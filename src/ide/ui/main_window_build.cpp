// Compile and run commands of the main window and the settings window's entry points.
#include "ide/ui/main_window.h"

#include "platform/core/app_info.h"
#include "ide/core/compile_commands.h"
#include "tools/core/console_runner.h"
#include "ide/core/source_text.h"
#include "tools/core/tool_set.h"
#include "ide/ui/config_window.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/log_list.h"
#include "ide/ui/process_panel.h"
#include "tools/ui/tool_set_check.h"
#include "platform/core/convert.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>

namespace {

// Set while a tool runs: the one pass of queued messages before the child starts may hold
// another command, which must not start a second run inside the first.
bool g_toolRunning = false;

class ToolRunMark {
public:
    ToolRunMark() { g_toolRunning = true; }
    ~ToolRunMark() { g_toolRunning = false; }
    ToolRunMark(const ToolRunMark&) = delete;
    ToolRunMark& operator=(const ToolRunMark&) = delete;
};

// Tells the compiler log's keyboard selections from its other current-row changes (a mouse
// press, which its click handles, the list being emptied, focus arriving).
class KeySelectionWatch : public QObject {
public:
    using QObject::QObject;
    bool keyDown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: keyDown = true; break;
        case QEvent::KeyRelease:
        case QEvent::FocusOut: keyDown = false; break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Drops user input while a tool runs, and the shortcuts it would trigger (a key's shortcut reaches
// its action as an event of its own, e.g. an editor window's Close key); a modal box opened
// meanwhile (a close query) takes both. The window system's close request passes (it counts as
// input when input is only deferred).
class InputBlock : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return (event->isInputEvent() || event->type() == QEvent::Shortcut)
               && !QApplication::activeModalWidget();
    }
};

QString lastEntry(const QListWidget* log)
{
    const int n = log->count();
    return n ? log->item(n - 1)->text() : QString();
}

qint32 runTool(const QString& file, const QStringList& args, QListWidget* log)
{
    LogList output(log);
    return RunConsoleProgram(toolPath(ruta_tarqo, file), args, &output);
}

// Brings the line named by an error entry near the middle of the editor; caret, selection and
// focus stay. Throws the conversion error for a number text that is no integer.
void jumpToErrorLine(THija* editor, const QString& entry)
{
    const int number = platform::StrToInt(errorLineNumberText(entry));
    const int top = errorJumpTopLine(number, editor->Codigo->height());
    setTopLine(editor->Codigo, top - 1);
}

ToolSwitches compilerSwitchesOf(const TFConfig& c)
{
    return compilerSwitches(c.CheckA->isChecked(), c.CheckG->isChecked(), c.CheckC->isChecked());
}

ToolSwitches interpreterSwitchesOf(const TFConfig& c)
{
    return interpreterSwitches(c.CheckW->isChecked(), c.CheckF->isChecked(), c.CheckB->isChecked());
}

} // namespace

bool TFMain::toolRunning() { return g_toolRunning; }

bool TFMain::ComprobarRuta(const QString& Ruta, bool Avisar) { return checkToolSet(Ruta, Avisar); }

void TFMain::MostrarConfiguracion(int pagina)
{
    if (!FConfig)
        return;
    FConfig->Paginas->setCurrentIndex(pagina);
    FConfig->exec();
}

void TFMain::OpcionesClick() { MostrarConfiguracion(2); }
void TFMain::ConfiguracionClick() { MostrarConfiguracion(0); }

void TFMain::aplicarContraste()
{
    if (FConfig)
        FConfig->AplicarContraste();
}

void TFMain::setUpToolRuns()
{
    // The window repaints while a tool runs and takes a close request, but no user input.
    setConsoleRunnerHooks({[] { QCoreApplication::processEvents(); },
                           [] {
                               InputBlock block;
                               qApp->installEventFilter(&block);
                               QCoreApplication::processEvents();
                               qApp->removeEventFilter(&block);
                           }});
    auto* watch = new KeySelectionWatch(Log_TQC);
    Log_TQC->installEventFilter(watch);
    connect(Log_TQC, &QListWidget::currentRowChanged, this, platform::guarded([this, watch](int row) {
                if (row >= 0 && watch->keyDown)
                    Log_TQCClick();
            }));
}

void TFMain::stopToolRuns()
{
    toolsStopped_ = true;
    if (g_toolRunning)
        endRunningConsoleProgram();
}

void TFMain::ComplarEjecutarClick() { CompilarYEjecutar(true); }

void TFMain::CompilarClick() { CompilarYEjecutar(false); }

void TFMain::CompilarYEjecutar(bool Ejecutar_Despues)
{
    if (g_toolRunning || toolsStopped_ || !FConfig)
        return;
    const QPointer<THija> editor = activeEditor();
    if (!editor)
        return;
    if (!ComprobarRuta(ruta_tarqo, true))
        return;
    const ToolSwitches tqc = compilerSwitchesOf(*FConfig);
    const ToolSwitches tqi = interpreterSwitchesOf(*FConfig);
    if (FConfig->Borrar_Logs->isChecked()) {
        Log_TQC->clear();
        Log_TQI->clear();
    }
    const QString source = editor->caption();
    const QString compiled = compiledPath(source);
    if (!captionIsNamed(compiled)) {
        platform::showError(kUnsavedSourceMessage);
        return;
    }
    if (FConfig->Guardar_Antes->isChecked()) {
        // A No to overwriting a file changed on disk stops the command, as a cancelled save.
        if (!editor->saveOwnFile())
            return;
        Log_TQC->addItem(savingLogLine(source));
    }
    const ToolRunMark running;
    Paginas->setCurrentIndex(0);
    Log_TQC->addItem(compilerLogLine(tqc, source));
    // Each switch and the path are arguments of their own, so a path with blanks stays one.
    const qint32 code = runTool(kCompilerFile, tqc.arguments + QStringList{source}, Log_TQC);
    // The main window closed while the compiler ran: nothing more starts.
    if (toolsStopped_)
        return;
    switch (afterCompile(code, Ejecutar_Despues, lastEntry(Log_TQC))) {
    case AfterCompile::RunInterpreter:
        Paginas->setCurrentIndex(1);
        Log_TQI->addItem(interpreterLogLine(tqi, compiled));
        runTool(kInterpreterFile, tqi.arguments + QStringList{compiled}, Log_TQI);
        break;
    case AfterCompile::JumpToError:
        if (THija* h = activeEditor())
            jumpToErrorLine(h, lastEntry(Log_TQC));
        break;
    case AfterCompile::Nothing:
        break;
    }
}

void TFMain::EjecutarClick()
{
    if (g_toolRunning || toolsStopped_ || !FConfig)
        return;
    THija* editor = activeEditor();
    if (!editor)
        return;
    if (!ComprobarRuta(ruta_tarqo, true))
        return;
    const ToolSwitches tqi = interpreterSwitchesOf(*FConfig);
    if (FConfig->Borrar_Logs->isChecked()) {
        Log_TQC->clear();
        Log_TQI->clear();
    }
    // No saved-file test: a window never saved runs the bare derived name.
    const QString compiled = compiledPath(editor->caption());
    const ToolRunMark running;
    Paginas->setCurrentIndex(1);
    Log_TQI->addItem(interpreterLogLine(tqi, compiled));
    runTool(kInterpreterFile, tqi.arguments + QStringList{compiled}, Log_TQI);
}

void TFMain::Log_TQCClick()
{
    const QListWidgetItem* item = Log_TQC->currentItem();
    if (!item || !isErrorLine(item->text()))
        return;
    if (THija* h = activeEditor())
        jumpToErrorLine(h, item->text());
}
