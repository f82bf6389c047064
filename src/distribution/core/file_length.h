#pragma once
// A file's length in bytes, as the setup builder and the icon patcher measure files.
#include <QString>

namespace distribution {

// Opens the file for reading, takes its length and closes it. Throws platform::Error with the
// input-output error text ("File not found", "File access denied", ...) when it cannot be opened.
qint64 fileLength(const QString& path);

} // namespace distribution
