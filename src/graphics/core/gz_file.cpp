/*
 * Reads plain or gzip data through one mode machine, and writes gzip through zlib's deflate.
 * GzReader::State holds the device, an input buffer that the z_stream reads from, and a mode. Look
 * inspects the next two bytes and picks Inflate for a gzip member, Copy for plain data, or End.
 * read() drives the modes until the request is met. seek() either moves the device directly (plain
 * data on a random-access device) or rewinds and reads forward. GzipEncoder::run() drains deflate
 * into 64 KiB chunks that go to a sink or grow one buffer; write() may be called any number of
 * times before finish().
 */
#include "graphics/core/gz_file.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <climits>
#include <cstring>
#include <zlib.h>

namespace {
// Size of the input buffer. The device and byte constructors shrink it for smaller data.
constexpr qint64 kInputBlock = 1 << 16;
} // namespace

struct GzReader::State {
    enum class Mode { Look, Copy, Inflate, End, Failed };

    std::unique_ptr<QIODevice> owned;
    QIODevice* device = nullptr;
    qint64 origin = 0;            // where the data starts on the device
    // Holds the bytes that are read but not yet classified or inflated; z.next_in and z.avail_in
    // mark its unread part. Copy mode drains it before it reads the device directly.
    QByteArray input = QByteArray(kInputBlock, Qt::Uninitialized);
    z_stream z{};
    // Set once inflateInit2 succeeded. Later members reuse the stream through inflateReset, and
    // only then does the destructor call inflateEnd.
    bool zReady = false;
    Mode mode = Mode::Look;
    bool afterMember = false;     // a gzip member has ended: what follows is another one or ignored
    // Set when a device read returned 0. fill() then reads no more, and an inflate stall with no
    // input left means the data was cut short.
    bool deviceEnded = false;
    qint64 pos = 0;               // offset of the next byte delivered
    int openError = 0;            // why the named file could not be opened

    ~State()
    {
        if (zReady)
            inflateEnd(&z);
    }

    // Moves the unread input to the front and reads more behind it; false on a device error.
    bool fill()
    {
        if (deviceEnded)
            return true;
        const qint64 have = z.avail_in;
        // The unread tail goes to the front so the whole room behind it is free. For example, with
        // 10 bytes left in a 65536-byte buffer, those 10 move to the start and up to 65526 new
        // bytes follow.
        if (have > 0 && z.next_in != reinterpret_cast<Bytef*>(input.data()))
            std::memmove(input.data(), z.next_in, size_t(have));
        const qint64 n = device->read(input.data() + have, input.size() - have);
        if (n < 0)
            return false;
        if (n == 0)
            deviceEnded = true;
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = uInt(have + std::max<qint64>(n, 0));
        return true;
    }

    // Decides what the data at the input holds: a gzip member, plain data, or (after a member)
    // nothing more.
    bool look()
    {
        // Two bytes are needed to test the magic. A device that ends sooner leaves 0 or 1 bytes,
        // which cannot be gzip.
        while (z.avail_in < 2 && !deviceEnded)
            if (!fill())
                return false;
        const bool magic = z.avail_in >= 2 && z.next_in[0] == 0x1F && z.next_in[1] == 0x8B;
        if (magic) {
            if (!zReady) {
                // windowBits 15 + 16 accepts only a gzip wrapper. After a member, the same stream
                // is reset instead of set up again.
                if (inflateInit2(&z, 15 + 16) != Z_OK)
                    return false;
                zReady = true;
            } else if (inflateReset(&z) != Z_OK) {
                return false;
            }
            mode = Mode::Inflate;
        } else if (!afterMember && z.avail_in > 0) {
            // A single non-magic byte is still plain data. After a member, bytes that start no new
            // member are dropped, and empty data ends at once.
            mode = Mode::Copy;
        } else {
            mode = Mode::End;
        }
        return true;
    }

