/*
 * Takes an exclusive advisory lock on the folder that holds path by calling flock without blocking
 * and retrying every 2 ms until waitMs has passed. held_ records whether the lock was taken. The
 * open folder descriptor stays in fd_, so the lock lasts as long as the object.
 */
#include "platform/core/file_lock.h"

#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

namespace platform {

FileLock::FileLock(const QString& path, int waitMs)
{
    const QByteArray folder = QFileInfo(path).absolutePath().toLocal8Bit();
    int fd;
    do
        fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    fd_.reset(fd);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        // Any other failure, such as a file system without locks, gives up at once instead of
        // waiting out the deadline.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace platform
