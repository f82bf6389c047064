/*
 * fileLength opens a path as a regular file, takes its size with fstat and closes the descriptor
 * before returning or throwing. Its error text adds a reason when the path names no regular file.
 */
#include "distribution/core/file_length.h"

#include "platform/core/error.h"
#include "platform/core/regular_file.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace distribution {

qint64 fileLength(const QString& path)
{
    int error = 0;
    const int fd = platform::openRegularFile(path, error);
    if (fd < 0)
        throw platform::Error(inputOutputError(error), error);
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    // errno is saved before close, which may change it.
    error = errno;
    ::close(fd);
    if (!ok)
        throw platform::Error(inputOutputError(error), error);
    return qint64(st.st_size);
}

bool namesFile(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && !fi.isDir();
}

QString inputOutputError(int error)
{
    return platform::withNotRegularReason(platform::ioErrorText(error), error);
}

} // namespace distribution
