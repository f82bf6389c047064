#pragma once
// Text-to-integer conversion as the class library does it, with its error text.
#include <QString>

#include <optional>

namespace platform {

// Value of a hexadecimal digit, or -1.
int hexDigitValue(QChar c);

// Leading blanks are skipped, then an optional sign and decimal digits, or hexadecimal digits
// after "$" or "0x"/"0X"; nothing may follow (a trailing blank included) and the value must fit
// 32 bits. Returns nothing for any other text.
std::optional<int> tryStrToInt(const QString& text);

// As tryStrToInt; throws Error("'<text>' is not a valid integer value") for other text.
int StrToInt(const QString& text);

QString invalidIntegerMessage(const QString& text);

} // namespace platform
