/*
 * Builds error text and the exception that carries it. Error holds a message and an optional
 * errno. formatMessage fills a pattern's first %s, and withSystemReason appends the system's
 * wording for an errno. ioErrorText maps errno values to short I/O phrases.
 */
#include "platform/core/error.h"

#include <QtGlobal>

#include <cerrno>

namespace platform {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

Error::Error(const QString& message, int systemError)
    : std::runtime_error(message.toStdString()), message_(message), systemError_(systemError) {}

QString formatMessage(const QString& pattern, const QString& arg)
{
    QString out = pattern;
    // Only the first %s is replaced; a pattern without one comes back unchanged.
    const qsizetype at = out.indexOf(QLatin1String("%s"));
    if (at >= 0)
        out.replace(at, 2, arg);
    return out;
}

QString withSystemReason(const QString& text, int error)
{
    if (error == 0)
        return text;
    // Text ending in a full stop is followed by a space, other text by ": ".
    const QString separator = text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(": ");
    return text + separator + systemReason(error);
}

QString systemReason(int error)
{
    if (error == kNotRegularFile)
        return QStringLiteral("Not a regular file");
    return qt_error_string(error);
}

QString ioErrorText(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("File not found");
    case ENOTDIR: return QStringLiteral("Path not found");
    case EACCES:
    case EPERM:
    case EISDIR:
    case kNotRegularFile: return QStringLiteral("File access denied");
    // Unlisted codes show their number: 28 gives "I/O error 28".
    default: return QStringLiteral("I/O error %1").arg(error);
    }
}

} // namespace platform
