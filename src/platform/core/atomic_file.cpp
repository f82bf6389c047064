#include "platform/core/atomic_file.h"

#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "platform/core/system_call.h"
#include "platform/core/temporary_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The error raised for a failed system call: the message and the system's reason.
[[noreturn]] void fail(const QString& message, int error)
{
    throw Error(withSystemReason(message, error), error);
}

// 0 when the entry is writable for this process and marked writable for someone, otherwise the
// reason: root passes every access check, the permission bits still tell a read-only file or
// folder (refused as access() refuses others).
int writeRefusalOf(const QFileInfo& fi)
{
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) != 0)
        return errno;
    return fi.permissions() & anyWrite ? 0 : EACCES;
}

// The path a chain of symbolic links leads to, also when its last link dangles (then the file
// that a write creates); empty when the chain loops or cannot be read (errno tells why).
QString followLinks(const QString& path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray name = QFile::encodeName(p);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return {};
        }
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        p = QDir::cleanPath(next.startsWith(QLatin1Char('/'))
                                ? next
                                : QFileInfo(p).absolutePath() + QLatin1Char('/') + next);
    }
    errno = ELOOP;
    return {};
}

QFileInfo folderOf(const QFileInfo& fi)
{
    // The folder that receives the temporary file is the one of a link's target.
    const QString target = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    return QFileInfo(QFileInfo(target).absolutePath());
}

bool writeAll(int fd, const char* data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = systemCall("pwrite", [&] { return ::pwrite(fd, data, static_cast<size_t>(size), offset); });
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;   // no progress and no reason given
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool readAll(int fd, QByteArray& out)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = systemCall("read", [&] { return ::read(fd, buf, sizeof buf); });
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buf, n);
    }
}

using Produce = std::function<void(const ByteSink&)>;

// Streams produce's bytes into fd from offset 0; throws Error(message) on a failed write.
qint64 stream(int fd, const Produce& produce, const QString& message)
{
    qint64 offset = 0;
    produce([&](const char* data, qint64 size) {
        if (!writeAll(fd, data, size, off_t(offset)))
            fail(message, errno);
        offset += size;
    });
    return offset;
}

// The permission bits with execute added where the file is readable (the owner's always).
mode_t withExecuteBits(mode_t mode)
{
    mode |= S_IXUSR;
    if (mode & S_IRGRP)
        mode |= S_IXGRP;
    if (mode & S_IROTH)
        mode |= S_IXOTH;
    return mode;
}

// The permissions a new file gets: the old file's, or when there is none those it was created
// with; with execute bits when asked.
struct NewBits {
    const struct stat* old;
    FileBits bits;
};

// Gives the new file its permissions and, where allowed, the old file's owner.
bool setBits(int fd, const NewBits& nb)
{
    if (nb.old && ::fchown(fd, nb.old->st_uid, nb.old->st_gid) != 0) {
        // Keeping the owner is best effort: only root may give a file away.
    }
    if (!nb.old && nb.bits == FileBits::Kept)
        return true;
    struct stat now {};
    mode_t mode = nb.old ? nb.old->st_mode : (::fstat(fd, &now) == 0 ? now.st_mode : mode_t(0600));
    mode &= 07777;
    if (nb.bits == FileBits::Executable)
        mode = withExecuteBits(mode);
    return systemCall("fchmod", [&] { return ::fchmod(fd, mode); }) == 0;
}

// Rewrites an existing file whose folder accepts no temporary file. The old bytes are read first
// and written back when the new ones cannot be written whole.
void writeInPlace(const QByteArray& target, FileBits bits, const Produce& produce, const QString& message)
{
    Descriptor fd(systemCall("open", [&] { return ::open(target.constData(), O_RDWR | O_CLOEXEC); }));
    QByteArray old;
    if (fd.get() < 0 || !readAll(fd.get(), old))
        fail(message, errno);
    struct stat st {};
    if (bits == FileBits::Executable && (::fstat(fd.get(), &st) != 0 || !setBits(fd.get(), {&st, bits})))
        fail(message, errno);
    const auto finish = [&fd](qint64 size) {
        return systemCall("ftruncate", [&] { return ::ftruncate(fd.get(), off_t(size)); }) == 0
            && systemCall("fsync", [&] { return ::fsync(fd.get()); }) == 0;
    };
    const auto putBack = [&] {
        const int error = errno;
        if (writeAll(fd.get(), old.constData(), old.size(), 0))
            finish(old.size());
        errno = error;
    };
    try {
        if (!finish(stream(fd.get(), produce, message)))
            fail(message, errno);
    } catch (...) {
        putBack();
        throw;
    }
    // The new bytes are whole and synced; a failing close cannot take them back.
    fd.close();
}

// Gives the new file its permissions, then the data, then syncs it.
bool fill(int fd, const NewBits& nb, const Produce& produce, const QString& message)
{
    if (!setBits(fd, nb))
        return false;
    stream(fd, produce, message);
    return systemCall("fsync", [&] { return ::fsync(fd); }) == 0;
}

// The bytes of fd, from its start, handed to a sink block by block.
Produce readBack(int fd, const QString& message)
{
    return [fd, message](const ByteSink& put) {
        char buf[65536];
        for (off_t offset = 0;;) {
            const ssize_t n = systemCall("pread", [&] { return ::pread(fd, buf, sizeof buf, offset); });
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(message, errno);
            if (n == 0)
                return;
            put(buf, n);
            offset += n;
        }
    };
}

