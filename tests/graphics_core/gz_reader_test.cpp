// The graphics reader over a device or bytes in memory delivers what zlib's own gzip reader
// delivers from the same bytes in a file: plain data, gzip members one after the other, bytes
// after a member ignored, data cut short, damaged data; and seeks back and forth.
#include "graphics/core/gz_file.h"
#include "support/graphics_fixtures.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace testsupport;

struct Outcome {
    QByteArray data;
    bool failed = false;
    // Data that fails may fail after more or fewer bytes than zlib delivers (zlib inflates ahead
    // into a buffer of its own): both fail, and one's bytes begin the other's.
    bool operator==(const Outcome& o) const
    {
        if (failed || o.failed)
            return failed == o.failed && (data.startsWith(o.data) || o.data.startsWith(data));
        return data == o.data;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << o.data.size() << " bytes" << (o.failed ? ", failed" : "");
}

// What zlib's gzread gives, block by block, until the end or an error.
Outcome zlibReads(const QString& path, int block)
{
    Outcome o;
    gzFile f = gzopen(QFile::encodeName(path).constData(), "rb");
    QByteArray buf(block, '\0');
    for (;;) {
        const int n = gzread(f, buf.data(), unsigned(block));
        if (n < 0) {
            o.failed = true;
            break;
        }
        if (n == 0)
            break;
        o.data += buf.left(n);
    }
    gzclose(f);
    return o;
}

Outcome ourReads(GzReader& r, int block)
{
    Outcome o;
    QByteArray buf(block, '\0');
    for (;;) {
        const qint64 n = r.read(buf.data(), block);
        if (n < 0) {
            o.failed = true;
            break;
        }
        if (n == 0)
            break;
        o.data += buf.left(n);
    }
    return o;
}

QByteArray text(int n)
{
    QByteArray t;
    for (int i = 0; i < n; ++i)
        t += char('a' + (i * 7 + i / 13) % 26);
    return t;
}

TEST(GzReader, ReadsAsZlibDoesFromAPathADeviceAndBytes)
{
    const QByteArray one = gzipped(text(70000));
    const QByteArray two = gzipped("second member");
    QByteArray damaged = one;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    QByteArray badCheck = one;
    badCheck[badCheck.size() - 6] = char(badCheck[badCheck.size() - 6] ^ 1);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte 1F", QByteArray("\x1F", 1)},
        {"plain", text(100000)},
        {"plain starting 1F", QByteArray("\x1F\x00zz", 4)},
        {"one member", one},
        {"two members", one + two},
        {"member and garbage", one + "tail"},
        {"member and a lone 1F", one + QByteArray("\x1F", 1)},
        {"cut in the stream", one.left(one.size() / 3)},
        {"cut in the trailer", one.chopped(3)},
        {"cut in the header", one.left(5)},
        {"damaged stream", damaged},
        {"wrong check", badCheck},
    };
    TempDir dir;
    for (const auto& c : cases) {
        QFile f(dir.file(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        for (int block : {1, 7, 16384, 1 << 20}) {
            const Outcome expected = zlibReads(f.fileName(), block);
            GzReader path(f.fileName());
            EXPECT_EQ(ourReads(path, block), expected) << c.name << " " << block;
            GzReader bytes(c.bytes);
            EXPECT_EQ(ourReads(bytes, block), expected) << c.name << " " << block;
            QBuffer device;
            device.setData(c.bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            GzReader fromDevice(&device);
            EXPECT_EQ(ourReads(fromDevice, block), expected) << c.name << " " << block;
        }
    }
}

TEST(GzReader, SeeksForwardBackAndPastTheEnd)
{
    const QByteArray data = text(200000);
    for (const QByteArray& bytes : {data, gzipped(data), gzipped(data.left(50000)) + gzipped(data.mid(50000))}) {
        GzReader r(bytes);
        char buf[16];
        for (qint64 at : {qint64(150000), qint64(10), qint64(0), qint64(199990), qint64(49995), qint64(120000)}) {
            ASSERT_TRUE(r.seek(at)) << at;
            ASSERT_EQ(r.readFull(buf, 10), 10) << at;
            EXPECT_EQ(QByteArray(buf, 10), data.mid(at, 10)) << at;
        }
        EXPECT_TRUE(r.seek(data.size() + 5));
        EXPECT_EQ(r.read(buf, 10), 0);
        ASSERT_TRUE(r.seek(3));
        EXPECT_EQ(r.readFull(buf, 4), 4);
        EXPECT_EQ(QByteArray(buf, 4), data.mid(3, 4));
    }
}

TEST(GzReader, ADeviceThatCannotBeReadIsNotOpen)
{
    QBuffer closed;
    EXPECT_FALSE(GzReader(&closed).isOpen());
    TempDir dir;
    EXPECT_FALSE(GzReader(dir.file("missing")).isOpen());
    char c;
    EXPECT_EQ(GzReader(dir.file("missing")).read(&c, 1), -1);
}

} // namespace
