#include "graphics/core/map_file.h"

#include "graphics/core/gz_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QFile>

#include <algorithm>
#include <cstring>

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

} // namespace

QString mapTooLargeMessage(int width, int height)
{
    return QStringLiteral("El map es demasiado grande (%1 x %2)").arg(width).arg(height);
}

MapPicture readMapPicture(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw platform::Error(platform::formatMessage(QStringLiteral("Cannot open file \"%s\"."), path));
    return readMapPicture(f, path);
}

MapPicture readMapPicture(QIODevice& device, const QString& path, qint64 maxPixels)
{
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
    const qint64 count = qint64(h.Ancho) * h.Alto;
    if (count > maxPixels)
        throw platform::Error(mapTooLargeMessage(h.Ancho, h.Alto));

    if (m.Es8Bits)
        readOrThrow(r, reinterpret_cast<char*>(m.palette.data()), kPaletteBlockSize, path);
    char points[2];
    readOrThrow(r, points, 2, path);   // the control-point count; the pixels follow it

    const int bpp = bytesPerPixel(m.Es8Bits);
    QByteArray raw(count * bpp, Qt::Uninitialized);
    const qint64 got = readOrThrow(r, raw.data(), raw.size(), path);
    const qint64 complete = got / bpp;

    m.pixels.resize(std::size_t(count));
    const auto* data = reinterpret_cast<const unsigned char*>(raw.constData());
    // The value 0 stands in until the first pixel is read.
    Rgb last;
    if (m.Es8Bits) {
        Rgb lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = paletteColour(m.palette[3 * i], m.palette[3 * i + 1], m.palette[3 * i + 2]);
        last = lut[0];
        for (qint64 i = 0; i < complete; ++i)
            m.pixels[std::size_t(i)] = lut[data[i]];
    } else {
        last = pixel16Colour(0);
        for (qint64 i = 0; i < complete; ++i)
            m.pixels[std::size_t(i)] = pixel16Colour(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
    }
    if (complete > 0)
        last = m.pixels[std::size_t(complete - 1)];
    std::fill(m.pixels.begin() + complete, m.pixels.end(), last);
    m.status = MapPicture::Valid;
    return m;
}

std::optional<std::array<std::uint8_t, kPaletteColoursSize>> readPaletteColours(const QString& path,
                                                                              const QString& tipo)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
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
    const qint64 whole = got / 3 * 3;
    for (qint64 i = whole; i < kPaletteColoursSize; i += 3)
        for (int c = 0; c < 3; ++c)
            colours[std::size_t(i + c)] = whole > 0 ? colours[std::size_t(whole - 3 + c)] : 0;
    return colours;
}

void setPaletteColours(PaletteBlock& block, const std::array<std::uint8_t, kPaletteColoursSize>& colours)
{
    std::copy(colours.begin(), colours.end(), block.begin());
}

QByteArray palFileBytes(const PaletteBlock& block)
{
    return firmaBytes(kFirmaPal) + QByteArray(reinterpret_cast<const char*>(block.data()), kPaletteBlockSize);
}

void writePalFile(const QString& path, const PaletteBlock& block)
{
    platform::writeFileAtomically(path, palFileBytes(block), QStringLiteral("Cannot create file \"%s\"."));
}

QByteArray newFpgBytes(bool es8, const PaletteBlock& block)
{
    if (!es8)
        return firmaBytes(kFirmaFpg16);
    return firmaBytes(kFirmaFpg) + QByteArray(reinterpret_cast<const char*>(block.data()), kPaletteBlockSize);
}

QByteArray extractedMapHead(const TInfo_Map& entry, const PaletteBlock& block)
{
    QByteArray out = entry.Cabecera.encode();
    if (entry.Es8Bits)
        out += QByteArray(reinterpret_cast<const char*>(block.data()), kPaletteBlockSize);
    out += QByteArray(2, '\0');
    return out;
}
