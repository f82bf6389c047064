#pragma once
// A file's length in bytes, as the setup builder and the icon patcher measure files.
#include <QString>

namespace distribution {

// Opens the file for reading (platform::openRegularFile: never blocks, refuses what is not a
// regular file), takes its length and closes it. Throws platform::Error with inputOutputError()
// when it cannot be opened.
qint64 fileLength(const QString& path);

// Whether a path names an existing file that is not a folder, as the picture and the icon of a
// setup program must (a folder or nothing means none). Such a file is then read, and refused
// when it is not a regular file (a FIFO, a device).
bool namesFile(const QString& path);

// The input-output error text of an errno value ("File not found", "File access denied", ...);
// for a path that names no regular file "File access denied: Not a regular file".
QString inputOutputError(int error);

} // namespace distribution
