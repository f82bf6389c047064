#include "graphics/core/map_file.h"

#include "graphics/core/gz_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

[[noreturn]] void readError(const QString& path)
{
    throw platform::Error(platform::formatMessage(QStringLiteral("Read error in %s"), path));
}

qint64 readOrThrow(GzReader& r, char* buffer, qint64 count, const QString& path)
{
    const qint64 n = r.readFull(buffer, count);
    if (n < 0)
        readError(path);
    return n;
}

// One compressed byte never inflates to more than 1032 bytes (deflate's greatest ratio).
constexpr qint64 kDeflateMaxRatio = 1032;
// The preview reads its pixels in blocks of this many bytes.
constexpr qint64 kPreviewBlock = qint64(1) << 16;

// The most bytes that data of this size can hold once inflated.
qint64 dataBound(qint64 size, bool compressed)
{
    if (!compressed)
        return size;
    return size > std::numeric_limits<qint64>::max() / kDeflateMaxRatio ? std::numeric_limits<qint64>::max()
                                                                          : size * kDeflateMaxRatio;
}

constexpr qint64 pixelOffset(bool es8) { return es8 ? kMapPixels8Offset : kMapPixels16Offset; }

} // namespace

QString mapTooLargeMessage(int width, int height)
{
    return QStringLiteral("El map es demasiado grande (%1 x %2)").arg(width).arg(height);
}

// Opens a file for the readers over a device.
static void openForReading(QFile& f, const QString& path)
{
    platform::openRegularFileOrThrow(f, path, QStringLiteral("Cannot open file \"%s\"."), QIODevice::Unbuffered);
}

MapPicture readMapPreview(const QString& path, const PixelRowsFor& rowsFor)
{
    QFile f;
    openForReading(f, path);
    return readMapPreview(f, path, rowsFor);
}

