/*
 * Builds MAP, PAL and FPG file images byte by byte, little-endian. Every file starts with an
 * 8-byte magic: three letters, 1A 0D 0A 00, and a version byte. A MAP has a 48-byte header, then
 * the palette (8-bit only), a zero 16-bit word and the pixels. An FPG has its magic, the palette
 * for 8-bit, and then each map as a 64-byte header followed by its pixels. writeGraphicsFile
 * stores the result plain or gzip-packed.
 */
#include "support/graphics_fixtures.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zlib.h>

namespace testsupport {

namespace {

void putU16(QByteArray& out, std::uint16_t v)
{
    // Low byte first: 0x1234 is stored as 34 12.
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putU32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray magic(const char* letters, char version = 0)
{
    QByteArray m(letters, 3);
    // The length is given explicitly because the literal holds a NUL that would otherwise end it.
    m += QByteArray("\x1A\x0D\x0A\x00", 4);
    m += version;
    return m;
}

} // namespace

const char* packingName(Packing p) { return p == Packing::Plain ? "plain" : "gzip"; }

QByteArray gzipped(const QByteArray& plain)
{
    // A gzip wrapper (window bits 15 + 16) at the default level, as gzopen "wb" writes.
    z_stream z{};
    // Window bits 15 + 16 select the gzip header and trailer instead of the zlib wrapper, with
    // memory level 8.
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The output buffer is sized from deflateBound plus 32 spare bytes, so a single Z_FINISH call
    // is expected to end the stream.
    QByteArray out(qsizetype(deflateBound(&z, uLong(plain.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Shrinks the buffer to the bytes deflate actually wrote.
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray packed(const QByteArray& plain, Packing p) { return p == Packing::Plain ? plain : gzipped(plain); }

QString writeGraphicsFile(const QString& folder, const QString& name, const QByteArray& plain, Packing p)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    const QByteArray bytes = packed(plain, p);
    EXPECT_EQ(f.write(bytes), bytes.size());
    // f closes in its destructor before the caller gets the path, so the file is complete by then.
    return path;
}

QByteArray testPalette()
{
    QByteArray p;
    for (int i = 0; i < 256; ++i) {
        // Every component stays within 0..63. For example, i = 70 gives (6, 18, 57).
        p += char(i % 64);
        p += char((3 * i) % 64);
        p += char(63 - i % 64);
    }
    // 256 colours times 3 bytes is 768; adding 576 bytes gives the 1344-byte block.
    p += QByteArray(576, char(0xA5));
    return p;
}

Colour6 paletteEntry(const QByteArray& palette, int i)
{
    return {std::uint8_t(palette[3 * i]), std::uint8_t(palette[3 * i + 1]), std::uint8_t(palette[3 * i + 2])};
}

QByteArray field(const QByteArray& text, int width)
{
    QByteArray f = text.left(width);
    // Longer text is cut to width, leaving no padding. "tres.map" in 12 bytes gets 4 NUL bytes.
    f += QByteArray(width - f.size(), '\0');
    return f;
}

QByteArray pattern8(int w, int h)
{
    QByteArray p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p += char((x + 2 * y) % 256);
    return p;
}

QByteArray pattern16(int w, int h)
{
    QByteArray p;
    for (int i = 0; i < w * h; ++i)
        putU16(p, std::uint16_t(0x1234 + 97 * i));
    return p;
}

namespace {

QByteArray mapHeader(const QByteArray& m, std::uint16_t w, std::uint16_t h, std::uint32_t code,
                     const QByteArray& desc)
{
    QByteArray out = m;
    putU16(out, w);
    putU16(out, h);
    putU32(out, code);
    // Magic 8, width 2, height 2, code 4 and description 32 give a 48-byte header.
    out += field(desc, 32);
    return out;
}

} // namespace

QByteArray map8(std::uint16_t w, std::uint16_t h, std::uint32_t code, const QByteArray& desc,
                const QByteArray& palette, const QByteArray& pixels)
{
    QByteArray out = mapHeader(magic("map"), w, h, code, desc) + palette;
    putU16(out, 0);
    return out + (pixels.isEmpty() ? pattern8(w, h) : pixels);
}

QByteArray map16(std::uint16_t w, std::uint16_t h, std::uint32_t code, const QByteArray& desc,
                 const QByteArray& pixels)
{
    QByteArray out = mapHeader(magic("m16"), w, h, code, desc);
    putU16(out, 0);
    return out + (pixels.isEmpty() ? pattern16(w, h) : pixels);
}

QByteArray mapVersion1(std::uint16_t w, std::uint16_t h)
{
    QByteArray m = map8(w, h);
    // Byte 7 is the magic's version byte.
    m[7] = 1;
    return m;
}

QByteArray palFile(const QByteArray& palette) { return magic("pal") + palette; }

QByteArray fpgHeader(const FpgMap& m)
{
    // Code 4, length 4, description 32, file name 12, then width, height and a zero word of 4
    // each: 64 bytes.
    QByteArray out;
    putU32(out, m.code);
    // Computed in 32-bit unsigned arithmetic from w * h alone, with no factor for 16-bit pixels.
    putU32(out, 64 + m.w * m.h);   // block length, never read
    out += field(m.desc, 32);
    out += field(m.fileName, 12);
    putU32(out, m.w);
    putU32(out, m.h);
    putU32(out, 0);
    return out;
}

QByteArray fpg(bool es8, const std::vector<FpgMap>& maps, const QByteArray& palette)
{
    // Only 8-bit FPGs carry a palette after the magic.
    QByteArray out = es8 ? magic("fpg") + palette : magic("f16");
    for (const FpgMap& m : maps) {
        out += fpgHeader(m);
        if (!m.pixels.isEmpty())
            out += m.pixels;
        else
            out += es8 ? pattern8(int(m.w), int(m.h)) : pattern16(int(m.w), int(m.h));
    }
    return out;
}

QByteArray emptyFpg(bool es8) { return fpg(es8, {}); }

std::vector<FpgMap> threeMaps()
{
    // As 8-bit, these carry 100, 6 and 35 pixel bytes.
    return {FpgMap{1, "uno", "uno.map", 10, 10, {}}, FpgMap{2, "dos", "dos.map", 3, 2, {}},
            FpgMap{3, "tres", "tres.map", 7, 5, {}}};
}

QByteArray threeMapFpg(bool es8) { return fpg(es8, threeMaps()); }

QByteArray withTrailingZeros(const QByteArray& bytes, int n) { return bytes + QByteArray(n, '\0'); }

QByteArray wrapAroundFpg(bool es8)
{
    // 8-bit: 64 x 67108863 = 2^32 - 64; 16-bit: 32 x 67108863 x 2 = 2^32 - 64.
    FpgMap wrap{9, "vuelta", "vuelta.map", es8 ? 64u : 32u, 67108863u, QByteArray(100, 'x')};
    // A normal 4x4 first map, so a reader reaches the second header only after parsing one map.
    QByteArray out = fpg(es8, {FpgMap{1, "uno", "uno.map", 4, 4, {}}});
    out += fpgHeader(wrap);
    // Only 100 pixel bytes follow a header that declares far more, so the file ends long before
    // the declared size.
    out += wrap.pixels;
    return out;
}

std::vector<QByteArray> truncatedPrefixes(const QByteArray& bytes)
{
    std::vector<QByteArray> out;
    for (qsizetype n = 0; n < bytes.size(); ++n)
        out.push_back(bytes.left(n));
    return out;
}

} // namespace testsupport
