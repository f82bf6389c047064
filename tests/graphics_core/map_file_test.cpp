// MAP preview reading, the palette reader and the files the tools write.
#include "graphics/core/gz_file.h"
#include "graphics/core/map_file.h"
#include "platform/core/error.h"
#include "support/graphics_fixtures.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Each test in the suite runs for plain and gzip files; write packs the plain bytes the way the
// parameter says.
class MapRead : public ::testing::TestWithParam<Packing> {
protected:
    QString write(const QString& name, const QByteArray& plain) { return writeGraphicsFile(dir.path(), name, plain, GetParam()); }
    TempDir dir;
};

// The expected colour at (x, y) is palette entry x + 2y, turned into a pixel by paletteColour from
// its three 6-bit components.
TEST_P(MapRead, EightBitMapDrawsItsOwnPalette)
{
    const QByteArray pal = testPalette();
    const MapPicture m = readMapPicture(write("a.map", map8(5, 3, 77, "tiles", pal)));
    ASSERT_EQ(m.status, MapPicture::Valid);
    ASSERT_TRUE(m.Cabecera);
    EXPECT_EQ(m.Cabecera->Ancho, 5);
    EXPECT_EQ(m.Cabecera->Alto, 3);
    EXPECT_EQ(m.Cabecera->Codigo, 77u);
    EXPECT_TRUE(m.Es8Bits);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m.palette.data()), kPaletteBlockSize), pal);
    ASSERT_EQ(m.pixels.size(), 15u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const Colour6 c = paletteEntry(pal, x + 2 * y);
            EXPECT_EQ(m.pixels[std::size_t(y * 5 + x)], paletteColour(c.r, c.g, c.b)) << x << "," << y;
        }
}

TEST_P(MapRead, SixteenBitMapStartsAtTopLeftAfterTheCount)
{
    const QByteArray pixels = QByteArray::fromHex("FFFF" "0000" "00F8" "E007" "1F00" "3412");
    // 62 bytes are the 48-byte header, the 2-byte count and six little-endian 16-bit words.
    const QByteArray file = map16(3, 2, 1, "m", pixels);
    ASSERT_EQ(file.size(), 62);
    const MapPicture m = readMapPicture(write("b.map", file));
    ASSERT_EQ(m.status, MapPicture::Valid);
    EXPECT_FALSE(m.Es8Bits);
    // The words read as 5-6-5 bits of red, green and blue widened by shifting: 0xF800 gives red 31
    // << 3 = 248, 0x07E0 green 63 << 2 = 252, so 0xFFFF gives 248, 252, 248.
    const std::vector<Rgb> expected = {rgb(248, 252, 248), rgb(0, 0, 0), rgb(248, 0, 0),
                                       rgb(0, 252, 0), rgb(0, 0, 248), pixel16Colour(0x1234)};
    EXPECT_EQ(m.pixels, expected);
}

TEST_P(MapRead, RefusedMaps)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool headerRead;
    };
    // 47 bytes are one short of the 48-byte header, so no header is read at all.
    QByteArray shortHeader = map8(2, 2).left(47);
    QByteArray upper = map8(2, 2);
    upper[0] = 'M';
    // The first three cases have a whole header, which is kept in Cabecera though the map is
    // refused.
    const Case cases[] = {{"version_byte_01", mapVersion1(2, 2), true},
                          {"capital_magic", upper, true},
                          {"fpg_file", threeMapFpg(true), true},
                          {"shorter_than_a_header", shortHeader, false},
                          {"empty", QByteArray(), false}};
    for (const Case& c : cases) {
        const MapPicture m = readMapPicture(write(QString("%1.map").arg(c.name), c.bytes));
        EXPECT_EQ(m.status, MapPicture::NotValid) << c.name;
        EXPECT_EQ(m.Cabecera.has_value(), c.headerRead) << c.name;
        EXPECT_TRUE(m.pixels.empty()) << c.name;
    }
}

