#include "ide/core/line_number.h"

#include "platform/core/convert.h"

int lineNumberFromText(const QString& text) { return platform::StrToInt(text); }
