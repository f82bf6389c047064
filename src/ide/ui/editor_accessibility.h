#pragma once
// Keeps the editor control's accessibility notifications from costing a count of characters.
//
// Qt resolves a widget's accessible interface on every accessibility event, also while no
// assistive technology listens. The editor control's own interface then answers every caret
// move and insert by counting the characters from the start of the text to the caret, which
// grows with the caret's position (tens of milliseconds per key at the end of a 20 MB file).
// While accessibility is inactive, editors get a plain accessible widget instead; once it turns
// active, their interfaces are dropped so the editor control's own take over.
class QsciScintilla;

void quietEditorAccessibility(QsciScintilla* editor);
