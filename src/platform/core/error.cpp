#include "platform/core/error.h"

namespace platform {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString formatMessage(const QString& pattern, const QString& arg)
{
    QString out = pattern;
    const qsizetype at = out.indexOf(QLatin1String("%s"));
    if (at >= 0)
        out.replace(at, 2, arg);
    return out;
}

} // namespace platform
