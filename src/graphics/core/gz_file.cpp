#include "graphics/core/gz_file.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace {
gzFile handle(void* p) { return static_cast<gzFile>(p); }
} // namespace

GzReader::GzReader(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    file_ = gzopen(name.constData(), "rb");
}

bool GzReader::looksCompressed(const QString& path)
{
    QFile f(path);
    char magic[2];
    return f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && f.read(magic, 2) == 2
           && magic[0] == '\x1F' && magic[1] == '\x8B';
}

GzReader::~GzReader()
{
    if (file_)
        gzclose(handle(file_));
}

qint64 GzReader::read(char* buffer, qint64 count)
{
    if (!file_)
        return -1;
    const unsigned n = unsigned(std::min<qint64>(count, INT_MAX));
    const int got = gzread(handle(file_), buffer, n);
    return got < 0 ? -1 : got;
}

qint64 GzReader::readFull(char* buffer, qint64 count)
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

bool GzReader::seek(qint64 offset)
{
    if (!file_ || offset < 0)
        return false;
    return gzseek64(handle(file_), z_off64_t(offset), SEEK_SET) == z_off64_t(offset);
}

struct GzipEncoder::State {
    z_stream z{};
    QByteArray out;
    bool done = false;
};

GzipEncoder::GzipEncoder() : s_(new State)
{
    // windowBits 15 + 16: a gzip wrapper, as gzopen "w" writes.
    if (deflateInit2(&s_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw platform::Error(QStringLiteral("Out of memory"));
}

GzipEncoder::~GzipEncoder()
{
    deflateEnd(&s_->z);
    delete s_;
}

void GzipEncoder::run(int flush)
{
    constexpr qsizetype kChunk = 1 << 16;
    do {
        const qsizetype before = s_->out.size();
        s_->out.resize(before + kChunk);
        s_->z.next_out = reinterpret_cast<Bytef*>(s_->out.data() + before);
        s_->z.avail_out = uInt(kChunk);
        const int rc = deflate(&s_->z, flush);
        s_->out.resize(before + kChunk - qsizetype(s_->z.avail_out));
        if (rc == Z_STREAM_ERROR)
            throw platform::Error(QStringLiteral("Compression error"));
        if (rc == Z_STREAM_END)
            return;
    } while (s_->z.avail_out == 0 || s_->z.avail_in > 0);
}

void GzipEncoder::write(const char* data, qint64 size)
{
    if (s_->done)
        throw platform::Error(QStringLiteral("Compression error"));
    while (size > 0) {
        const qint64 n = std::min<qint64>(size, 1 << 30);
        s_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        s_->z.avail_in = uInt(n);
        run(Z_NO_FLUSH);
        data += n;
        size -= n;
    }
}

QByteArray GzipEncoder::finish()
{
    s_->z.next_in = nullptr;
    s_->z.avail_in = 0;
    run(Z_FINISH);
    s_->done = true;
    return std::move(s_->out);
}

QByteArray gzipCompress(const QByteArray& data)
{
    GzipEncoder e;
    e.write(data);
    return e.finish();
}

void writeGzipFileAtomically(const QString& path, const QByteArray& data, const QString& errorPattern)
{
    platform::writeFileAtomically(path, gzipCompress(data), errorPattern);
}
