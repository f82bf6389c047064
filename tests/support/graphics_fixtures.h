#pragma once
// Builders of MAP, FPG and PAL files for the graphics tests, written byte by byte (independent of
// the code under test) and stored plain or gzip-compressed.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include <ostream>

// Readable test messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

enum class Packing { Plain, Gzip };
const char* packingName(Packing p);

// The bytes as zlib's gzip writer stores them (gzopen "wb").
QByteArray gzipped(const QByteArray& plain);
QByteArray packed(const QByteArray& plain, Packing p);
// Writes folder/name (plain or gzip) and returns its path.
QString writeGraphicsFile(const QString& folder, const QString& name, const QByteArray& plain, Packing p);

// A palette block of 1344 bytes: colour i is (i % 64, (3 * i) % 64, 63 - i % 64); the colour-range
// block holds 0xA5 bytes, so tests see whether it is carried or zeroed.
QByteArray testPalette();
// 6-bit components of colour i of a palette block.
struct Colour6 { std::uint8_t r, g, b; };
Colour6 paletteEntry(const QByteArray& palette, int i);

// A fixed-width character field: the text, then NUL bytes.
QByteArray field(const QByteArray& text, int width);

// MAP files. pixels: width x height bytes (8-bit) or words (16-bit, little-endian); empty means a
// pattern (8-bit: index (x + 2y) % 256; 16-bit: word 0x1234 + 97 * index).
QByteArray map8(std::uint16_t w, std::uint16_t h, std::uint32_t code = 1, const QByteArray& desc = "mapa",
                const QByteArray& palette = testPalette(), const QByteArray& pixels = {});
QByteArray map16(std::uint16_t w, std::uint16_t h, std::uint32_t code = 1, const QByteArray& desc = "mapa",
                 const QByteArray& pixels = {});
// An 8-bit MAP whose magic's version byte is 01.
QByteArray mapVersion1(std::uint16_t w, std::uint16_t h);
QByteArray pattern8(int w, int h);
QByteArray pattern16(int w, int h);

// PAL file: "pal" magic + the 1344-byte block (1352 bytes).
QByteArray palFile(const QByteArray& palette = testPalette());

// One map of an FPG.
struct FpgMap {
    std::uint32_t code = 1;
    QByteArray desc = "mapa";        // up to 32 bytes, NUL-filled
    QByteArray fileName = "mapa.map";   // up to 12 bytes, NUL-filled
    std::uint32_t w = 10;
    std::uint32_t h = 10;
    QByteArray pixels;               // empty: a pattern of w x h x bpp bytes
};
// A 64-byte FPG map header.
QByteArray fpgHeader(const FpgMap& m);
// magic (+ palette for 8-bit) and the maps back to back.
QByteArray fpg(bool es8, const std::vector<FpgMap>& maps, const QByteArray& palette = testPalette());
QByteArray emptyFpg(bool es8);
// Three maps: codes 1, 2, 3 of 10x10, 3x2 and 7x5, descriptions "uno", "dos", "tres".
std::vector<FpgMap> threeMaps();
QByteArray threeMapFpg(bool es8);
// The same followed by n zero bytes.
QByteArray withTrailingZeros(const QByteArray& bytes, int n);
// An FPG whose second header has width x height x bpp + 64 = 2^32: in 32-bit arithmetic the next
// header would be the same header again.
QByteArray wrapAroundFpg(bool es8);
// Every prefix of bytes, from 0 bytes up to all but the last one.
std::vector<QByteArray> truncatedPrefixes(const QByteArray& bytes);

} // namespace testsupport
