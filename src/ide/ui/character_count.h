#pragma once
// Cheap character counts from the start of an editor's text.
//
// The editor control answers every insert, delete and caret move for accessibility with the
// number of characters from the start of the text to the position, counted character by
// character (about 140 ms at the end of a 20 MB file, on every key). An editor given to
// keepCharacterIndex keeps a per-line character index, and SCI_COUNTCHARACTERS from position 0
// on it is answered from that index plus the count within the position's line: the same number,
// in time independent of the position. While the text holds no byte above 0x7F the count is the
// position itself, and the index is built only when the first other byte is inserted. Within a
// long line the count runs from the nearer end of the line (the line's own count comes from the
// index). The column of a position (SCI_GETCOLUMN, asked on every caret move) is answered the
// same way on a long line without tabs.
class QsciScintillaBase;

void keepCharacterIndex(QsciScintillaBase* editor);
// Drops the index (before the whole text is replaced); keepCharacterIndex takes it up again.
void releaseCharacterIndex(QsciScintillaBase* editor);
