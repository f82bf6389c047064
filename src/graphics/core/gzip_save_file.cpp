/*
 * Writes a gzip stream into a hidden temporary file beside the target and renames it over the
 * target in commit(). open() creates the temporary file and a zlib stream over its descriptor,
 * keeping a duplicate for fsync. write() feeds the stream until a failure clears ok_. discard()
 * undoes whatever exists and runs from open() and from the destructor.
 */
#include "graphics/core/gzip_save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace graphics {

GzipSaveFile::GzipSaveFile(const QString& target) : target_(target) {}

GzipSaveFile::~GzipSaveFile()
{
    discard();
}

QString GzipSaveFile::temporaryPath() const
{
    return QFile::decodeName(temp_);
}

void GzipSaveFile::discard()
{
    if (gz_) {
        gzclose_w(gz_);
        gz_ = nullptr;
    }
    if (syncFd_ >= 0) {
        ::close(syncFd_);
        syncFd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
        temp_.clear();
    }
    ok_ = false;
}

bool GzipSaveFile::open()
{
    discard();
    if (target_.isEmpty())
        return false;
    const QFileInfo fi(target_);
    const bool exists = fi.exists();
    if (exists && !fi.isFile())
        return false;
    // An existing path is resolved, so a symbolic link stays and its target is replaced.
    finalPath_ = QFile::encodeName(exists ? fi.canonicalFilePath() : fi.absoluteFilePath());
    const qsizetype slash = finalPath_.lastIndexOf('/');
    // For a file at the root, where the slash is at 0, the folder is "/".
    const QByteArray folder = finalPath_.left(qMax<qsizetype>(slash, 1));
    const QByteArray name = finalPath_.mid(slash + 1).left(200);   // room for the suffix

    struct stat old {};
    const bool hadOld = ::stat(finalPath_.constData(), &old) == 0;
    int fd = -1;
    // O_EXCL fails with EEXIST when the random name is taken, and that is retried up to 100 times;
    // any other error stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const quint32 tag = QRandomGenerator::global()->generate();
        temp_ = folder + "/." + name + "." + QByteArray::number(tag, 36);
        fd = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        temp_.clear();
        return false;
    }
    if (hadOld) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Keeping the owner is best effort: only root may give a file away.
        }
        // The old permission bits, including setuid, setgid and sticky, must carry over. A new
        // target gets 0666 less the umask.
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            ::close(fd);
            discard();
            return false;
        }
    }
    // gzclose_w closes the descriptor given to gzdopen, so commit() fsyncs and closes this
    // duplicate.
    syncFd_ = ::dup(fd);
    gz_ = syncFd_ < 0 ? nullptr : gzdopen(fd, "wb");
    if (!gz_) {
        ::close(fd);
        discard();
        return false;
    }
    ok_ = true;
    return true;
}

bool GzipSaveFile::write(const char* data, qint64 size)
{
    while (ok_ && size > 0) {
        // gzwrite takes an unsigned count and returns an int, so data goes in pieces of at most
        // 2^30 bytes.
        const unsigned chunk = static_cast<unsigned>(qMin<qint64>(size, 1 << 30));
        if (gzwrite(gz_, data, chunk) != static_cast<int>(chunk))
            ok_ = false;
        data += chunk;
        size -= chunk;
    }
    return ok_;
}

bool GzipSaveFile::commit()
{
    if (!gz_)
        return false;
    const int closed = gzclose_w(gz_);
    gz_ = nullptr;
    // fsync runs only after a good close and before the rename, so the target is replaced only by
    // data already on disk.
    ok_ = ok_ && closed == Z_OK && ::fsync(syncFd_) == 0;
    ok_ = ::close(syncFd_) == 0 && ok_;
    syncFd_ = -1;
    if (ok_ && ::rename(temp_.constData(), finalPath_.constData()) == 0) {
        // Cleared so that the destructor's discard() does not unlink the renamed file.
        temp_.clear();
        return true;
    }
    discard();
    return false;
}

} // namespace graphics
