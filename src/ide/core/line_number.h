#pragma once
// Reading a typed line number.
#include <QString>

// The text as a decimal 32-bit integer (an optional sign, digits, blanks around them allowed).
// Throws platform::Error("'<text>' is not a valid integer value") otherwise.
int lineNumberFromText(const QString& text);
