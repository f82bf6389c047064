#pragma once
// Byte layouts of the graphics files (MAP, FPG, PAL), the records the graphics tools share and the
// colour conversions to 24-bit screen colours.
//
// All numbers are little-endian; every record is decoded and encoded field by field from its exact
// byte layout (never by copying memory into a struct).
//
//   MAP:  magic(8) width(u16) height(u16) code(u32) description(32)   = 48-byte header
//         [palette block(1344), 8-bit only] control-point count(u16) pixels(width*height*bpp)
//   FPG:  magic(8) [palette block(1344), 8-bit only] then maps back to back, each a 64-byte
//         header followed by width*height*bpp pixel bytes
//   PAL:  magic(8) palette block(1344)                                  = 1352 bytes
//   palette block: 256 RGB triples of 6-bit values (768 bytes) + 576-byte colour-range block
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// 8-byte magics: three letters, 1A 0D 0A 00, version byte 00.
inline constexpr int kMagicSize = 8;
using MagicBytes = std::array<std::uint8_t, kMagicSize>;
inline constexpr MagicBytes kFirmaMap = {'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
inline constexpr MagicBytes kFirmaMap16 = {'m', '1', '6', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
inline constexpr MagicBytes kFirmaFpg = {'f', 'p', 'g', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
inline constexpr MagicBytes kFirmaFpg16 = {'f', '1', '6', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
inline constexpr MagicBytes kFirmaPal = {'p', 'a', 'l', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
QByteArray signatureBytes(const MagicBytes& f);

inline constexpr int kPaletteColoursSize = 768;   // 256 x (red, green, blue), 0..63 each
inline constexpr int kPaletteBlockSize = 1344;    // colours + colour-range block
inline constexpr int kMapHeaderSize = 48;
inline constexpr int kFpgMapHeaderSize = 64;
inline constexpr int kPalFileSize = kMagicSize + kPaletteBlockSize;   // 1352

// Where things lie in the (decompressed) data.
inline constexpr qint64 kMapPaletteOffset = 48;
inline constexpr qint64 kFpgPaletteOffset = 8;
inline constexpr qint64 kPalPaletteOffset = 8;
inline constexpr qint64 kMapPixels8Offset = 1394;    // header + palette + count
inline constexpr qint64 kMapPixels16Offset = 50;     // header + count
inline constexpr qint64 kFpgFirstMap8 = 1352;        // magic + palette
inline constexpr qint64 kFpgFirstMap16 = 8;          // magic

// The 48-byte MAP header, also the head of a MAP extracted from an FPG.
struct TCabecera_Map {
    MagicBytes Firma{};
    std::uint16_t Ancho = 0;
    std::uint16_t Alto = 0;
    std::uint32_t Codigo = 0;
    std::array<char, 32> Descripcion{};

    // p holds kMapHeaderSize bytes.
    static TCabecera_Map decode(const char* p);
    QByteArray encode() const;   // exactly kMapHeaderSize bytes
    bool operator==(const TCabecera_Map&) const = default;
};

// The 64-byte header of one map inside an FPG. Longitud and Num_Puntos are carried, never used.
struct TCabecera_Fpg_Map {
    std::uint32_t Codigo = 0;     // 0 marks the end of the maps
    std::uint32_t Longitud = 0;
    std::array<char, 32> Descripcion{};
    std::array<char, 12> Nombre_Archivo{};
    std::uint32_t Ancho = 0;
    std::uint32_t Alto = 0;
    std::uint32_t Num_Puntos = 0;

    // p holds kFpgMapHeaderSize bytes.
    static TCabecera_Fpg_Map decode(const char* p);
    QByteArray encode() const;   // exactly kFpgMapHeaderSize bytes
    bool operator==(const TCabecera_Fpg_Map&) const = default;
};

// One entry of the index of a listed FPG. Posicion and Tamano are 64-bit: no header size wraps.
struct TInfo_Map {
    qint64 Posicion = 0;        // offset of the map's 64-byte header in the decompressed data
    qint64 Tamano = 0;          // pixel bytes: width x height x bytes per pixel (saturated)
    TCabecera_Map Cabecera;     // the header an extracted MAP begins with
    std::uint8_t Es8Bits = 0;   // 1 in an 8-bit FPG, 0 in a 16-bit one
    // The FPG header's own width and height; Cabecera holds their low 16 bits.
    std::uint32_t AnchoFpg = 0;
    std::uint32_t AltoFpg = 0;
    bool operator==(const TInfo_Map&) const = default;
};

// State record of a graphics utility window (each utility keeps one).
struct TEstado {
    std::uint8_t Tipo_Archivo = 0;      // MAP utility: 0 MAP, 1 PNG, 2 GIF
    QString Archivo_Actual;             // file last double-clicked in the folder tree
    qint64 Tamano_Descomprimido = 0;    // FPG utility: decompressed bytes of the listed FPG
    qint64 Tamano_Archivo = 0;          // FPG utility: its size on disk
    bool Archivo_Cargado = false;       // MAP utility: a file has been double-clicked
    bool Es_8_Bits = false;             // the MAP shown or the FPG listed is 8-bit
};

// The program's one palette buffer in the palette block's layout. Only the palette reader fills
// it, and only its first 768 bytes; the colour-range block stays zero.
using PaletteBlock = std::array<std::uint8_t, kPaletteBlockSize>;
extern PaletteBlock Paleta;

// 0xFFRRGGBB screen colours.
using Rgb = std::uint32_t;
constexpr Rgb rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}
// A palette colour of 6-bit components: each shifted left by two, low 8 bits kept.
constexpr Rgb paletteColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return rgb(std::uint32_t(r) << 2, std::uint32_t(g) << 2, std::uint32_t(b) << 2);
}
// An RGB565 pixel: FFFFh becomes (248, 252, 248).
constexpr Rgb pixel16Colour(std::uint16_t p)
{
    return rgb((p & 0xF800u) >> 8, (p & 0x07E0u) >> 3, (p & 0x001Fu) << 3);
}

// Little-endian fields.
std::uint16_t readU16(const char* p);
std::uint32_t readU32(const char* p);
void putU16(QByteArray& out, std::uint16_t v);
void putU32(QByteArray& out, std::uint32_t v);

// A text of exactly count characters whose character i is byte i (Windows-1252; NUL stays a
// character).
QString BytesATexto(const char* bytes, int count);
// Removes the leading and trailing characters whose code is 32 or less.
QString trimControl(const QString& text);

// A file's size in bytes; throws platform::Error "Cannot open file \"%s\"." and the system's
// reason when it cannot be opened for reading or is not a regular file (platform::openRegularFile).
qint64 TamanyoArchivo(const QString& path);

// Bytes per pixel of a depth.
constexpr int bytesPerPixel(bool es8) { return es8 ? 1 : 2; }
// width x height x bpp (+ extra) in 64-bit arithmetic, saturated at the largest qint64.
qint64 pixelBytes(std::uint64_t width, std::uint64_t height, int bpp, qint64 extra = 0);