TEST_P(MapRead, DataEndingEarlyRepeatsTheLastValue)
{
    // 8-bit 4x2 with only three pixel bytes: indexes 1, 2, 3, then 3 again.
    QByteArray file = map8(4, 2, 1, "x", testPalette(), QByteArray("\x01\x02\x03", 3));
    const MapPicture m8 = readMapPicture(write("c.map", file));
    ASSERT_EQ(m8.status, MapPicture::Valid);
    const QByteArray pal = testPalette();
    const Colour6 c3 = paletteEntry(pal, 3);
    // Pixel 2 holds index 3 from the data; pixels 3 to 7 repeat it.
    for (std::size_t i = 2; i < 8; ++i)
        EXPECT_EQ(m8.pixels[i], paletteColour(c3.r, c3.g, c3.b)) << i;

    // 16-bit 2x2 with one word and an odd byte.
    const MapPicture m16 = readMapPicture(write("d.map", map16(2, 2, 1, "x", QByteArray::fromHex("00F8AA"))));
    ASSERT_EQ(m16.status, MapPicture::Valid);
    // The one word 0x00F8 read little-endian is 0xF800, red 248; the odd byte AA forms no pixel,
    // so all four pixels repeat red.
    EXPECT_EQ(m16.pixels, std::vector<Rgb>(4, rgb(248, 0, 0)));

    // No pixel at all: the value 0.
    const MapPicture none = readMapPicture(write("e.map", map16(2, 1, 1, "x").left(50)));
    EXPECT_EQ(none.pixels, std::vector<Rgb>(2, rgb(0, 0, 0)));
}

TEST_P(MapRead, HugeHeaderIsAnErrorNotAnAllocation)
{
    const QString path = write("big.map", map8(65535, 65535, 1, "x", testPalette(), "x"));
    try {
        readMapPicture(path);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "El map es demasiado grande (65535 x 65535)");
    }
    // 8193 x 4096 is one column past the 8192 x 4096 the preview test accepts.
    EXPECT_THROW(readMapPicture(write("big16.map", map16(8193, 4096, 1, "x", "xx"))), platform::Error);
}

// The callback must be asked at most once and only for rows the data can reach; rows it gets
// beyond the data must stay untouched.
TEST_P(MapRead, PreviewAsksOnlyForTheRowsTheDataCanFill)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int maxRoomRows;    // plain files: exactly these; gzip files: at most deflate's ratio allows
        int rows;           // rows written
        Rgb rest;
    };
    // 150 bytes declaring 8192 x 4096: 50 pixels.
    QByteArray fifty;
    for (int i = 0; i < 50; ++i)
        fifty += QByteArray::fromHex(i == 49 ? "1F00" : "00F8");
    const Colour6 c3 = paletteEntry(testPalette(), 3);
    // short_8bit has 8192 + 5 index bytes, so the partly filled second row still counts and is
    // completed; whole is 30 x 20, so its last value is word 599.
    const Case cases[] = {
        {"short_16bit", map16(8192, 4096, 1, "x", fifty), 1, 1, rgb(0, 0, 248)},
        {"short_8bit", map8(8192, 4096, 1, "x", testPalette(), QByteArray(8192 + 5, '\x03')), 2, 2,
         paletteColour(c3.r, c3.g, c3.b)},
        {"whole", map16(30, 20), 20, 20, pixel16Colour(std::uint16_t(0x1234 + 97 * 599))},
        {"no_pixels", map16(100, 100).left(50), 0, 0, rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb rest = c.rest;
        int asked = -1;
        std::vector<Rgb> room;
        constexpr Rgb kUntouched = 0x12345678u;
        const QString path = write(QString("%1.map").arg(c.name), c.bytes);
        const MapPicture m = readMapPreview(path, [&](int width, int rows) {
            EXPECT_EQ(asked, -1) << "asked twice";
            asked = rows;
            room.assign(std::size_t(width) * std::size_t(rows), kUntouched);
            return PixelRows{room.data(), width};
        });
        ASSERT_EQ(m.status, MapPicture::Valid);
        EXPECT_TRUE(m.pixels.empty());
        if (GetParam() == Packing::Plain) {
            EXPECT_EQ(asked, c.maxRoomRows == 0 ? -1 : c.maxRoomRows);
        } else {
            // Byte 2 of the magic is 'p' only for the 8-bit kind, which holds one byte a pixel
            // against two.
            const int bpp = c.bytes[2] == 'p' ? 1 : 2;
            EXPECT_GE(asked, c.rows);
            // A byte of deflate data inflates to at most about 1032 bytes, so a gzip file's size
            // bounds the pixels it can hold and thus the rows asked.
            EXPECT_LE(qint64(asked - 1) * m.Cabecera->Ancho, QFile(path).size() * 1032 / bpp);
        }
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.rest, rest);
        const std::size_t width = m.Cabecera->Ancho;
        for (std::size_t i = 0; i < room.size(); ++i) {
            if (i < std::size_t(c.rows) * width)
                ASSERT_NE(room[i], kUntouched) << i;
            else
                ASSERT_EQ(room[i], kUntouched) << "a row after the data was written: " << i / width;
        }
        // The whole picture agrees: the rows, then the last value.
        if (qint64(width) * m.Cabecera->Alto > 1 << 20)
            continue;
        const MapPicture whole = readMapPicture(path);
        ASSERT_EQ(whole.pixels.size(), width * m.Cabecera->Alto);
        EXPECT_TRUE(std::equal(room.begin(), room.begin() + std::ptrdiff_t(c.rows * width), whole.pixels.begin()));
        EXPECT_EQ(whole.pixels.back(), rest);
    }
}

