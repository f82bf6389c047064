#pragma once
// Reading a typed line number.
#include <QString>

// The text as a 32-bit integer, converted as platform::StrToInt does (leading blanks, sign, digits).
// Throws platform::Error("'<text>' is not a valid integer value") otherwise.
int lineNumberFromText(const QString& text);