// A named temporary file, filled and closed.
QByteArray writeNamed(const QByteArray& folder, const QByteArray& name, const NewBits& nb,
                      const Produce& produce, const QString& message)
{
    Descriptor fd;
    const QByteArray leaf = takeTemporaryName(name, [&](const QByteArray& n) {
        const QByteArray temp = folder + "/" + n;
        fd.reset(systemCall("open", [&] { return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
        return fd.valid();
    });
    if (leaf.isEmpty())
        fail(message, errno);
    const QByteArray temp = folder + "/" + leaf;
    bool ok = false;
    try {
        ok = fill(fd.get(), nb, produce, message);
    } catch (...) {
        fd.close();
        ::unlink(temp.constData());
        throw;
    }
    int error = ok ? 0 : errno;
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        fail(message, error);
    }
    return temp;
}

// The new file written unnamed and given a name only when complete. Nothing when the file system
// offers no unnamed files: the caller writes a named file instead. An unnamed file that the
// system gives no name is copied into a named one.
std::optional<QByteArray> writeUnnamed(const QByteArray& folder, const QByteArray& name, const NewBits& nb,
                                       const Produce& produce, const QString& message)
{
    Descriptor fd(systemCall("open", [&] { return ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); }));
    if (!fd.valid())
        return std::nullopt;
    if (!fill(fd.get(), nb, produce, message))
        fail(message, errno);
    const QByteArray leaf = takeTemporaryName(
        name, [&](const QByteArray& n) { return linkUnnamed(fd.get(), AT_FDCWD, folder + "/" + n); });
    if (leaf.isEmpty()) {
        struct stat whole {};
        const NewBits same{::fstat(fd.get(), &whole) == 0 ? &whole : nb.old, nb.bits};
        return writeNamed(folder, name, same, readBack(fd.get(), message), message);
    }
    const QByteArray temp = folder + "/" + leaf;
    if (!fd.close()) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(message, error);
    }
    return temp;
}

// Writes a new file beside the target and renames it over the target.
void writeAndRename(const QByteArray& target, FileBits bits, const Produce& produce, const QString& message)
{
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(qMax<qsizetype>(slash, 1));
    const QByteArray name = target.mid(slash + 1);
    const NewBits nb{exists ? &old : nullptr, bits};

    std::optional<QByteArray> temp = writeUnnamed(folder, name, nb, produce, message);
    if (!temp)
        temp = writeNamed(folder, name, nb, produce, message);
    if (systemCall("rename", [&] { return ::rename(temp->constData(), target.constData()); }) != 0) {
        const int error = errno;
        ::unlink(temp->constData());
        fail(message, error);
    }
    // The rename itself is durable only once the folder is synced.
    if (const int error = syncFolder(folder))
        fail(message, error);
}

// Why a folder cannot receive a new file: missing, not a folder, or not writable; 0 when it can.
int folderRefusal(const QFileInfo& folder)
{
    // stat tells a missing folder from a path through a file (ENOENT, ENOTDIR).
    struct stat st {};
    if (::stat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return writeRefusalOf(folder);
}

// Why an existing entry cannot be replaced: not a regular file, or not writable; 0 when it can.
int fileRefusal(const QFileInfo& fi)
{
    if (fi.isDir())
        return EISDIR;
    if (!fi.isFile())
        return EINVAL;
    return writeRefusalOf(fi);
}

} // namespace

int writeRefusal(const QString& path)
{
    if (path.isEmpty())
        return ENOENT;
    const QString target = followLinks(path);
    if (target.isEmpty())
        return errno ? errno : ELOOP;
    const QFileInfo fi(target);
    if (fi.exists())
        return fileRefusal(fi);
    return folderRefusal(folderOf(fi));
}

bool canWriteFile(const QString& path) { return writeRefusal(path) == 0; }

void writeFileAtomically(const QString& path, const QByteArray& data, const QString& errorPattern)
{
    writeFileAtomically(path, [&data](const ByteSink& put) { put(data.constData(), data.size()); }, errorPattern);
}

void writeFileAtomically(const QString& path, const Produce& produce, const QString& errorPattern, FileBits bits)
{
    const QString message = formatMessage(errorPattern, path);
    if (path.isEmpty())
        fail(message, ENOENT);
    // A link is written through: its target (created when the link dangles) is the file replaced.
    const QString resolved = followLinks(path);
    if (resolved.isEmpty())
        fail(message, errno ? errno : ELOOP);
    const QFileInfo fi(resolved);
    const bool exists = fi.exists();
    if (exists) {
        if (const int error = fileRefusal(fi))
            fail(message, error);
    }
    const QFileInfo folder = folderOf(fi);
    const int folderError = folderRefusal(folder);
    if (folderError == ENOENT || folderError == ENOTDIR)
        fail(message, folderError);
    const QByteArray target =
        QFile::encodeName(exists ? fi.canonicalFilePath() : fi.absoluteFilePath());
    if (folderError != 0) {
        if (!exists)
            fail(message, folderError);
        writeInPlace(target, bits, produce, message);
        return;
    }
    writeAndRename(target, bits, produce, message);
}

int syncFolderOf(const QString& path)
{
    const QFileInfo fi(path);
    const QString target = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    return syncFolder(QFile::encodeName(QFileInfo(target).absolutePath()));
}

QByteArray readWholeFile(const QString& path, const QString& errorPattern)
{
    QFile f;
    openRegularFileOrThrow(f, path, errorPattern);
    const QString message = formatMessage(errorPattern, path);
    errno = 0;
    QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        fail(message, errno ? errno : EIO);
    return data;
}

} // namespace platform
