#include "setup_stub/core/installation.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tesmor {

namespace {

QByteArray nativeBytes(const QString& path) { return QFile::encodeName(path); }

mode_t currentUmask()
{
    const mode_t old = ::umask(0);
    ::umask(old);
    return old;
}

platform::Error folderError(const QString& path)
{
    return platform::Error(QStringLiteral("No se puede crear la carpeta %1").arg(path));
}

platform::Error fileError(const QString& path)
{
    return platform::Error(QStringLiteral("No se puede escribir el archivo %1").arg(path));
}

platform::Error readError()
{
    return platform::Error(QStringLiteral("No se puede leer el paquete de instalacion"));
}

// Copies n bytes from `in` at `offset` to the end of `out`.
bool copyRange(int in, qint64 offset, int out, qint64 n)
{
    off_t from = static_cast<off_t>(offset);
    while (n > 0) {
        const ssize_t done = ::copy_file_range(in, &from, out, nullptr, static_cast<size_t>(n), 0);
        if (done > 0) {
            n -= done;
            continue;
        }
        if (done == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        // No in-kernel copy between these files: read and write.
        std::vector<char> buffer(static_cast<size_t>(std::min<qint64>(n, kCopyBlock)));
        while (n > 0) {
            const ssize_t r = ::pread(in, buffer.data(), std::min<size_t>(buffer.size(), static_cast<size_t>(n)), from);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return false;
            for (ssize_t w = 0; w < r;) {
                const ssize_t k = ::write(out, buffer.data() + w, static_cast<size_t>(r - w));
                if (k < 0 && errno == EINTR)
                    continue;
                if (k <= 0)
                    return false;
                w += k;
            }
            from += r;
            n -= r;
        }
    }
    return true;
}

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

Installation::Installation(QString packagePath, setup::PackageIndex index, QString folder, QByteArray mainFile)
    : packagePath_(std::move(packagePath)), index_(std::move(index)), folder_(std::move(folder)),
      mainFile_(std::move(mainFile))
{
}

Installation::~Installation()
{
    if (!partial_.isEmpty())
        ::unlink(nativeBytes(partial_).constData());
}

QString Installation::mainFilePath() const { return folder_ + setup::nativePath(mainFile_); }

void Installation::makeFolders(const QString& path)
{
    for (qsizetype i = path.indexOf(QLatin1Char('/'), 1); i > 0; i = path.indexOf(QLatin1Char('/'), i + 1)) {
        const QString level = path.left(i);
        struct stat st {};
        if (::stat(nativeBytes(level).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw folderError(level);
            continue;
        }
        if (::mkdir(nativeBytes(level).constData(), 0777) != 0)
            throw folderError(level);
        created_ << level;
    }
}

void Installation::createFolder() { makeFolders(folder_); }

bool Installation::copyFiles(const std::function<bool(const CopyProgress&)>& step)
{
    const int in = ::open(nativeBytes(packagePath_).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw readError();
    CopyProgress progress;
    progress.total = index_.totalSize;
    bool stopped = false;
    try {
        for (size_t i = 0; i < index_.files.size() && !stopped; ++i)
            copyOne(in, index_.files[i], index_.contents[i], progress, step, stopped);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
    return !stopped;
}

void Installation::copyOne(int in, const setup::TInstalacion& file, qint64 contents, CopyProgress& progress,
                           const std::function<bool(const CopyProgress&)>& step, bool& stopped)
{
    const QString name = setup::targetName(file.Archivo);
    const QString target = folder_ + name;
    const QFileInfo info(target);
    makeFolders(info.path() + QLatin1Char('/'));
    progress.target = name;
    progress.fileDone = 0;
    progress.fileSize = file.Archivo.Tamanyo;

    QByteArray pattern = nativeBytes(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkstemp(pattern.data());
    if (out < 0)
        throw fileError(target);
    partial_ = QFile::decodeName(pattern);
    const auto dropPartial = [&] {
        ::close(out);
        ::unlink(pattern.constData());
        partial_.clear();
    };

    char head[4] = {};
    const ssize_t headSize = progress.fileSize > 0 ? ::pread(in, head, sizeof head, contents) : 0;
    const bool executable = isExecutableContent(QByteArrayView(head, std::max<ssize_t>(headSize, 0)))
                            || setup::nativePath(mainFile_) == name;
    ::fchmod(out, (executable ? 0777 : 0666) & ~currentUmask());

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
        if (!copyRange(in, from, out, n)) {
            dropPartial();
            throw fileError(target);
        }
        from += n;
        remaining -= n;
        progress.fileDone += n;
        progress.totalDone += n;
    }
    struct stat st {};
    const bool existed = ::lstat(nativeBytes(target).constData(), &st) == 0;
    if (::close(out) != 0 || ::rename(pattern.constData(), nativeBytes(target).constData()) != 0) {
        ::unlink(pattern.constData());
        partial_.clear();
        throw fileError(target);
    }
    partial_.clear();
    if (!existed)
        created_ << target;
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
    if (!existed)
        created_ << linkFile;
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

void Installation::undo()
{
    if (!partial_.isEmpty()) {
        ::unlink(nativeBytes(partial_).constData());
        partial_.clear();
    }
    for (qsizetype i = created_.size() - 1; i >= 0; --i) {
        const QByteArray p = nativeBytes(created_[i]);
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ::rmdir(p.constData());
        else
            ::unlink(p.constData());
    }
    created_.clear();
}

} // namespace tesmor
