#pragma once
// Opening a file that the user named, for reading: never blocks (a FIFO that no one writes, a
// terminal, a device) and refuses whatever is not a regular file (a folder, a FIFO, a device, a
// socket) with the reason "Not a regular file".
#include "platform/core/error.h"

#include <QIODevice>
#include <QString>

class QFile;

namespace platform {

// Opens path read-only (O_NONBLOCK | O_NOCTTY | O_CLOEXEC, so opening a FIFO or a terminal
// returns at once), checks on the open descriptor that it is a regular file, then clears
// O_NONBLOCK. Returns the descriptor, or -1 with error set: the errno value (ENOENT for an empty
// path) or kNotRegularFile.
int openRegularFile(const QString& path, int& error);

// The same open, handed to file (which then owns the descriptor and has no file name) and opened
// ReadOnly plus the given flags (Unbuffered, say). Returns 0, or the error with file left closed.
int openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode flags = QIODevice::NotOpen);

// The error for a file that could not be opened:
// Error(withSystemReason(formatMessage(errorPattern, path), error), error), so
// "Cannot open file "/x/a.map". Not a regular file".
Error openFailure(const QString& path, int error,
                  const QString& errorPattern = QStringLiteral("Cannot open file \"%s\"."));

// Throws openFailure(path, error) when error is kNotRegularFile: where a file that cannot be
// opened simply gives nothing, a path that names no regular file is refused all the same.
void refuseNotRegular(const QString& path, int error);

// text followed by the reason "Not a regular file" when error is kNotRegularFile; text alone
// for other errors (places whose messages carry no system reason).
QString withNotRegularReason(const QString& text, int error);

// The same open, throwing openFailure() when the file cannot be opened.
void openRegularFileOrThrow(QFile& file, const QString& path,
                            const QString& errorPattern = QStringLiteral("Cannot open file \"%s\"."),
                            QIODevice::OpenMode flags = QIODevice::NotOpen);

} // namespace platform
