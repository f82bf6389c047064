#include "platform/core/atomic_file.h"

#include "platform/core/error.h"
#include "platform/core/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

testing::WriterCallHook g_callHook;

// The error a test injects into the named call, or 0.
int injected(const char* call) { return g_callHook ? g_callHook(call) : 0; }

// Runs a system call unless the test hook makes it fail (-1 with the hook's errno).
template <typename Call>
auto sys(const char* name, Call&& call) -> decltype(call())
{
    if (const int e = injected(name)) {
        errno = e;
        return -1;
    }
    return call();
}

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
        const ssize_t n = sys("pwrite", [&] { return ::pwrite(fd, data, static_cast<size_t>(size), offset); });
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
        const ssize_t n = sys("read", [&] { return ::read(fd, buf, sizeof buf); });
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buf, n);
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // False with errno set when the close fails.
    bool close()
    {
        const int fd = std::exchange(fd_, -1);
        const int e = injected("close");
        const int r = ::close(fd);
        if (e != 0)
            errno = e;
        return r == 0 && e == 0;
    }

private:
    int fd_;
};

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

// Rewrites an existing file whose folder accepts no temporary file. The old bytes are read first
// and written back when the new ones cannot be written whole.
void writeInPlace(const QByteArray& target, const Produce& produce, const QString& message)
{
    Descriptor fd(sys("open", [&] { return ::open(target.constData(), O_RDWR | O_CLOEXEC); }));
    QByteArray old;
    if (fd.get() < 0 || !readAll(fd.get(), old))
        fail(message, errno);
    const auto finish = [&fd](qint64 size) {
        return sys("ftruncate", [&] { return ::ftruncate(fd.get(), off_t(size)); }) == 0
            && sys("fsync", [&] { return ::fsync(fd.get()); }) == 0;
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

// The temporary file's name beside the target: ".name.<random>".
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name)
{
    const quint32 tag = QRandomGenerator::global()->generate();
    return folder + "/." + name + "." + QByteArray::number(tag, 36);
}

// Gives the new file the old file's permissions and, where allowed, its owner; then the data.
bool fill(int fd, const struct stat* old, const Produce& produce, const QString& message)
{
    if (old) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Keeping the owner is best effort: only root may give a file away.
        }
        if (sys("fchmod", [&] { return ::fchmod(fd, old->st_mode & 07777); }) != 0)
            return false;
    }
    stream(fd, produce, message);
    return sys("fsync", [&] { return ::fsync(fd); }) == 0;
}

// Names a complete unnamed file; false when the system allows no name for it.
bool linkUnnamed(int fd, const QByteArray& folder, const QByteArray& name, QByteArray& temp)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryName(folder, name);
        // AT_EMPTY_PATH needs a privilege; the /proc path works for everyone where /proc is.
        int r = sys("linkat", [&] { return ::linkat(fd, "", AT_FDCWD, temp.constData(), AT_EMPTY_PATH); });
        if (r != 0 && errno != EEXIST)
            r = sys("linkat", [&] {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW);
            });
        if (r == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The new file written unnamed and given a name only when complete. Nothing when the file system
// offers no unnamed files (or no way to name one): the caller writes a named file instead.
std::optional<QByteArray> writeUnnamed(const QByteArray& folder, const QByteArray& name,
                                       const struct stat* old, const Produce& produce,
                                       const QString& message)
{
    const int raw = sys("open", [&] { return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    if (raw < 0)
        return std::nullopt;
    Descriptor fd(raw);
    if (!fill(fd.get(), old, produce, message))
        fail(message, errno);
    QByteArray temp;
    if (!linkUnnamed(fd.get(), folder, name, temp))
        return std::nullopt;
    if (!fd.close()) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(message, error);
    }
    return temp;
}

// A named temporary file, filled and closed.
QByteArray writeNamed(const QByteArray& folder, const QByteArray& name, const struct stat* old,
                      const Produce& produce, const QString& message)
{
    QByteArray temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = temporaryName(folder, name);
        raw = sys("open", [&] { return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0)
        fail(message, errno);
    Descriptor fd(raw);
    bool ok = false;
    try {
        ok = fill(fd.get(), old, produce, message);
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

// Syncs a folder, so that a rename in it survives a power loss; 0 or the reason it failed. A
// folder this process may not read, or a file system that cannot sync folders, is left as it is.
int syncFolder(const QByteArray& folder)
{
    Descriptor fd(sys("open", [&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd.get() < 0)
        return errno == EACCES ? 0 : errno;
    if (sys("fsync", [&] { return ::fsync(fd.get()); }) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errno;
    // Synced: a failing close takes nothing back.
    fd.close();
    return 0;
}

// Writes a new file beside the target and renames it over the target.
void writeAndRename(const QByteArray& target, const Produce& produce, const QString& message)
{
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(qMax<qsizetype>(slash, 1));
    const QByteArray name = target.mid(slash + 1).left(200);  // room for the suffix in NAME_MAX

    std::optional<QByteArray> temp = writeUnnamed(folder, name, exists ? &old : nullptr, produce, message);
    if (!temp)
        temp = writeNamed(folder, name, exists ? &old : nullptr, produce, message);
    if (sys("rename", [&] { return ::rename(temp->constData(), target.constData()); }) != 0) {
        const int error = errno;
        ::unlink(temp->constData());
        fail(message, error);
    }
    // The rename itself is durable only once the folder is synced.
    if (const int error = syncFolder(folder))
        fail(message, error);
}

} // namespace

namespace testing {
void setWriterCallHook(WriterCallHook hook) { g_callHook = std::move(hook); }
} // namespace testing

namespace {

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

void writeFileAtomically(const QString& path, const Produce& produce, const QString& errorPattern)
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
        writeInPlace(target, produce, message);
        return;
    }
    writeAndRename(target, produce, message);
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
