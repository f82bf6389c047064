#include "distribution/core/file_length.h"

#include "platform/core/error.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace distribution {

qint64 fileLength(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw platform::Error(platform::ioErrorText(path.isEmpty() ? ENOENT : errno));
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok)
        throw platform::Error(platform::ioErrorText(error));
    if (S_ISDIR(st.st_mode))
        throw platform::Error(platform::ioErrorText(EISDIR));
    return qint64(st.st_size);
}

} // namespace distribution
