#pragma once
// The main window's process list `Procesos`, filled from an editor's text, and the jump to an entry.
#include <QString>
#include <QStringList>

class QComboBox;
class QsciScintilla;

// The editor's lines as they stand, without their line ends.
QStringList editorLines(const QsciScintilla* editor);

// Sets the editor's first visible line (0-based, kept within the scrolling range); the caret stays.
void setTopLine(QsciScintilla* editor, int line);

// Rebuilds the list from the editor's lines. The selected index is kept (nothing selected when it
// is beyond the new list); no signal of the list is emitted, so the editor never scrolls.
void rebuildProcessList(QComboBox* procesos, const QsciScintilla* editor);

// Makes the first line matching the entry the editor's first visible line; the caret stays.
// Returns whether a line matched (nothing happens otherwise).
bool jumpToProcess(QsciScintilla* editor, const QString& entry);

// The editor's whole text was replaced without telling its listeners: the next rebuild scans it.
void processTextReplaced(const QsciScintilla* editor);

// Empties the list (the last editor window closed).
void clearProcessList(QComboBox* procesos);
