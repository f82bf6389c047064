// New files, edit commands, search, go to line, process list and About of the main window.
#include "ide/ui/main_window.h"

#include "ide/ui/about_box.h"
#include "ide/ui/edit_commands.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/find_dialog.h"
#include "ide/ui/goto_line.h"
#include "ide/ui/initial_code_window.h"
#include "ide/ui/process_panel.h"

#include <QComboBox>
#include <QDateTime>
#include <QMdiArea>
#include <Qsci/qsciscintilla.h>

namespace {

// Yields null when no editor window is active, so every edit command below passes null rather than
// dereferencing a missing window.
QsciScintilla* editorOf(THija* h) { return h ? h->Codigo : nullptr; }

} // namespace

// The new text comes from the initial-code window, stamped with the current date and time; it is
// empty when that window does not exist. The counter rises before the caption is built, so the
// first new window is "Nuevo 1", the next "Nuevo 2", and numbers are not reused within a session.
void TFMain::NuevoClick()
{
    const QString text = FCodigo_Inicial ? FCodigo_Inicial->newFileText(QDateTime::currentDateTime())
                                         : QString();
    ++Contador_Nuevos;
    const QString caption = QStringLiteral("Nuevo ") + QString::number(Contador_Nuevos);
    THija* h = newEditor(caption);
    h->setNewText(text);
    h->showMaximized();
    Mdi->setActiveSubWindow(h);
    AnyadirVentana(caption);
    applyScheme();
}

void TFMain::DeshacerClick() { runEditCommand(editorOf(activeEditor()), EditCommand::Undo); }
void TFMain::RehacerClick() { runEditCommand(editorOf(activeEditor()), EditCommand::Redo); }
void TFMain::Seleccionartodo1Click() { runEditCommand(editorOf(activeEditor()), EditCommand::SelectAll); }
void TFMain::CopiarClick() { runEditCommand(editorOf(activeEditor()), EditCommand::Copy); }
void TFMain::CortarClick() { runEditCommand(editorOf(activeEditor()), EditCommand::Cut); }
void TFMain::PegarClick() { runEditCommand(editorOf(activeEditor()), EditCommand::Paste); }

void TFMain::BuscarClick() { Busqueda->execute(); }

// Searches the active editor with the options last set in the find dialog.
void TFMain::BusquedaFind() { findInEditor(editorOf(activeEditor()), Busqueda->options()); }

// Does nothing when the go-to-line window was not created.
void TFMain::Iralinea1Click()
{
    if (FIr_Linea)
        FIr_Linea->execFor(editorOf(activeEditor()));
}

// Moves the active editor to the entry now chosen in the process list.
void TFMain::ProcesosChange()
{
    if (THija* h = activeEditor())
        jumpToProcess(h->Codigo, Procesos->currentText());
}

// Rebuilds the process list from the given editor's text; a null editor leaves the list as it is.
void TFMain::ActualizarProcesos(THija* editor)
{
    if (editor)
        rebuildProcessList(Procesos, editor->Codigo);
}

// Nothing opens when the About box was not created.
void TFMain::Acercade1Click()
{
    if (!FAcercaDe)
        return;
    FAcercaDe->setOuterSize(0, 0);
    FAcercaDe->exec();
}
