/*
 * Holds the steps of a write that shows a file only when it is whole. Random hidden names are
 * tried until one is free, and an O_TMPFILE descriptor is named with linkat. A rename refuses to
 * replace an existing file, and the folder is synced so that the rename survives. Each system call
 * goes through systemCall, so a test can fail any step by its name.
 */
#include "platform/core/temporary_file.h"

#include "platform/core/system_call.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#include <stdio.h>
#include <sys/stat.h>

namespace platform {

QByteArray temporaryName(const QByteArray& leaf)
{
    // Base 36 keeps the random 32-bit suffix to at most seven characters.
    return "." + leaf.left(200) + "." + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

QByteArray takeTemporaryName(const QByteArray& leaf, const std::function<bool(const QByteArray&)>& take)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(leaf);
        if (take(name))
            return name;
        // Only a name clash is worth another try; any other failure leaves its errno for the
        // caller.
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool linkUnnamed(int fd, int folder, const QByteArray& name)
{
    if (systemCall("linkat", [&] { return ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH); }) == 0)
        return true;
    // A taken name ends the attempt; any other failure tries again through the descriptor's /proc
    // path.
    if (errno == EEXIST)
        return false;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return systemCall("linkat", [&] {
               return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
           }) == 0;
}

bool cannotNameUnnamed(int error)
{
    return error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EINVAL;
}

bool renameToNew(int folder, const QByteArray& from, const QByteArray& to)
{
    if (systemCall("renameat", [&] {
            return ::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE);
        }) == 0)
        return true;
    // EINVAL or ENOSYS means the flag or the call is not supported; only then does it fall back to
    // a look followed by a plain rename.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st {};
    if (::fstatat(folder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return systemCall("renameat", [&] { return ::renameat(folder, from.constData(), folder, to.constData()); }) == 0;
}

int syncFolder(int folder)
{
    if (systemCall("fsync", [&] { return ::fsync(folder); }) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errno;
    return 0;
}

int syncFolder(const QByteArray& folder)
{
    Descriptor fd(systemCall("open", [&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!fd.valid())
        return errno == EACCES ? 0 : errno;
    if (const int error = syncFolder(fd.get()))
        return error;
    // Synced: a failing close takes nothing back.
    fd.close();
    return 0;
}

} // namespace platform