INSTANTIATE_TEST_SUITE_P(Packings, MapRead, ::testing::Values(Packing::Plain, Packing::Gzip),
                         [](const auto& info) { return std::string(packingName(info.param)); });

// The gzip stream holds a 10 x 10 map followed by 1 MiB of zeros, and a byte of its trailer check
// is flipped.
TEST(MapReadLimits, ReadsNoMoreThanTheMapNeeds)
{
    // A gzip MAP followed by a megabyte whose stream trailer is damaged: reading the whole stream
    // would fail; the preview stops after the last pixel.
    QByteArray gz = gzipped(map8(10, 10) + QByteArray(1 << 20, '\0'));
    gz[gz.size() - 8] = char(gz[gz.size() - 8] ^ 0xFF);
    TempDir dir;
    const QString path = dir.write("bomb.map", gz);
    {
        GzReader r(path);
        QByteArray all(2 << 20, '\0');
        // Reading the whole stream reaches the damaged trailer and fails, so the valid result
        // below shows the picture reader stops after the map's own bytes.
        EXPECT_EQ(r.readFull(all.data(), all.size()), -1);
    }
    EXPECT_EQ(readMapPicture(path).status, MapPicture::Valid);
}

TEST(MapReadLimits, MissingFileRaises)
{
    TempDir dir;
    EXPECT_THROW(readMapPicture(dir.file("none.map")), platform::Error);
}

class PaletteRead : public ::testing::TestWithParam<Packing> {
protected:
    TempDir dir;
};

// Only 8-bit MAP and FPG files give their 768 colour bytes; 16-bit files, a PAL file read as "fpg"
// and two bytes give none, and a missing file gives none instead of throwing.
TEST_P(PaletteRead, EightBitKindsGiveTheirColoursOthersNothing)
{
    const QByteArray pal = testPalette();
    const QByteArray colours = pal.left(kPaletteColoursSize);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* tipo;
        bool accepted;
    };
    const Case cases[] = {{"map8", map8(2, 2, 1, "x", pal), "map", true},
                          {"fpg8", threeMapFpg(true), "fpg", true},
                          {"map16", map16(2, 2), "map", false},
                          {"fpg16", threeMapFpg(false), "fpg", false},
                          {"pal", palFile(pal), "fpg", false},
                          {"two_bytes", QByteArray("ma"), "map", false}};
    for (const Case& c : cases) {
        const QString path = writeGraphicsFile(dir.path(), c.name, c.bytes, GetParam());
        const auto got = readPaletteColours(path, QString::fromLatin1(c.tipo));
        ASSERT_EQ(got.has_value(), c.accepted) << c.name;
        if (got) {
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got->data()), kPaletteColoursSize), colours) << c.name;
        }
    }
    EXPECT_FALSE(readPaletteColours(dir.file("missing.map"), "map"));
}