    // Runs the modes until count bytes are delivered or the data ends. The mode may change several
    // times in one call; at a member boundary, for example, it goes Inflate, Look, then Inflate or
    // End. Failed is sticky: every later read returns -1.
    qint64 read(char* buffer, qint64 count)
    {
        qint64 got = 0;
        while (got < count) {
            switch (mode) {
            case Mode::Failed:
                return -1;
            case Mode::End:
                // pos counts only delivered bytes, so each exit that returns a count adds to it.
                pos += got;
                return got;
            case Mode::Look:
                if (!look()) {
                    mode = Mode::Failed;
                    return -1;
                }
                break;
            case Mode::Copy: {
                qint64 n;
                // Input buffered by look() is handed out first; after that the device is read
                // straight into the caller's buffer.
                if (z.avail_in > 0) {
                    n = std::min<qint64>(count - got, z.avail_in);
                    std::memcpy(buffer + got, z.next_in, size_t(n));
                    z.next_in += n;
                    z.avail_in -= uInt(n);
                } else {
                    n = device->read(buffer + got, count - got);
                    if (n < 0) {
                        mode = Mode::Failed;
                        return -1;
                    }
                    if (n == 0)
                        mode = Mode::End;
                }
                got += n;
                break;
            }
            case Mode::Inflate: {
                // At the end of the input inflate may still hold output; it runs until it makes
                // no progress.
                if (z.avail_in == 0 && !fill()) {
                    mode = Mode::Failed;
                    return -1;
                }
                // avail_out is a uInt, so one inflate call gets at most UINT_MAX bytes of room and
                // the loop asks again for the rest.
                const qint64 room = std::min<qint64>(count - got, UINT_MAX);
                z.next_out = reinterpret_cast<Bytef*>(buffer + got);
                z.avail_out = uInt(room);
                const int rc = inflate(&z, Z_NO_FLUSH);
                got += room - qint64(z.avail_out);
                // A member ended; Look decides whether another one follows.
                if (rc == Z_STREAM_END) {
                    afterMember = true;
                    mode = Mode::Look;
                } else if (rc == Z_BUF_ERROR) {
                    // No progress: more input is needed; when the device has ended, the data was
                    // cut short and ends here.
                    if (deviceEnded) {
                        mode = Mode::End;
                    } else if (!fill()) {
                        mode = Mode::Failed;
                        return -1;
                    }
                } else if (rc != Z_OK) {
                    // Damaged data or any other zlib failure, such as Z_DATA_ERROR or Z_NEED_DICT,
                    // fails the reader for good.
                    mode = Mode::Failed;
                    return -1;
                }
                break;
            }
            }
        }
        pos += got;
        return got;
    }

    // Back to the start of the data.
    bool rewind()
    {
        // Only a random-access device can go back. The next read looks at the first bytes again,
        // and look() then resets the existing inflate stream.
        if (device->isSequential() || !device->seek(origin))
            return false;
        z.next_in = nullptr;
        z.avail_in = 0;
        mode = Mode::Look;
        afterMember = false;
        deviceEnded = false;
        pos = 0;
        return true;
    }

    bool seek(qint64 offset)
    {
        if (mode == Mode::Failed || offset < 0)
            return false;
        // The mode decides how to move, so a reader that has not read yet looks at the data first.
        if (mode == Mode::Look && !look()) {
            mode = Mode::Failed;
            return false;
        }
        if (mode == Mode::Copy && !device->isSequential()) {
            // Plain data: straight to the offset (past the end: nothing more to read).
            const qint64 end = device->size();
            const bool past = origin + offset >= end;
            if (!device->seek(past ? end : origin + offset))
                return false;
            // Buffered input belongs to the old position and is dropped.
            z.avail_in = 0;
            deviceEnded = false;
            if (past)
                mode = Mode::End;
            pos = offset;
            return true;
        }
        // For compressed data or a sequential device, going back starts over from the origin, and
        // going forward reads and discards. For example, from pos 0 to 40000 it reads 16384, 16384
        // and then 7232 bytes.
        if (offset < pos && !rewind())
            return false;
        char skip[16384];
        while (pos < offset) {
            const qint64 n = read(skip, std::min<qint64>(offset - pos, sizeof skip));
            if (n < 0)
                return false;
            if (n == 0)
                return true;   // past the end: nothing more to read
        }
        return true;
    }
};

GzReader::GzReader(const QString& path) : s_(std::make_unique<State>())
{
    auto file = std::make_unique<QFile>();
    s_->openError = platform::openRegularFile(*file, path, QIODevice::Unbuffered);
    // On failure the device stays null, so isOpen() is false and read() and seek() fail.
    if (s_->openError == 0) {
        s_->device = file.get();
        s_->owned = std::move(file);
    }
}

