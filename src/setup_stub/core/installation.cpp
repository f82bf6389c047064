#include "setup_stub/core/installation.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesmor {

namespace {

testing::InstallCallHook g_callHook;

// Runs a system call unless the test hook makes it fail (-1 with the hook's errno).
template <typename Call>
auto sys(const char* name, Call&& call) -> decltype(call())
{
    if (g_callHook) {
        if (const int e = g_callHook(name)) {
            errno = e;
            return -1;
        }
    }
    return call();
}

QByteArray nativeBytes(const QString& path) { return QFile::encodeName(path); }

// The Part's text followed by the system's reason, as a class library's error box shows it.
QString withReason(const QString& text, int error)
{
    return QStringLiteral("%1: %2").arg(text, QString::fromLocal8Bit(::strerror(error)));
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

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the entry `name` of `folder` as a folder, never through a link: -1 with errno ELOOP for a
// link, ENOTDIR for anything else that is no folder.
int openFolderEntry(int folder, const QByteArray& name)
{
    const int fd = sys("openat", [&] { return ::openat(folder, name.constData(), kFolderFlags); });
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
        return ELOOP;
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
        const ssize_t r = sys("pread", [&] {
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
            const ssize_t k = sys("write", [&] { return ::write(out, buffer + w, static_cast<size_t>(r - w)); });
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

// A hidden name for a temporary file beside `name`.
QByteArray temporaryName(const QByteArray& name)
{
    return "." + name.left(200) + "." + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// Gives the unnamed file `fd` the name `name` in `folder`; false with errno on failure (EEXIST
// when the name is taken).
bool linkUnnamed(int fd, int folder, const QByteArray& name)
{
    // AT_EMPTY_PATH needs a privilege; the /proc path works for everyone where /proc is.
    if (sys("linkat", [&] { return ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH); }) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return sys("linkat", [&] {
               return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
           }) == 0;
}

// Errors of naming an unnamed file that mean the system offers no way to name it.
bool cannotName(int error) { return error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EINVAL; }

QString escapeValue(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec key: in double quotes, with ", `, $ and \ escaped, % doubled.
QString execArgument(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

bool isExecutableContent(QByteArrayView head)
{
    return head.startsWith(QByteArrayView("\x7f" "ELF")) || head.startsWith(QByteArrayView("#!"));
}

bool isExecutableFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && isExecutableContent(f.read(4));
}

QByteArray desktopEntry(const QString& name, const QString& program, bool executable,
                        const QString& workingFolder)
{
    const QString exec = executable ? execArgument(program)
                                    : QStringLiteral("xdg-open ") + execArgument(program);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + escapeValue(exec) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + escapeValue(workingFolder) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

namespace testing {
void setInstallCallHook(InstallCallHook hook) { g_callHook = std::move(hook); }
} // namespace testing

Installation::Installation(QString packagePath, setup::PackageIndex index, QString folder, QByteArray mainFile)
    : packagePath_(std::move(packagePath)), index_(std::move(index)), folder_(std::move(folder)),
      mainFile_(std::move(mainFile))
{
}

Installation::~Installation()
{
    dropPartial();
    if (root_ >= 0)
        ::close(root_);
}

QString Installation::mainFilePath() const { return folder_ + setup::nativePath(mainFile_); }

void Installation::dropPartial()
{
    if (partialFolder_ >= 0)
        ::unlinkat(partialFolder_, partialName_.constData(), 0);
    forgetPartial();
}

void Installation::forgetPartial()
{
    if (partialFolder_ >= 0)
        ::close(partialFolder_);
    partialFolder_ = -1;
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
        if (sys("mkdirat", [&] { return ::mkdir(nativeBytes(level).constData(), 0777); }) != 0)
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
                throw folderError(path, errno);
            }
            folder.reset(next);
            path += QLatin1Char('/');
        }
    }
}

void Installation::createFolder()
{
    makeFolders(folder_);
    root_ = sys("openat", [&] { return ::open(nativeBytes(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (root_ < 0)
        throw folderError(folder_.chopped(1), errno);
}

void Installation::noteChanged(const QString& relative)
{
    if (!changedFolders_.contains(relative))
        changedFolders_ << relative;
}

int Installation::openFolder(const QStringList& parts, bool make)
{
    Descriptor folder(::dup(root_));
    if (folder.get() < 0)
        throw folderError(folder_.chopped(1), errno);
    QString relative;
    for (const QString& part : parts) {
        const QString parent = relative;
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + part;
        const QByteArray name = nativeBytes(part);
        if (make) {
            if (sys("mkdirat", [&] { return ::mkdirat(folder.get(), name.constData(), 0777); }) == 0) {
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
            throw folderError(folder_ + relative, errno);
        folder.reset(next);
    }
    return folder.release();
}

bool Installation::copyFiles(const std::function<bool(const CopyProgress&)>& step)
{
    const int in = ::open(nativeBytes(packagePath_).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw readError();
    CopyProgress progress;
    progress.total = index_.totalSize;
    bool stopped = false;
    try {
        const std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
        for (size_t i = 0; i < index_.files.size() && !stopped; ++i)
            copyOne(in, index_.files[i], index_.contents[i], buffer.get(), progress, step, stopped);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
    return !stopped;
}

void Installation::copyOne(int in, const setup::TInstalacion& file, qint64 contents, char* buffer, CopyProgress& progress,
                           const std::function<bool(const CopyProgress&)>& step, bool& stopped)
{
    const QString name = setup::targetName(file.Archivo);
    const QString target = folder_ + name;
    QStringList parts = name.split(QLatin1Char('/'));
    const QByteArray leaf = nativeBytes(parts.takeLast());
    const QString relativeFolder = parts.join(QLatin1Char('/'));
    Descriptor folder(openFolder(parts, true));
    progress.target = name;
    progress.fileDone = 0;
    progress.fileSize = file.Archivo.Tamanyo;

    struct stat old {};
    const bool existed = ::fstatat(folder.get(), leaf.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed)
        if (const int problem = fileEntryProblem(old))
            throw fileError(target, problem);

    char head[4] = {};
    const ssize_t headSize = progress.fileSize > 0 ? ::pread(in, head, sizeof head, contents) : 0;
    const bool executable = isExecutableContent(QByteArrayView(head, std::max<ssize_t>(headSize, 0)))
                            || setup::nativePath(mainFile_) == name;
    const mode_t mode = executable ? 0777 : 0666;   // less the umask

    // Unnamed where the file system allows it; otherwise a hidden name, removed on a stop.
    Descriptor out(sys("create", [&] { return ::openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); }));
    const bool unnamed = out.get() >= 0;
    if (!unnamed) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            throw fileError(target, errno);
        for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
            partialName_ = temporaryName(leaf);
            out.reset(sys("create", [&] {
                return ::openat(folder.get(), partialName_.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            }));
            if (out.get() < 0 && errno != EEXIST)
                break;
        }
        if (out.get() < 0)
            throw fileError(target, errno);
        partialFolder_ = ::dup(folder.get());
    }

    qint64 remaining = progress.fileSize;
    qint64 from = contents;
    while (true) {
        if (!step(progress)) {
            dropPartial();
            stopped = true;
            return;
        }
        if (remaining == 0)
            break;
        const qint64 n = std::min(kCopyBlock, remaining);
        bool readFailed = false;
        if (!copyRange(in, from, out.get(), n, buffer, readFailed)) {
            const int error = errno;
            dropPartial();
            if (readFailed)
                throw readError();
            throw fileError(target, error);
        }
        if (n >= kWriteBehind
            && sys("sync_file_range", [&] {
                   return ::sync_file_range(out.get(), progress.fileDone, n, SYNC_FILE_RANGE_WRITE);
               }) != 0
            && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != ESPIPE) {
            const int error = errno;
            dropPartial();
            throw fileError(target, error);
        }
        from += n;
        remaining -= n;
        progress.fileDone += n;
        progress.totalDone += n;
    }
    if (durability_ == Durability::EachFile && sys("fdatasync", [&] { return ::fdatasync(out.get()); }) != 0) {
        const int error = errno;
        dropPartial();
        throw fileError(target, error);
    }

    // The name, given now that the file is whole: a new name directly; over an existing file
    // through a hidden name and a rename, so the old file stays until the new one replaces it.
    QByteArray temp;
    if (unnamed) {
        if (!existed && linkUnnamed(out.get(), folder.get(), leaf)) {
            // named in place
        } else if (!existed && errno != EEXIST && !cannotName(errno)) {
            throw fileError(target, errno);
        } else {
            bool named = false;
            for (int attempt = 0; attempt < 100 && !named; ++attempt) {
                temp = temporaryName(leaf);
                named = linkUnnamed(out.get(), folder.get(), temp);
                if (!named && errno != EEXIST)
                    break;
            }
            if (!named && !cannotName(errno))
                throw fileError(target, errno);
            if (!named) {
                // No way to name an unnamed file here: copy it into a named one.
                Descriptor copy;
                for (int attempt = 0; attempt < 100 && copy.get() < 0; ++attempt) {
                    temp = temporaryName(leaf);
                    copy.reset(::openat(folder.get(), temp.constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
                    if (copy.get() < 0 && errno != EEXIST)
                        break;
                }
                if (copy.get() < 0)
                    throw fileError(target, errno);
                partialFolder_ = ::dup(folder.get());
                partialName_ = temp;
                bool readFailed = false;
                if (!copyRange(out.get(), 0, copy.get(), progress.fileSize, buffer, readFailed)
                    || (durability_ == Durability::EachFile && ::fdatasync(copy.get()) != 0)) {
                    const int error = errno;
                    dropPartial();
                    throw fileError(target, error);
                }
            }
        }
    } else {
        temp = partialName_;
    }
    if (sys("close", [&] { return ::close(out.release()); }) != 0) {
        const int error = errno;
        ::unlinkat(folder.get(), (temp.isEmpty() ? leaf : temp).constData(), 0);
        forgetPartial();
        throw fileError(target, error);
    }
    if (!temp.isEmpty()) {
        // A link put in the file's place meanwhile is refused, not written through.
        struct stat now {};
        int problem = 0;
        if (::fstatat(folder.get(), leaf.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0)
            problem = fileEntryProblem(now);
        if (problem != 0 || sys("renameat", [&] {
                return ::renameat(folder.get(), temp.constData(), folder.get(), leaf.constData());
            }) != 0) {
            const int error = problem != 0 ? problem : errno;
            ::unlinkat(folder.get(), temp.constData(), 0);
            forgetPartial();
            throw fileError(target, error);
        }
    }
    forgetPartial();
    noteChanged(relativeFolder);
    if (!existed) {
        struct stat st {};
        ::fstatat(folder.get(), leaf.constData(), &st, AT_SYMLINK_NOFOLLOW);
        made_.push_back({name, target, st.st_dev, st.st_ino});
        created_ << target;
    }
}

// A Desktop Entry that starts the main file in its folder, recorded when it is new.
void Installation::CrearAccesoDirecto(const QString& linkFile)
{
    const QString program = mainFilePath();
    const QString name = QFileInfo(linkFile).completeBaseName();
    const bool existed = QFileInfo::exists(linkFile);
    try {
        platform::writeFileAtomically(linkFile, desktopEntry(name, program, isExecutableFile(program),
                                                             QFileInfo(program).path()));
        QFile::setPermissions(linkFile, QFile::permissions(linkFile) | QFile::ExeOwner);
    } catch (const platform::Error&) {
        return;   // a shortcut that cannot be written is left out
    }
    if (!existed) {
        made_.push_back({QString(), linkFile});
        created_ << linkFile;
    }
    outerFolders_ << QFileInfo(linkFile).absolutePath();
}

void Installation::CrearAccesoEscritorio(const QString& desktopFolder, const QString& shortcutName)
{
    if (QFileInfo(desktopFolder).isDir())
        CrearAccesoDirecto(desktopFolder + QLatin1Char('/') + shortcutName);
}

void Installation::CrearAccesoMenuInicio(const QString& applicationsFolder, const QByteArray& menuFolder,
                                         const QString& shortcutName)
{
    QString folder = applicationsFolder + QLatin1Char('/');
    if (!menuFolder.isEmpty())
        folder += setup::nativePath(menuFolder) + QLatin1Char('/');
    makeFolders(folder);
    CrearAccesoDirecto(folder + shortcutName);
}

void Installation::flush()
{
    if (root_ >= 0) {
        if (durability_ == Durability::FileSystem) {
            if (sys("syncfs", [&] { return ::syncfs(root_); }) != 0)
                throw fileError(folder_, errno);
        } else {
            for (const QString& relative : changedFolders_) {
                const QStringList parts = relative.isEmpty() ? QStringList() : relative.split(QLatin1Char('/'));
                Descriptor folder(openFolder(parts, false));
                if (sys("fsync", [&] { return ::fsync(folder.get()); }) != 0)
                    throw fileError(folder_ + relative, errno);
            }
        }
    }
    // The folders outside: the installation folder's new levels and the shortcuts' places.
    outerFolders_.removeDuplicates();
    for (const QString& path : outerFolders_) {
        Descriptor folder(::open(nativeBytes(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0 || sys("fsync", [&] { return ::fsync(folder.get()); }) != 0)
            throw fileError(path, errno);
    }
}

void Installation::undo()
{
    dropPartial();
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        if (it->relative.isEmpty()) {
            const QByteArray p = nativeBytes(it->path);
            struct stat st {};
            if (::lstat(p.constData(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                ::rmdir(p.constData());
            else
                ::unlink(p.constData());
            continue;
        }
        if (root_ < 0)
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
        if (::fstatat(folder.get(), leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != it->device
            || st.st_ino != it->inode)
            continue;
        ::unlinkat(folder.get(), leaf.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
    }
    made_.clear();
    created_.clear();
}

} // namespace tesmor
