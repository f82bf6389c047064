#pragma once
// Scratch files for the graphics fuzz targets: the readers take paths, so each input is written
// plain and gzip-compressed to files of this process.
#include "graphics/core/gz_file.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace fuzzgraphics {

inline QString scratch(const char* name)
{
    return QDir::tempPath() + QStringLiteral("/fuzz_%1_%2").arg(QLatin1String(name)).arg(::getpid());
}

inline void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        abort();
}

// The input written as path + ".plain" and path + ".gz"; returns both paths.
inline std::pair<QString, QString> plainAndGzip(const char* name, const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString base = scratch(name);
    put(base + QStringLiteral(".plain"), bytes);
    put(base + QStringLiteral(".gz"), gzipCompress(bytes));
    return {base + QStringLiteral(".plain"), base + QStringLiteral(".gz")};
}

// Input that is itself a gzip stream reads as its contents, so it is not compared with its copy.
inline bool isGzip(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

} // namespace fuzzgraphics
