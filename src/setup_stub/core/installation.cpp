#include "setup_stub/core/installation.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/system_call.h"
#include "platform/core/temporary_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesmor {

namespace {

using platform::Descriptor;
using platform::linkUnnamed;
using platform::renameToNew;
using platform::systemCall;
using platform::takeTemporaryName;

QByteArray nativeBytes(const QString& path) { return QFile::encodeName(path); }

// The reason of a refusal that met a link where the walk follows none: not the system's text for
// ELOOP, which reads as a loop of links.
constexpr int kIsLink = -1;

// What a no-follow walk's failure means: ELOOP from opening one name without following it is a link.
int walkError(int error) { return error == ELOOP ? kIsLink : error; }

// The Part's text followed by the system's reason, as a class library's error box shows it.
QString withReason(const QString& text, int error)
{
    const QString reason = error == kIsLink ? QStringLiteral("is a symbolic link")
                                            : QString::fromLocal8Bit(::strerror(error));
    return QStringLiteral("%1: %2").arg(text, reason);
}

platform::Error folderError(const QString& path, int error)
{
    return platform::Error(withReason(QStringLiteral("No se puede crear la carpeta %1").arg(path), error));
}

platform::Error fileError(const QString& path, int error)
{
    return platform::Error(withReason(QStringLiteral("No se puede escribir el archivo %1").arg(path), error));
}

platform::Error readError()
{
    return platform::Error(QStringLiteral("No se puede leer el paquete de instalacion"));
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the entry `name` of `folder` as a folder, never through a link: -1 with errno ELOOP for a
// link, ENOTDIR for anything else that is no folder.
int openFolderEntry(int folder, const QByteArray& name)
{
    const int fd = systemCall("openat", [&] { return ::openat(folder, name.constData(), kFolderFlags); });
    if (fd < 0 && errno == ENOTDIR) {
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        else
            errno = ENOTDIR;
    }
    return fd;
}

// Why an existing entry cannot be the installed file: a link or a folder (0 when it can be).
int fileEntryProblem(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return kIsLink;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return 0;
}

// The copy's buffer: small enough to stay in the processor's cache between its read and its write.
constexpr size_t kCopyChunk = 256 * 1024;

// A block at least this long has its writeback started as soon as it is written, so the disk works
// while the copy goes on; shorter files are left to the flush, which writes many together better
// than one request each.
constexpr qint64 kWriteBehind = 1024 * 1024;

// Copies n bytes from `in` at `offset` to the end of `out` through `buffer` (kCopyChunk bytes);
// false with errno set on failure, readFailed telling whether the package was the side that
// failed. Read and write, not copy_file_range: a file's contents start anywhere in the package,
// and the in-kernel copy from an offset that is not page-aligned writes the target a part-page at
// a time, leaving it in small page-cache folios that cost at the copy and again at writeback.
bool copyRange(int in, qint64 offset, int out, qint64 n, char* buffer, bool& readFailed)
{
    readFailed = false;
    while (n > 0) {
        const ssize_t r = systemCall("pread", [&] {
            return ::pread(in, buffer, std::min(static_cast<size_t>(n), kCopyChunk), static_cast<off_t>(offset));
        });
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            readFailed = true;
            if (r == 0)
                errno = EIO;
            return false;
        }
        for (ssize_t w = 0; w < r;) {
            const ssize_t k = systemCall("write", [&] { return ::write(out, buffer + w, static_cast<size_t>(r - w)); });
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0) {
                if (k == 0)
                    errno = EIO;
                return false;
            }
            w += k;
        }
        offset += r;
        n -= r;
    }
    return true;
}

// Errors of a hard link that mean the file system keeps none (or no more) for the file.
bool cannotLink(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS; }

