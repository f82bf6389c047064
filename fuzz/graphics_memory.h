#pragma once
// The graphics fuzz targets read their input from memory: the bytes as they are and their gzip
// copy, each through a read-only buffer device (no files).
#include "graphics/core/gz_file.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <zlib.h>

namespace fuzzgraphics {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A read-only device over bytes (which must outlive it).
class Memory {
public:
    explicit Memory(const QByteArray& bytes) : bytes_(bytes), device_(&bytes_) { device_.open(QIODevice::ReadOnly); }
    QIODevice& device() { return device_; }

private:
    QByteArray bytes_;
    QBuffer device_;
};

// A gzip copy made with little memory (small window and hash), so that each input stays quick;
// any valid gzip stream of the bytes serves the comparison.
inline QByteArray gzipCopy(const QByteArray& bytes)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 16 + 9, 1, Z_DEFAULT_STRATEGY) != Z_OK)
        abort();
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        abort();
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Input that is itself a gzip stream reads as its contents, so it is not compared with its copy.
inline bool isGzip(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

} // namespace fuzzgraphics
