// Record layouts, colour conversions and the small text and size helpers.
#include "graphics/core/formats.h"
#include "platform/core/error.h"
#include "support/graphics_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace testsupport;

// Each field holds distinct byte values, so a field read at the wrong offset or in the wrong byte
// order fails. Encode must give back exactly the header bytes that decode read.
TEST(GraphicsRecords, MapHeaderFieldsAtTheirOffsets)
{
    const QByteArray bytes = map16(0x0102, 0x0304, 0xA1B2C3D4u, "nave");
    const TCabecera_Map h = TCabecera_Map::decode(bytes.constData());
    EXPECT_EQ(h.Firma, kFirmaMap16);
    EXPECT_EQ(h.Ancho, 0x0102);
    EXPECT_EQ(h.Alto, 0x0304);
    EXPECT_EQ(h.Codigo, 0xA1B2C3D4u);
    EXPECT_EQ(QByteArray(h.Descripcion.data(), 32), field("nave", 32));
    EXPECT_EQ(h.encode(), bytes.left(kMapHeaderSize));
}

TEST(GraphicsRecords, FpgMapHeaderFieldsAtTheirOffsets)
{
    // The all-ones code and the widths with distinct bytes test the whole of each 32-bit field.
    // The record must be exactly kFpgMapHeaderSize bytes long and must re-encode to the fixture's
    // bytes.
    const FpgMap m{0xFFFFFFFFu, "Heroe", "heroe.map", 0x00010203u, 0x7F000001u, {}};
    const QByteArray bytes = fpgHeader(m);
    ASSERT_EQ(bytes.size(), kFpgMapHeaderSize);
    const TCabecera_Fpg_Map h = TCabecera_Fpg_Map::decode(bytes.constData());
    EXPECT_EQ(h.Codigo, 0xFFFFFFFFu);
    EXPECT_EQ(h.Longitud, 64 + m.w * m.h);
    EXPECT_EQ(QByteArray(h.Descripcion.data(), 32), field("Heroe", 32));
    EXPECT_EQ(QByteArray(h.Nombre_Archivo.data(), 12), field("heroe.map", 12));
    EXPECT_EQ(h.Ancho, 0x00010203u);
    EXPECT_EQ(h.Alto, 0x7F000001u);
    EXPECT_EQ(h.Num_Puntos, 0u);
    EXPECT_EQ(h.encode(), bytes);
}

TEST(GraphicsRecords, Magics)
{
    // The lengths are passed because each signature ends in zero bytes, where a plain string
    // literal would stop.
    EXPECT_EQ(signatureBytes(kFirmaMap), QByteArray("map\x1A\x0D\x0A\x00\x00", 8));
    EXPECT_EQ(signatureBytes(kFirmaMap16), QByteArray("m16\x1A\x0D\x0A\x00\x00", 8));
    EXPECT_EQ(signatureBytes(kFirmaFpg), QByteArray("fpg\x1A\x0D\x0A\x00\x00", 8));
    EXPECT_EQ(signatureBytes(kFirmaFpg16), QByteArray("f16\x1A\x0D\x0A\x00\x00", 8));
    EXPECT_EQ(signatureBytes(kFirmaPal), QByteArray("pal\x1A\x0D\x0A\x00\x00", 8));
}

struct ColourCase {
    const char* name;
    Rgb got;
    std::uint32_t r, g, b;
};

TEST(GraphicsColours, ConversionsToScreenColours)
{
    // Palette components are scaled by 4 and keep only the low 8 bits: 32 gives 128, 64 gives 256
    // and so 0, 65 gives 4, and 127 gives 508 and so 252. A 16-bit pixel splits into 5, 6 and 5
    // bits, each shifted up: 0xF800 gives red 31 << 3 = 248, and 0x07E0 gives green 63 << 2 = 252.
    const ColourCase cases[] = {
        {"palette_63_0_32", paletteColour(63, 0, 32), 252, 0, 128},
        {"palette_63_63_63", paletteColour(63, 63, 63), 252, 252, 252},
        {"palette_0_0_0", paletteColour(0, 0, 0), 0, 0, 0},
        {"palette_over_63_keeps_low_8_bits", paletteColour(64, 65, 127), 0, 4, 252},
        {"pixel_FFFF", pixel16Colour(0xFFFF), 248, 252, 248},
        {"pixel_0000", pixel16Colour(0x0000), 0, 0, 0},
        {"pixel_F800", pixel16Colour(0xF800), 248, 0, 0},
        {"pixel_07E0", pixel16Colour(0x07E0), 0, 252, 0},
        {"pixel_001F", pixel16Colour(0x001F), 0, 0, 248},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(c.got, rgb(c.r, c.g, c.b)) << c.name;
}

// BytesATexto keeps all 32 characters, NULs included, so the padding stays until trimControl
// strips control characters and blanks from both ends while leaving inner blanks. The last check
// shows that each byte becomes one character.
TEST(GraphicsText, BytesKeepNulAndTrimDropsControls)
{
    const QByteArray desc = QByteArray("  Hero") + QByteArray(26, '\0');
    const QString t = BytesATexto(desc.constData(), 32);
    EXPECT_EQ(t.size(), 32);
    EXPECT_EQ(t[6], QChar(0));
    EXPECT_EQ(trimControl(t), "Hero");
    EXPECT_EQ(trimControl(QString("\t\x01 a b \x1f")), "a b");
    EXPECT_EQ(trimControl(QString(4, QChar(0))), "");
    const char accented[] = "\xE1\xF1";
    EXPECT_EQ(BytesATexto(accented, 2), QString::fromUtf8("áñ"));
}

TEST(GraphicsSizes, PixelBytesSaturateInsteadOfWrapping)
{
    // The result is width times height times bytes per pixel, plus the header: 10*10*1+64 = 164.
    // For 32*67108863*2+64 it is exactly 2^32, which needs more than 32 bits. The largest inputs
    // clamp to the qint64 maximum.
    EXPECT_EQ(pixelBytes(10, 10, 1, 64), 164);
    EXPECT_EQ(pixelBytes(10, 10, 2, 64), 264);
    EXPECT_EQ(pixelBytes(32, 67108863u, 2, 64), qint64(1) << 32);
    EXPECT_EQ(pixelBytes(0xFFFFFFFFu, 0xFFFFFFFFu, 2, 64), std::numeric_limits<qint64>::max());
}

TEST(GraphicsSizes, FileSizeOrOpenError)
{
    TempDir dir;
    // Returns the file's size in bytes. A missing file raises an error that quotes the path and
    // appends the system's reason.
    EXPECT_EQ(TamanyoArchivo(dir.write("a.fpg", QByteArray(272, 'x'))), 272);
    const QString missing = dir.file("no.fpg");
    try {
        TamanyoArchivo(missing);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Cannot open file \"" + missing + "\". No such file or directory");
    }
}

} // namespace
