#pragma once
// The accessibility interface of editors that keep a character index (see character_count.h):
// the counts and offsets that an assistive tool asks for, on every key, come from the index
// instead of a count along the text.
class QsciScintillaBase;

// Gives editor the interface (installs its factory the first time).
void useIndexedAccessible(QsciScintillaBase* editor);
class QAccessibleInterface;
// Whether iface is that interface.
bool isIndexedAccessible(const QAccessibleInterface* iface);
