#include "platform/core/regular_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int openRegularFile(const QString& path, int& error)
{
    error = 0;
    if (path.isEmpty()) {
        error = ENOENT;
        return -1;
    }
    const QByteArray name = QFile::encodeName(path);
    // What is not a regular file is refused before it is opened: opening a device may act on it.
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = kNotRegularFile;
        return -1;
    }
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        // A socket, or a FIFO put in place since the test above, refuses or is refused here.
        if (error == ENXIO || error == EOPNOTSUPP)
            error = kNotRegularFile;
        return -1;
    }
    // The descriptor decides: the path may name something else by now.
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = kNotRegularFile;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

int openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode flags)
{
    int error = 0;
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return error;
    if (!file.open(fd, QIODevice::ReadOnly | flags, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}

Error openFailure(const QString& path, int error, const QString& errorPattern)
{
    return Error(withSystemReason(formatMessage(errorPattern, path), error), error);
}

void refuseNotRegular(const QString& path, int error)
{
    if (error == kNotRegularFile)
        throw openFailure(path, error);
}

QString withNotRegularReason(const QString& text, int error)
{
    return error == kNotRegularFile ? withSystemReason(text, error) : text;
}

void openRegularFileOrThrow(QFile& file, const QString& path, const QString& errorPattern,
                            QIODevice::OpenMode flags)
{
    if (const int error = openRegularFile(file, path, flags))
        throw openFailure(path, error, errorPattern);
}

} // namespace platform