GzReader::GzReader(QIODevice* device) : s_(std::make_unique<State>())
{
    if (device && device->isOpen() && device->isReadable()) {
        s_->device = device;
        if (!device->isSequential()) {
            // A device that cannot seek to 0 is read from its current position, which becomes the
            // origin rewind() returns to.
            s_->origin = device->seek(0) ? 0 : device->pos();
            // Small data needs no large input buffer.
            s_->input.resize(std::clamp<qint64>(device->size() - s_->origin, 16, kInputBlock));
        }
    }
}

GzReader::GzReader(const QByteArray& bytes) : s_(std::make_unique<State>())
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    if (buffer->open(QIODevice::ReadOnly)) {
        s_->device = buffer.get();
        s_->owned = std::move(buffer);
        // The buffer is the data's size, clamped between 16 bytes and 64 KiB. For example, 1000
        // bytes get a 1000-byte buffer and 5 bytes get 16.
        s_->input.resize(std::clamp<qint64>(bytes.size(), 16, kInputBlock));
    }
}

GzReader::~GzReader() = default;

bool GzReader::isOpen() const { return s_->device != nullptr; }

int GzReader::openError() const { return s_->openError; }

bool GzReader::looksCompressed(const QString& path)
{
    QFile f;
    return platform::openRegularFile(f, path, QIODevice::Unbuffered) == 0 && looksCompressed(f);
}

bool GzReader::looksCompressed(QIODevice& device)
{
    const qint64 at = device.pos();
    // Only a random-access device away from its start is moved. A sequential one is tested where
    // it stands, and peek() consumes nothing.
    const bool moved = !device.isSequential() && at != 0;
    if (moved && !device.seek(0))
        return false;
    const QByteArray magic = device.peek(2);
    if (moved)
        device.seek(at);
    return magic.size() == 2 && magic[0] == '\x1F' && magic[1] == '\x8B';
}

qint64 GzReader::read(char* buffer, qint64 count)
{
    if (!s_->device || count < 0)
        return -1;
    return s_->read(buffer, count);
}

qint64 GzReader::readFull(char* buffer, qint64 count)
{
    return readFully(buffer, count, [this](char* at, qint64 n) { return read(at, n); });
}

bool GzReader::seek(qint64 offset)
{
    return s_->device && s_->seek(offset);
}

struct GzipEncoder::State {
    z_stream z{};
    // Compressed output when there is no sink; with a sink, one reused 64 KiB chunk.
    QByteArray out;
    ByteSink sink;
    // Set by finish(); write() afterwards throws.
    bool done = false;
};

GzipEncoder::GzipEncoder() : GzipEncoder(ByteSink()) {}

GzipEncoder::GzipEncoder(ByteSink sink) : s_(new State)
{
    s_->sink = std::move(sink);
    // windowBits 15 + 16: a gzip wrapper, as gzopen "w" writes.
    if (deflateInit2(&s_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        // The constructor throws, so the destructor never runs and the state is freed here.
        delete s_;
        throw platform::Error(QStringLiteral("Out of memory"));
    }
}

GzipEncoder::~GzipEncoder()
{
    deflateEnd(&s_->z);
    delete s_;
}

void GzipEncoder::run(int flush)
{
    constexpr qsizetype kChunk = 1 << 16;
    // The loop goes on while deflate filled the whole chunk (more output may be waiting) or input
    // is left.
    do {
        // With a sink the one chunk is reused: what deflate made goes to the sink at once.
        const qsizetype before = s_->sink ? 0 : s_->out.size();
        s_->out.resize(before + kChunk);
        s_->z.next_out = reinterpret_cast<Bytef*>(s_->out.data() + before);
        s_->z.avail_out = uInt(kChunk);
        const int rc = deflate(&s_->z, flush);
        const qsizetype made = kChunk - qsizetype(s_->z.avail_out);
        if (s_->sink) {
            if (made > 0)
                s_->sink(s_->out.constData(), made);
        } else {
            // Trims the unused part of the chunk, so out holds only compressed bytes.
            s_->out.resize(before + made);
        }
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
        // avail_in is a uInt, so input goes to deflate in pieces of at most 2^30 bytes. For
        // example, 3 GiB takes three calls of run().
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
    // With no input left, Z_FINISH flushes what deflate holds and writes the gzip trailer.
    s_->z.next_in = nullptr;
    s_->z.avail_in = 0;
    run(Z_FINISH);
    s_->done = true;
    if (s_->sink)
        return {};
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
    // The whole compressed file is built in memory before the atomic write.
    platform::writeFileAtomically(path, gzipCompress(data), errorPattern);
}
