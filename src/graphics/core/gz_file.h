#pragma once
// Graphics files through zlib: one reader for plain and gzip-compressed data alike (a path, a
// device or bytes in memory), and gzip output streamed to a sink or built in memory and written
// atomically (the old file stays whole on any failure).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

// Reads data as zlib's gzip reader does: data that starts with the gzip magic 1F 8B is inflated
// member after member (bytes after a member that start no other member are ignored; data cut short
// ends where it is cut), any other data passes through byte for byte.
class GzReader {
public:
    // Opens the file for reading through platform::openRegularFile (never blocks; refuses what
    // is not a regular file); isOpen() is false when it cannot be opened, openError() tells why.
    explicit GzReader(const QString& path);
    // Reads an open device from its start (a sequential device from where it stands); the device
    // stays the caller's and must outlive the reader.
    explicit GzReader(QIODevice* device);
    // Reads bytes in memory.
    explicit GzReader(const QByteArray& bytes);
    ~GzReader();
    GzReader(const GzReader&) = delete;
    GzReader& operator=(const GzReader&) = delete;

    bool isOpen() const;
    // The errno value (or platform::kNotRegularFile) of a failed open of a named file, else 0.
    int openError() const;
    // Bytes delivered (0 at the end of the data), or -1 when the data is damaged or unreadable.
    qint64 read(char* buffer, qint64 count);
    // Reads until count bytes are in or the data ends; -1 on an error.
    qint64 readFull(char* buffer, qint64 count);
    // Positions reading at an offset of the decompressed data (from its start); an offset past the
    // end leaves nothing more to read. False on damaged data, or when a sequential device would
    // have to go back.
    bool seek(qint64 offset);
    // True when the file starts with the gzip magic 1F 8B, the test zlib makes (false when it
    // cannot be opened or is not a regular file).
    static bool looksCompressed(const QString& path);
    // The same test of a device's data from its start; the device stays where it was.
    static bool looksCompressed(QIODevice& device);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Calls read(at, n) for the bytes still missing until count bytes are in buffer or read delivers
// nothing more; the bytes delivered, or -1 when read fails (returns a negative count).
template <typename Read>
qint64 readFully(char* buffer, qint64 count, Read&& read)
{
    qint64 done = 0;
    while (done < count) {
        const qint64 n = read(buffer + done, count - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Where streamed output goes; it throws to stop the stream.
using ByteSink = std::function<void(const char* data, qint64 size)>;

// Streaming gzip compression at zlib's default level, into memory or into a sink.
class GzipEncoder {
public:
    GzipEncoder();
    // Hands the compressed bytes to sink as they are made (in blocks of at most 64 KiB).
    explicit GzipEncoder(ByteSink sink);
    ~GzipEncoder();
    GzipEncoder(const GzipEncoder&) = delete;
    GzipEncoder& operator=(const GzipEncoder&) = delete;

    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Ends the stream and returns the whole gzip file (empty with a sink, which has had it all);
    // the encoder cannot be used afterwards.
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
