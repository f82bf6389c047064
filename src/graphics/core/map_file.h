#pragma once
// MAP preview, palette reading and the whole-file forms the tools write (PAL, new FPG, extracted
// MAP).
#include "graphics/core/formats.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

// Largest picture the preview draws: 32 Mi pixels (a 128 MiB screen image).
inline constexpr qint64 kMaxMapPixels = qint64(1) << 25;

// A MAP read for the preview.
struct MapPicture {
    enum Status {
        Valid,       // header, palette and pixels read
        NotValid,    // shorter than a header, or the magic is neither "map" nor "m16" (all 8 bytes)
    };
    Status status = NotValid;
    // The file's first 48 bytes; set whenever the file holds them (also when the magic is wrong).
    std::optional<TCabecera_Map> Cabecera;
    bool Es8Bits = false;
    PaletteBlock palette{};          // the file's own palette block (8-bit); Paleta is not touched
    std::vector<Rgb> pixels;         // readMapPicture: Ancho x Alto screen colours, rows top first
    // readMapPreview: the rows written into the caller's room, top first. Every pixel after them
    // (and after the data's last pixel in the last of them) has the colour rest.
    int rows = 0;
    Rgb rest = rgb(0, 0, 0);
};

// Room for the preview's pixels: rows of Ancho screen colours, stride pixels apart.
struct PixelRows {
    Rgb* first = nullptr;
    qsizetype stride = 0;
};
// Gives room for `rows` rows of `width` pixels: the rows the data can fill, never above Alto.
using PixelRowsFor = std::function<PixelRows(int width, int rows)>;

// Reads a MAP (plain or gzip) through zlib, reading at most the bytes the map needs, and decodes
// its pixels straight into the room that rowsFor gives, asked once for the rows that the file's
// data can fill (a plain file's size bounds them; a gzip file's size times deflate's greatest
// ratio). Data that ends before the last pixel repeats the last value read (the value 0 before
// any); a missing palette is black. Throws platform::Error: "Cannot open file \"%s\"." and the
// system's reason when the file cannot be opened or is not a regular file, "Read error in %s" on damaged data, and mapTooLargeMessage() when
// Ancho x Alto exceeds kMaxMapPixels or rowsFor gives no room.
MapPicture readMapPreview(const QString& path, const PixelRowsFor& rowsFor);
// The same read from an open device (a file, or bytes in memory; its size bounds the rows); name
// stands for the path in the errors, and maxPixels for kMaxMapPixels (a caller may allow less).
MapPicture readMapPreview(QIODevice& device, const QString& name, const PixelRowsFor& rowsFor,
                          qint64 maxPixels = kMaxMapPixels);
// The same reads with the whole picture in MapPicture::pixels.
MapPicture readMapPicture(const QString& path);
MapPicture readMapPicture(QIODevice& device, const QString& name, qint64 maxPixels = kMaxMapPixels);
// "El map es demasiado grande (%1 x %2)".
QString mapTooLargeMessage(int width, int height);

// The palette reader's file part: the 256 colours of an 8-bit MAP or FPG. Nothing when the file
// cannot be opened or its third byte is neither 'p' (of "map") nor 'g' (of "fpg") — "m16",
// "f16" and "pal" files are refused. The colours are read from offset 48 for tipo "map", 8 for
// "fpg" and 0 otherwise; colours beyond the end of the data repeat the last one read (black
// before any). A path that names no regular file (a folder, a FIFO, a device) is refused with
// platform::Error "Cannot open file \"%s\". Not a regular file".
std::optional<std::array<std::uint8_t, kPaletteColoursSize>> readPaletteColours(const QString& path,
                                                                              const QString& tipo);
// The same read from an open device.
std::optional<std::array<std::uint8_t, kPaletteColoursSize>> readPaletteColours(QIODevice& device,
                                                                              const QString& tipo);
// Puts the 768 colour bytes into a palette block (the colour-range block is left as it is).
void setPaletteColours(PaletteBlock& block, const std::array<std::uint8_t, kPaletteColoursSize>& colours);

// A map.exe run succeeds when its exit code, taken as a signed 32-bit number, is 0 or below.
constexpr bool mapToolSucceeded(qint32 exitCode) { return exitCode <= 0; }

// A PAL file: the "pal" magic and the 1344 bytes of the block (1352 bytes).
QByteArray palFileBytes(const PaletteBlock& block);
// Writes it plain and atomically; throws platform::Error "Cannot create file \"%s\"." on failure
// (the old file is kept).
void writePalFile(const QString& path, const PaletteBlock& block);

// A new FPG before compression: the "fpg" magic and the palette block, or the "f16" magic alone.
QByteArray newFpgBytes(bool es8, const PaletteBlock& block);
// The head of an extracted MAP before its pixels: the entry's 48-byte header, for 8-bit the palette
// block, then the control-point count 0.
QByteArray extractedMapHead(const TInfo_Map& entry, const PaletteBlock& block);
