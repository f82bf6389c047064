#include "ide/core/line_number.h"

#include "platform/core/error.h"

#include <limits>

int lineNumberFromText(const QString& text)
{
    const QStringView s = QStringView(text).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    if (i == s.size())
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(value);
}