TEST_P(PaletteRead, OffsetFollowsTheKindAndShortDataRepeatsTheLastColour)
{
    // "fpg" reads from 8: a MAP read as "fpg" gives its header bytes as colours.
    const QByteArray file = map8(2, 2, 1, "x");
    const QString path = writeGraphicsFile(dir.path(), "m.map", file, GetParam());
    const auto asFpg = readPaletteColours(path, "fpg");
    ASSERT_TRUE(asFpg);
    // Any kind other than "fpg" and "map" reads from offset 0, so the first 48 bytes equal the
    // file's.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(asFpg->data()), 40), file.mid(8, 40));
    const auto other = readPaletteColours(path, "xyz");
    ASSERT_TRUE(other);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(other->data()), 48), file.left(48));

    // An 8-bit FPG cut after two and a half colours.
    const QString cut = writeGraphicsFile(dir.path(), "cut.fpg", emptyFpg(true).left(8 + 7), GetParam());
    const auto short_ = readPaletteColours(cut, "fpg");
    ASSERT_TRUE(short_);
    const Colour6 c1 = paletteEntry(testPalette(), 1);
    for (int i = 1; i < 256; ++i) {
        EXPECT_EQ((*short_)[3 * i], c1.r) << i;
        EXPECT_EQ((*short_)[3 * i + 1], c1.g) << i;
        EXPECT_EQ((*short_)[3 * i + 2], c1.b) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Packings, PaletteRead, ::testing::Values(Packing::Plain, Packing::Gzip),
                         [](const auto& info) { return std::string(packingName(info.param)); });

TEST(WrittenFiles, PalFileIsPlain1352BytesEndingInTheRangeBlock)
{
    // The block is zero-initialised and only the colours are copied, so the 576 bytes after them
    // stay zero.
    PaletteBlock block{};
    const QByteArray pal = testPalette();
    for (int i = 0; i < kPaletteColoursSize; ++i)
        block[std::size_t(i)] = std::uint8_t(pal[i]);
    TempDir dir;
    const QString path = dir.file("p.pal");
    writePalFile(path, block);
    const QByteArray bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 1352);
    EXPECT_EQ(bytes.left(8), QByteArray("pal\x1A\x0D\x0A\x00\x00", 8));
    EXPECT_EQ(bytes.mid(8, 768), pal.left(768));
    // 8 magic bytes, 768 colour bytes and a 576-byte range block make the 1352 bytes.
    EXPECT_EQ(bytes.right(576), QByteArray(576, '\0'));
}

TEST(WrittenFiles, PalWriteRefusedKeepsTheOldFile)
{
    TempDir dir;
    const QString path = dir.write("p.pal", "old");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    // The file is made read-only so writing fails; the throw must leave the old contents in place.
    EXPECT_THROW(writePalFile(path, PaletteBlock{}), platform::Error);
    EXPECT_EQ(readFile(path), "old");
}

TEST(WrittenFiles, GzipFilesReadBackThroughTheReader)
{
    TempDir dir;
    struct Case {
        const char* name;
        QByteArray plain;
        qsizetype size;
    };
    TInfo_Map e8;
    e8.Cabecera = TCabecera_Map::decode(map8(10, 10).constData());
    e8.Es8Bits = 1;
    TInfo_Map e16 = e8;
    e16.Es8Bits = 0;
    // A new 16-bit FPG is only the 8-byte magic and an 8-bit one adds the 1344-byte palette block;
    // a 16-bit map head is 48 header bytes and a 2-byte count, and the 8-bit one puts the
    // 1344-byte block between them for 1394.
    const Case cases[] = {{"new_fpg16", newFpgBytes(false, Paleta), 8},
                          {"new_fpg8", newFpgBytes(true, Paleta), 1352},
                          {"map_head16", extractedMapHead(e16, Paleta), 50},
                          {"map_head8", extractedMapHead(e8, Paleta), 1394}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.plain.size(), c.size) << c.name;
        const QString path = dir.file(c.name);
        writeGzipFileAtomically(path, c.plain);
        const QByteArray disk = readFile(path);
        ASSERT_GE(disk.size(), 2);
        // 1F 8B are the gzip magic bytes, so the file on disk is compressed.
        EXPECT_EQ(disk.left(2), QByteArray("\x1F\x8B")) << c.name;
        GzReader r(path);
        // The buffer is 10 bytes longer than the plain data, so readFull returning the plain size
        // shows nothing follows the written bytes.
        QByteArray back(c.plain.size() + 10, '\0');
        EXPECT_EQ(r.readFull(back.data(), back.size()), c.plain.size()) << c.name;
        EXPECT_EQ(back.left(c.plain.size()), c.plain) << c.name;
    }
}

} // namespace
