#pragma once
// A gzip-compressed file written beside its target and renamed over it only when every write
// and the close of the gzip stream succeeded: the old file stays whole until then.
#include <QByteArray>
#include <QString>

struct gzFile_s;

namespace graphics {

class GzipSaveFile {
public:
    // Nothing is created yet; open() makes the temporary file.
    explicit GzipSaveFile(const QString& target);
    ~GzipSaveFile();   // removes the temporary file unless commit() succeeded
    GzipSaveFile(const GzipSaveFile&) = delete;
    GzipSaveFile& operator=(const GzipSaveFile&) = delete;

    // Creates a file of a unique name in the target's folder (a link's target is written
    // through); false when it cannot be created.
    bool open();
    // Appends bytes to the gzip stream; false once any write failed.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Closes the stream, flushes it to the disk and renames it over the target, which keeps its
    // permissions; false (and the target untouched) when any step failed.
    bool commit();

    QString target() const { return target_; }
    // Path of the temporary file while it exists (for tests).
    QString temporaryPath() const;

private:
    void discard();

    QString target_;
    QByteArray temp_;
    QByteArray finalPath_;
    gzFile_s* gz_ = nullptr;
    int syncFd_ = -1;
    bool ok_ = false;
};

} // namespace graphics
