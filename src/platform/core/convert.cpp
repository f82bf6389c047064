/*
 * Parses text into 32-bit integers. tryStrToInt skips leading spaces, reads a sign and a "$" or
 * "0x" hex prefix, then builds the value digit by digit and rejects any other character. StrToInt
 * wraps it and throws Error with invalidIntegerMessage's text.
 */
#include "platform/core/convert.h"

#include "platform/core/error.h"

namespace platform {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<int> tryStrToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, not tabs; a trailing space fails later as a non-digit.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Empty text, a bare sign or a bare prefix such as "-$" gives nothing.
    if (i == n)
        return std::nullopt;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = base == 16 ? hexDigitValue(text[i])
                                 : (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')
                                        ? text[i].unicode() - u'0'
                                        : -1);
        if (d < 0)
            return std::nullopt;
        value = value * base + quint64(d);
        // Checking after each digit keeps the quint64 far from overflow, since the value is at
        // most 0xFFFFFFFF before the next multiply.
        if (value > 0xFFFFFFFFULL)
            return std::nullopt;
    }
    // Hexadecimal text may give the full 32 bits (as $FFFFFFFF is -1); decimal must fit a signed int.
    if (base == 16) {
        const quint32 bits = static_cast<quint32>(value);
        // Negation wraps in 32 bits: "-$1" gives bits 0xFFFFFFFF, which is -1, the same as
        // "$FFFFFFFF".
        return static_cast<qint32>(negative ? 0u - bits : bits);
    }
    // A negative decimal may reach 2147483648, so "-2147483648" is accepted while "2147483648" is
    // not.
    if (negative ? value > 0x80000000ULL : value > 0x7FFFFFFFULL)
        return std::nullopt;
    return negative ? static_cast<int>(-static_cast<qint64>(value)) : static_cast<int>(value);
}

QString invalidIntegerMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

int StrToInt(const QString& text)
{
    if (const auto v = tryStrToInt(text))
        return *v;
    throw Error(invalidIntegerMessage(text));
}

} // namespace platform
