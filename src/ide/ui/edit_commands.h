#pragma once
// The Edit menu's editor commands: one call each to the active editor, nothing without one.
// None of them moves the input focus.
class QsciScintilla;

enum class EditCommand { Undo, Redo, SelectAll, Copy, Cut, Paste };

void runEditCommand(QsciScintilla* editor, EditCommand command);