namespace {

// The screen colours of an 8-bit map's palette block.
void paletteColours(const PaletteBlock& palette, Rgb (&lut)[256])
{
    for (int i = 0; i < 256; ++i)
        lut[i] = paletteColour(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

// Converts count pixels read into the room's rows, from pixel number done (counted row by row).
void convertPixels(const unsigned char* in, qint64 count, qint64 done, int width, const PixelRows& room,
                   bool es8Bits, const Rgb (&lut)[256])
{
    for (qint64 left = count; left > 0;) {
        const int x = int(done % width);
        const qint64 n = std::min<qint64>(left, width - x);
        Rgb* out = room.first + (done / width) * room.stride + x;
        if (es8Bits)
            for (qint64 i = 0; i < n; ++i)
                out[i] = lut[in[i]];
        else
            for (qint64 i = 0; i < n; ++i)
                out[i] = pixel16Colour(std::uint16_t(in[2 * i] | in[2 * i + 1] << 8));
        in += n * bytesPerPixel(es8Bits);
        left -= n;
        done += n;
    }
}

// Reads up to wanted pixels in blocks of whole pixels, each converted into its rows as it arrives;
// the number of pixels read.
qint64 readPixelRows(GzReader& r, const QString& path, qint64 wanted, int width, const PixelRows& room,
                     bool es8Bits, const Rgb (&lut)[256])
{
    const int bpp = bytesPerPixel(es8Bits);
    std::unique_ptr<unsigned char[]> block(new unsigned char[kPreviewBlock]);
    qint64 done = 0;
    while (done < wanted) {
        const qint64 ask = std::min<qint64>(kPreviewBlock / bpp, wanted - done) * bpp;
        const qint64 got = readOrThrow(r, reinterpret_cast<char*>(block.get()), ask, path) / bpp;
        convertPixels(block.get(), got, done, width, room, es8Bits, lut);
        done += got;
        if (got * bpp < ask)
            break;
    }
    return done;
}

// After done pixels read: the last of them is the rest's colour, and the row the data ends in is
// completed with it; the rows below stay untouched.
void finishRows(MapPicture& m, qint64 done, int width, const PixelRows& room)
{
    if (done > 0) {
        const qint64 last = done - 1;
        m.rest = room.first[(last / width) * room.stride + last % width];
    }
    m.rows = int((done + width - 1) / width);
    if (done % width != 0) {
        Rgb* row = room.first + (done / width) * room.stride;
        std::fill(row + done % width, row + width, m.rest);
    }
}

} // namespace

MapPicture readMapPreview(QIODevice& device, const QString& path, const PixelRowsFor& rowsFor, qint64 maxPixels)
{
    const qint64 size = device.size();
    const bool compressed = GzReader::looksCompressed(device);
    GzReader r(&device);
    if (!r.isOpen())
        throw platform::Error(platform::formatMessage(QStringLiteral("Cannot open file \"%s\"."), path));
    MapPicture m;
    char head[kMapHeaderSize];
    if (readOrThrow(r, head, kMapHeaderSize, path) < kMapHeaderSize)
        return m;
    const TCabecera_Map h = TCabecera_Map::decode(head);
    m.Cabecera = h;
    if (h.Firma == kFirmaMap)
        m.Es8Bits = true;
    else if (h.Firma != kFirmaMap16)
        return m;
    const int width = h.Ancho;
    const qint64 count = qint64(width) * h.Alto;
    if (count > maxPixels)
        throw platform::Error(mapTooLargeMessage(h.Ancho, h.Alto));

    Rgb lut[256];
    if (m.Es8Bits) {
        readOrThrow(r, reinterpret_cast<char*>(m.palette.data()), kPaletteBlockSize, path);
        paletteColours(m.palette, lut);
    }
    char points[2];
    readOrThrow(r, points, 2, path);   // the control-point count; the pixels follow it
    // The value 0 stands in until the first pixel is read.
    m.rest = m.Es8Bits ? lut[0] : pixel16Colour(0);
    m.status = MapPicture::Valid;
    if (count == 0)
        return m;

    // Room for the rows that the data can fill.
    const qint64 dataBytes = std::max<qint64>(0, dataBound(size, compressed) - pixelOffset(m.Es8Bits));
    const qint64 dataPixels = dataBytes / bytesPerPixel(m.Es8Bits);
    const int roomRows = int(std::min<qint64>(h.Alto, (dataPixels + width - 1) / width));
    if (roomRows == 0)
        return m;
    const PixelRows room = rowsFor(width, roomRows);
    if (!room.first)
        throw platform::Error(mapTooLargeMessage(h.Ancho, h.Alto));

    const qint64 done = readPixelRows(r, path, qint64(roomRows) * width, width, room, m.Es8Bits, lut);
    finishRows(m, done, width, room);
    return m;
}

MapPicture readMapPicture(const QString& path)
{
    QFile f;
    openForReading(f, path);
    return readMapPicture(f, path);
}

MapPicture readMapPicture(QIODevice& device, const QString& name, qint64 maxPixels)
{
    std::vector<Rgb> pixels;
    MapPicture m = readMapPreview(device, name, [&pixels](int width, int rows) {
        pixels.resize(std::size_t(width) * std::size_t(rows));
        return PixelRows{pixels.data(), width};
    }, maxPixels);
    if (m.status == MapPicture::Valid) {
        const std::size_t width = m.Cabecera->Ancho;
        pixels.resize(std::size_t(m.rows) * width);
        pixels.resize(width * m.Cabecera->Alto, m.rest);
        m.pixels = std::move(pixels);
    }
    return m;
}

std::optional<std::array<std::uint8_t, kPaletteColoursSize>> readPaletteColours(const QString& path,
                                                                              const QString& tipo)
{
    QFile f;
    if (const int error = platform::openRegularFile(f, path, QIODevice::Unbuffered)) {
        // A file that cannot be opened has no palette; one that is no file is refused.
        platform::refuseNotRegular(path, error);
        return std::nullopt;
    }
    return readPaletteColours(f, tipo);
}

std::optional<std::array<std::uint8_t, kPaletteColoursSize>> readPaletteColours(QIODevice& device,
                                                                              const QString& tipo)
{
    GzReader r(&device);
    char magic[3];
    if (!r.isOpen() || r.readFull(magic, 3) < 3 || (magic[2] != 'p' && magic[2] != 'g'))
        return std::nullopt;
    const qint64 offset = tipo == QLatin1String("map") ? kMapPaletteOffset
                          : tipo == QLatin1String("fpg") ? kFpgPaletteOffset
                                                         : 0;
    std::array<std::uint8_t, kPaletteColoursSize> colours{};
    qint64 got = 0;
    if (r.seek(offset))
        got = std::max<qint64>(0, r.readFull(reinterpret_cast<char*>(colours.data()), kPaletteColoursSize));
    // Colours the data does not reach repeat the last whole one (black when there is none).
    const std::size_t whole = std::size_t(got) / 3 * 3;
    if (whole == 0)
        colours.fill(0);
    else
        for (auto to = colours.begin() + std::ptrdiff_t(whole); to != colours.end(); to += 3)
            std::copy_n(colours.begin() + std::ptrdiff_t(whole - 3), 3, to);
    return colours;
}

void setPaletteColours(PaletteBlock& block, const std::array<std::uint8_t, kPaletteColoursSize>& colours)
{
    std::copy(colours.begin(), colours.end(), block.begin());
}

QByteArray palFileBytes(const PaletteBlock& block)
{
    return signatureBytes(kFirmaPal) + QByteArray(reinterpret_cast<const char*>(block.data()), kPaletteBlockSize);
}

void writePalFile(const QString& path, const PaletteBlock& block)
{
    platform::writeFileAtomically(path, palFileBytes(block), QStringLiteral("Cannot create file \"%s\"."));
}

QByteArray newFpgBytes(bool es8, const PaletteBlock& block)
{
    if (!es8)
        return signatureBytes(kFirmaFpg16);
    return signatureBytes(kFirmaFpg) + QByteArray(reinterpret_cast<const char*>(block.data()), kPaletteBlockSize);
}

QByteArray extractedMapHead(const TInfo_Map& entry, const PaletteBlock& block)
{
    QByteArray out = entry.Cabecera.encode();
    if (entry.Es8Bits)
        out += QByteArray(reinterpret_cast<const char*>(block.data()), kPaletteBlockSize);
    out += QByteArray(2, '\0');
    return out;
}
