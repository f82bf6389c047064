#pragma once
// Graphics files through zlib: one reader for plain and gzip-compressed files alike, and gzip
// output built in memory and written atomically (the old file stays whole on any failure).
#include <QByteArray>
#include <QString>

#include <cstdint>

// gzopen "rb" on a path: a gzip file is inflated while it is read, any other file passes through
// byte for byte. The handle is closed by the destructor.
class GzReader {
public:
    explicit GzReader(const QString& path);
    ~GzReader();
    GzReader(const GzReader&) = delete;
    GzReader& operator=(const GzReader&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Bytes delivered (0 at the end of the data), or -1 when the data is damaged or unreadable.
    qint64 read(char* buffer, qint64 count);
    // Reads until count bytes are in or the data ends; -1 on an error.
    qint64 readFull(char* buffer, qint64 count);
    // Positions reading at an offset of the decompressed data (from its start). False when the
    // offset cannot be reached; a gzip file is inflated up to the offset.
    bool seek(qint64 offset);
    // True when the file starts with the gzip magic 1F 8B, the test zlib makes.
    static bool looksCompressed(const QString& path);

private:
    void* file_ = nullptr;
};

// Streaming gzip compression at zlib's default level into memory.
class GzipEncoder {
public:
    GzipEncoder();
    ~GzipEncoder();
    GzipEncoder(const GzipEncoder&) = delete;
    GzipEncoder& operator=(const GzipEncoder&) = delete;

    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Ends the stream and returns the whole gzip file; the encoder cannot be used afterwards.
    QByteArray finish();

private:
    void run(int flush);
    struct State;
    State* s_;
};

QByteArray gzipCompress(const QByteArray& data);

// Writes data gzip-compressed to path through platform::writeFileAtomically (same errors).
void writeGzipFileAtomically(const QString& path, const QByteArray& data,
                             const QString& errorPattern = QStringLiteral("Cannot create file \"%s\"."));
