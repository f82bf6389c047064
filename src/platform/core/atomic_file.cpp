#include "platform/core/atomic_file.h"

#include "platform/core/error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Writable for this process and marked writable for someone: root passes every access check,
// the permission bits still tell a read-only file or folder.
bool writableEntry(const QFileInfo& fi)
{
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return fi.isWritable() && (fi.permissions() & anyWrite);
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
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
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
        const ssize_t n = ::read(fd, buf, sizeof buf);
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
    bool close()
    {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Rewrites an existing file whose folder accepts no temporary file. The old bytes are read first
// and written back when the new ones cannot be written whole.
void writeInPlace(const QByteArray& target, const QByteArray& data, const QString& message)
{
    Descriptor fd(::open(target.constData(), O_RDWR | O_CLOEXEC));
    QByteArray old;
    if (fd.get() < 0 || !readAll(fd.get(), old))
        throw Error(message);
    const auto put = [&fd](const QByteArray& bytes) {
        return writeAll(fd.get(), bytes.constData(), bytes.size(), 0)
            && ::ftruncate(fd.get(), bytes.size()) == 0 && ::fsync(fd.get()) == 0;
    };
    if (!put(data)) {
        put(old);
        throw Error(message);
    }
    if (!fd.close())
        throw Error(message);
}

// Writes a new file beside the target and renames it over the target; the temporary file takes
// the old file's permissions and, where allowed, its owner.
void writeAndRename(const QByteArray& target, const QByteArray& data, const QString& message)
{
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(qMax<qsizetype>(slash, 1));
    const QByteArray name = target.mid(slash + 1).left(200);  // room for the suffix in NAME_MAX

    QByteArray temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        const quint32 tag = QRandomGenerator::global()->generate();
        temp = folder + "/." + name + "." + QByteArray::number(tag, 36);
        raw = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0)
        throw Error(message);
    Descriptor fd(raw);
    bool ok = true;
    if (exists) {
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Keeping the owner is best effort: only root may give a file away.
        }
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd.get(), data.constData(), data.size(), 0) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        throw Error(message);
    }
}

} // namespace

bool canWriteFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    if (fi.exists())
        return fi.isFile() && writableEntry(fi);
    const QFileInfo folder = folderOf(fi);
    return folder.isDir() && writableEntry(folder);
}

void writeFileAtomically(const QString& path, const QByteArray& data, const QString& errorPattern)
{
    const QString message = formatMessage(errorPattern, path);
    if (path.isEmpty())
        throw Error(message);
    const QFileInfo fi(path);
    const bool exists = fi.exists();
    if (exists && (!fi.isFile() || !writableEntry(fi)))
        throw Error(message);
    const QFileInfo folder = folderOf(fi);
    if (!folder.isDir())
        throw Error(message);
    // A link is written through: its target is the file that is replaced.
    const QByteArray target =
        QFile::encodeName(exists ? fi.canonicalFilePath() : fi.absoluteFilePath());
    if (!writableEntry(folder)) {
        if (!exists)
            throw Error(message);
        writeInPlace(target, data, message);
        return;
    }
    writeAndRename(target, data, message);
}

QByteArray readWholeFile(const QString& path, const QString& errorPattern)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw Error(formatMessage(errorPattern, path));
    QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        throw Error(formatMessage(errorPattern, path));
    return data;
}

} // namespace platform
