#include "ide/ui/edit_commands.h"

#include <Qsci/qsciscintilla.h>

void runEditCommand(QsciScintilla* editor, EditCommand command)
{
    if (!editor)
        return;
    switch (command) {
    case EditCommand::Undo: editor->undo(); break;
    case EditCommand::Redo: editor->redo(); break;
    case EditCommand::SelectAll: editor->selectAll(); break;
    // Copy and cut act only on a selection; the clipboard stays as it is without one.
    case EditCommand::Copy: editor->copy(); break;
    case EditCommand::Cut: editor->cut(); break;
    case EditCommand::Paste: editor->paste(); break;
    }
}
