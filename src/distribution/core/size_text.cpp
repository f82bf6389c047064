#include "distribution/core/size_text.h"

#include "platform/core/error.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString sizeText(qint64 size, const QString& decimalPoint)
{
    if (size >= 1024)
        return QString::number(size / 1024) + QStringLiteral("kb");
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    const double hundredths = std::nearbyint(double(size) / 1024.0 * 100.0);
    QString number = QString::number(hundredths / 100.0, 'g', 15);
    number.replace(QLatin1Char('.'), decimalPoint);
    return number + QStringLiteral("kb");
}

qint64 fileSizeOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw platform::Error(platform::fileErrorText(errno));
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw platform::Error(platform::fileErrorText(error));
    if (S_ISDIR(st.st_mode))
        throw platform::Error(platform::fileErrorText(EISDIR));
    return qint64(st.st_size);
}
