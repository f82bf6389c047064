#pragma once
// Cheap character counts and columns in an editor's text.
//
// The editor control counts characters one by one from the start of the text (about 140 ms at
// the end of a 20 MB file), and a column by walking its line. An editor given to
// keepCharacterIndex keeps a per-line character index; charactersBefore answers from that index
// plus the count within the position's line, in time independent of the position. While the
// text holds no byte above 0x7F the count is the position itself, and the index is built only
// when the first other byte is inserted. Within a long line the count runs from the nearer end
// of the line (the line's own count comes from the index); columnAt answers the same way on a
// long line without tabs.
//
// keepCharacterIndex also tells the caret's moves (cursorPositionChanged) with columnAt in
// place of the editor's own handler, which asks the control for the column, and gives the
// editor an accessibility interface whose counts and offsets come from these functions.
//
// One count is asked by the editor control's own code: for each notice of an insert or a
// delete it counts the characters before it (its accessibility events), with no interface in
// between. That call is answered from the index by this program's definition of the control's
// message function; controlCountsAnswered tells whether the definition is in force (a library
// linked so that its own calls bypass it would count along the text again).
class QsciScintillaBase;

void keepCharacterIndex(QsciScintillaBase* editor);
// Drops the index (before the whole text is replaced); keepCharacterIndex takes it up again.
void releaseCharacterIndex(QsciScintillaBase* editor);

// The characters from the start of the text to pos (SCI_COUNTCHARACTERS from 0).
long charactersBefore(const QsciScintillaBase* editor, long pos);
// The position of the character offset characters from the start (the end past the last).
long positionOfCharacter(const QsciScintillaBase* editor, long offset);
// The column of pos on its line, tabs expanded (SCI_GETCOLUMN).
long columnAt(const QsciScintillaBase* editor, long pos);

// Whether the editor control's own count of the characters before an insert is answered here.
bool controlCountsAnswered();
