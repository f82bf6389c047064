#pragma once
// The graphics fuzz targets read their input from memory: the bytes as they are and their gzip
// copy, each through a read-only buffer device (no files).
#include "graphics/core/gz_file.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>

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

// Input that is itself a gzip stream reads as its contents, so it is not compared with its copy.
inline bool isGzip(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

} // namespace fuzzgraphics