// Creates the file `name` in `folder`; fails with EEXIST when the name is taken, by a link too.
int createNamed(int folder, const QByteArray& name, mode_t mode)
{
    return systemCall("create", [&] {
        return ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
}

} // namespace

Installation::Installation(QString packagePath, setup::PackageIndex index, QString folder, QByteArray mainFile)
    : packagePath_(std::move(packagePath)), index_(std::move(index)), folder_(std::move(folder)),
      mainFile_(std::move(mainFile))
{
}

Installation::~Installation()
{
    dropPartial();
}

QString Installation::mainFilePath() const { return folder_ + setup::nativePath(mainFile_); }

void Installation::dropPartial()
{
    if (partialFolder_.valid())
        ::unlinkat(partialFolder_.get(), partialName_.constData(), 0);
    forgetPartial();
}

void Installation::forgetPartial()
{
    partialFolder_.reset();
    partialName_.clear();
}

// The installation folder's own levels: the path as the user typed it, links followed.
void Installation::makeFolders(const QString& path)
{
    for (qsizetype i = path.indexOf(QLatin1Char('/'), 1); i > 0; i = path.indexOf(QLatin1Char('/'), i + 1)) {
        const QString level = path.left(i);
        struct stat st {};
        if (::stat(nativeBytes(level).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw folderError(level, ENOTDIR);
            continue;
        }
        if (systemCall("mkdirat", [&] { return ::mkdir(nativeBytes(level).constData(), 0777); }) != 0)
            throw folderError(level, errno);
        made_.push_back({QString(), level});
        created_ << level;
        outerFolders_ << QFileInfo(level).absolutePath();
    }
}

void Installation::checkPaths() const
{
    Descriptor root(::open(nativeBytes(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return;   // made by this run, so nothing below it exists yet (or createFolder tells why)
    for (const setup::TInstalacion& file : index_.files) {
        const QStringList parts = setup::targetName(file.Archivo).split(QLatin1Char('/'));
        Descriptor folder(::dup(root.get()));
        QString path = folder_;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            path += parts[i];
            const QByteArray name = nativeBytes(parts[i]);
            if (i + 1 == parts.size()) {
                struct stat st {};
                if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    if (const int problem = fileEntryProblem(st))
                        throw fileError(path, problem);
                break;
            }
            const int next = openFolderEntry(folder.get(), name);
            if (next < 0) {
                if (errno == ENOENT)
                    break;   // made by the run
                throw folderError(path, walkError(errno));
            }
            folder.reset(next);
            path += QLatin1Char('/');
        }
    }
}

void Installation::createFolder()
{
    makeFolders(folder_);
    root_.reset(systemCall("openat", [&] { return ::open(nativeBytes(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!root_.valid())
        throw folderError(folder_.chopped(1), errno);
}

void Installation::noteChanged(const QString& relative)
{
    if (!changedFolders_.contains(relative))
        changedFolders_ << relative;
}

int Installation::openFolder(const QStringList& parts, bool make)
{
    Descriptor folder(::dup(root_.get()));
    if (folder.get() < 0)
        throw folderError(folder_.chopped(1), errno);
    QString relative;
    for (const QString& part : parts) {
        const QString parent = relative;
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + part;
        const QByteArray name = nativeBytes(part);
        if (make) {
            if (systemCall("mkdirat", [&] { return ::mkdirat(folder.get(), name.constData(), 0777); }) == 0) {
                struct stat st {};
                ::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW);
                made_.push_back({relative, folder_ + relative, st.st_dev, st.st_ino});
                created_ << folder_ + relative;
                noteChanged(parent);
            } else if (errno != EEXIST) {
                throw folderError(folder_ + relative, errno);
            }
        }
        const int next = openFolderEntry(folder.get(), name);
        if (next < 0)
            throw folderError(folder_ + relative, walkError(errno));
        folder.reset(next);
    }
    return folder.release();
}

bool Installation::copyFiles(const std::function<bool(const CopyProgress&)>& step)
{
    const Descriptor in(::open(nativeBytes(packagePath_).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        throw readError();
    CopyProgress progress;
    progress.total = index_.totalSize;
    bool stopped = false;
    const std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
    for (size_t i = 0; i < index_.files.size() && !stopped; ++i)
        stopped = !copyOne(in.get(), index_.files[i], index_.contents[i], buffer.get(), progress, step);
    return !stopped;
}

// A file on its way to its target: its names, its folder (opened without following links) and
// whether something had its name when the file began.
struct Installation::Target {
    QString name;             // "datos/nivel1.map"
    QString path;             // absolute
    QString relativeFolder;   // "datos"; empty for the installation folder itself
    QByteArray leaf;          // "nivel1.map"
    Descriptor folder;
    bool existed = false;
    Descriptor out;           // the new file, being written
    bool unnamed = false;     // it has no name yet (otherwise its hidden name is the partial file)
};

bool Installation::copyOne(int in, const setup::TInstalacion& file, qint64 contents, char* buffer,
                           CopyProgress& progress, const std::function<bool(const CopyProgress&)>& step)
{
    Target target = openTarget(setup::targetName(file.Archivo));
    progress.target = target.name;
    progress.fileDone = 0;
    progress.fileSize = file.Archivo.Tamanyo;
    const mode_t mode = fileMode(in, contents, progress.fileSize, target.name);

    createPartial(target, mode);
    if (!copyContents(in, contents, target.out.get(), buffer, progress, step, target.path))
        return false;
    const bool inPlace = target.unnamed && nameWhole(target, mode, buffer, progress.fileSize);

    struct stat whole {};
    ::fstat(target.out.get(), &whole);
    if (!target.out.close()) {
        const int error = errno;
        if (inPlace)
            ::unlinkat(target.folder.get(), target.leaf.constData(), 0);
        failFile(target.path, error);
    }
    if (inPlace)
        noteFile(target, whole, QByteArray());
    else
        replaceTarget(target, whole);
    noteChanged(target.relativeFolder);
    return true;
}

Installation::Target Installation::openTarget(const QString& name)
{
    Target t;
    t.name = name;
    t.path = folder_ + name;
    QStringList parts = name.split(QLatin1Char('/'));
    t.leaf = nativeBytes(parts.takeLast());
    t.relativeFolder = parts.join(QLatin1Char('/'));
    t.folder.reset(openFolder(parts, true));
    struct stat old {};
    t.existed = ::fstatat(t.folder.get(), t.leaf.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (t.existed)
        if (const int problem = fileEntryProblem(old))
            throw fileError(t.path, problem);
    return t;
}

mode_t Installation::fileMode(int in, qint64 contents, qint64 size, const QString& name) const
{
    char head[4] = {};
    const ssize_t headSize = ::pread(in, head, static_cast<size_t>(std::min<qint64>(size, sizeof head)), contents);
    const bool executable = isExecutableContent(QByteArrayView(head, std::max<ssize_t>(headSize, 0)))
                            || setup::nativePath(mainFile_) == name;
    return executable ? 0777 : 0666;   // less the umask
}

void Installation::createPartial(Target& t, mode_t mode)
{
    int fd = systemCall("create", [&] {
        return systemCall("tmpfile", [&] { return ::openat(t.folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
    });
    t.unnamed = fd >= 0;
    if (t.unnamed) {
        t.out.reset(fd);
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
        throw fileError(t.path, errno);
    const QByteArray name = takeTemporaryName(t.leaf, [&](const QByteArray& n) {
        fd = createNamed(t.folder.get(), n, mode);
        return fd >= 0;
    });
    if (name.isEmpty())
        throw fileError(t.path, errno);
    t.out.reset(fd);
    notePartial(t.folder.get(), name);
}

bool Installation::copyContents(int in, qint64 from, int out, char* buffer, CopyProgress& progress,
                                const std::function<bool(const CopyProgress&)>& step, const QString& path)
{
    for (qint64 remaining = progress.fileSize;;) {
        if (!step(progress)) {
            dropPartial();
            return false;
        }
        if (remaining == 0)
            break;
        const qint64 n = std::min(kCopyBlock, remaining);
        bool readFailed = false;
        if (!copyRange(in, from, out, n, buffer, readFailed)) {
            if (readFailed) {
                dropPartial();
                throw readError();
            }
            failFile(path, errno);
        }
        if (n >= kWriteBehind
            && systemCall("sync_file_range", [&] {
                   return ::sync_file_range(out, progress.fileDone, n, SYNC_FILE_RANGE_WRITE);
               }) != 0
            && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != ESPIPE)
            failFile(path, errno);
        from += n;
        remaining -= n;
        progress.fileDone += n;
        progress.totalDone += n;
    }
    if (durability_ == Durability::EachFile && systemCall("fdatasync", [&] { return ::fdatasync(out); }) != 0)
        failFile(path, errno);
    return true;
}

bool Installation::nameWhole(Target& t, mode_t mode, char* buffer, qint64 size)
{
    Descriptor& out = t.out;
    if (!t.existed && linkUnnamed(out.get(), t.folder.get(), t.leaf))
        return true;
    if (!t.existed && errno != EEXIST && !platform::cannotNameUnnamed(errno))
        throw fileError(t.path, errno);
    QByteArray name = takeTemporaryName(
        t.leaf, [&](const QByteArray& n) { return linkUnnamed(out.get(), t.folder.get(), n); });
    if (!name.isEmpty()) {
        notePartial(t.folder.get(), name);
        return false;
    }
    if (!platform::cannotNameUnnamed(errno))
        throw fileError(t.path, errno);

    // No way to name an unnamed file here: copy it into a named one.
    Descriptor copy;
    name = takeTemporaryName(t.leaf, [&](const QByteArray& n) {
        copy.reset(createNamed(t.folder.get(), n, mode));
        return copy.get() >= 0;
    });
    if (name.isEmpty())
        throw fileError(t.path, errno);
    notePartial(t.folder.get(), name);
    bool readFailed = false;
    if (!copyRange(out.get(), 0, copy.get(), size, buffer, readFailed)
        || (durability_ == Durability::EachFile && systemCall("fdatasync", [&] { return ::fdatasync(copy.get()); }) != 0))
        failFile(t.path, errno);
    out.reset(copy.release());
    return false;
}

void Installation::replaceTarget(const Target& t, const struct stat& whole)
{
    const int folder = t.folder.get();
    const QByteArray& leaf = t.leaf;
    struct stat now {};
    const bool taken = ::fstatat(folder, leaf.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (taken)
        if (const int problem = fileEntryProblem(now))
            failFile(t.path, problem);   // a link or folder put in its place meanwhile is not written through
    Made* const earlier = taken ? madeFile(t.name, now) : nullptr;

    // A file the run found stays reachable under a hidden name until the run ends: a second name
    // for it, or, where the file system keeps one name a file, its own moved aside.
    QByteArray kept;
    bool movedAside = false;
    if (taken && !earlier) {
        kept = takeTemporaryName(leaf, [&](const QByteArray& n) {
            return systemCall("linkat", [&] { return ::linkat(folder, leaf.constData(), folder, n.constData(), 0); }) == 0;
        });
        if (kept.isEmpty() && cannotLink(errno)) {
            movedAside = true;
            kept = takeTemporaryName(leaf, [&](const QByteArray& n) { return renameToNew(folder, leaf, n); });
        }
        if (kept.isEmpty())
            failFile(t.path, errno);
    }
    if (systemCall("renameat", [&] { return ::renameat(folder, partialName_.constData(), folder, leaf.constData()); }) != 0) {
        const int error = errno;
        if (movedAside)
            ::renameat(folder, kept.constData(), folder, leaf.constData());
        else if (!kept.isEmpty())
            ::unlinkat(folder, kept.constData(), 0);
        failFile(t.path, error);
    }
    forgetPartial();
    if (earlier) {
        // The run's own earlier copy of the same name is gone; undo knows the one that replaced it.
        earlier->device = whole.st_dev;
        earlier->inode = whole.st_ino;
    } else {
        noteFile(t, whole, kept);
    }
}

void Installation::noteFile(const Target& t, const struct stat& st, const QByteArray& kept)
{
    made_.push_back({t.name, t.path, st.st_dev, st.st_ino, kept});
    if (kept.isEmpty())
        created_ << t.path;
}

Installation::Made* Installation::madeFile(const QString& relative, const struct stat& st)
{
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (it->relative == relative && it->device == st.st_dev && it->inode == st.st_ino)
            return &*it;
    return nullptr;
}

void Installation::notePartial(int folder, const QByteArray& name)
{
    forgetPartial();
    partialFolder_.reset(::dup(folder));
    partialName_ = name;
}

void Installation::failFile(const QString& path, int error)
{
    dropPartial();
    throw fileError(path, error);
}

void Installation::flush()
{
    if (root_.valid()) {
        if (durability_ == Durability::FileSystem) {
            if (systemCall("syncfs", [&] { return ::syncfs(root_.get()); }) != 0)
                throw fileError(folder_, errno);
        } else {
            for (const QString& relative : changedFolders_) {
                const QStringList parts = relative.isEmpty() ? QStringList() : relative.split(QLatin1Char('/'));
                const Descriptor folder(openFolder(parts, false));
                if (const int error = platform::syncFolder(folder.get()))
                    throw fileError(folder_ + relative, error);
            }
        }
    }
    // The folders outside: the installation folder's new levels and the shortcuts' places.
    outerFolders_.removeDuplicates();
    for (const QString& path : outerFolders_) {
        const Descriptor folder(::open(nativeBytes(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (const int error = folder.valid() ? platform::syncFolder(folder.get()) : errno)
            throw fileError(path, error);
    }
}

void Installation::undo()
{
    dropPartial();
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        if (it->relative.isEmpty()) {
            removeOuter(it->path);
            continue;
        }
        if (!root_.valid())
            continue;
        QStringList parts = it->relative.split(QLatin1Char('/'));
        const QByteArray leaf = nativeBytes(parts.takeLast());
        int fd = -1;
        try {
            fd = openFolder(parts, false);
        } catch (const platform::Error&) {
            continue;   // no longer reachable without a link: not touched
        }
        Descriptor folder(fd);
        struct stat st {};
        const bool present = ::fstatat(folder.get(), leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        const bool ours = present && st.st_dev == it->device && st.st_ino == it->inode;
        if (!it->kept.isEmpty()) {
            // The file that was there goes back in its place, unless someone else's is there now.
            if (ours || !present)
                ::renameat(folder.get(), it->kept.constData(), folder.get(), leaf.constData());
        } else if (ours) {
            ::unlinkat(folder.get(), leaf.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
        }
    }
    made_.clear();
    created_.clear();
}

void Installation::removeOuter(const QString& path)
{
    const QByteArray p = nativeBytes(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        ::rmdir(p.constData());
    else
        ::unlink(p.constData());
}

void Installation::commit()
{
    for (const Made& m : made_) {
        if (m.kept.isEmpty())
            continue;
        QStringList parts = m.relative.split(QLatin1Char('/'));
        parts.removeLast();
        try {
            Descriptor folder(openFolder(parts, false));
            ::unlinkat(folder.get(), m.kept.constData(), 0);
        } catch (const platform::Error&) {
            // no longer reachable without a link: the kept copy stays where it is
        }
    }
    made_.clear();
}

} // namespace tesmor
