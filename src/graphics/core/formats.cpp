/*
 * Implements the little-endian field readers and writers, the MAP and FPG header codecs built on
 * them, and small helpers for text, file size and pixel-byte counts. Each decode reads every field
 * at its fixed byte offset through readU16, readU32 and copyField. Each encode appends the same
 * fields in the same order through putU16, putU32 and putField, so encoding a decoded header gives
 * back its 48 or 64 bytes. Paleta is the shared palette buffer and stays all zero until something
 * fills it.
 */
#include "graphics/core/formats.h"

#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "platform/core/text_codec.h"

#include <QFile>

#include <cstring>
#include <limits>

PaletteBlock Paleta{};

QByteArray signatureBytes(const MagicBytes& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.data()), kMagicSize);
}

std::uint16_t readU16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // Byte 0 is the low byte, so the bytes 34 12 give 0x1234. Going through unsigned char stops a
    // byte of 0x80 or more from sign-extending.
    return std::uint16_t(u[0] | u[1] << 8);
}

std::uint32_t readU32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // Each byte is widened to 32 bits before its shift, so the top byte's shift by 24 cannot
    // overflow an int.
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16
           | std::uint32_t(u[3]) << 24;
}

void putU16(QByteArray& out, std::uint16_t v)
{
    // Low byte first, the order readU16 expects.
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putU32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

namespace {

template <std::size_t N>
void copyField(std::array<char, N>& field, const char* p)
{
    std::memcpy(field.data(), p, N);
}

template <std::size_t N>
void putField(QByteArray& out, const std::array<char, N>& field)
{
    out.append(field.data(), qsizetype(N));
}

} // namespace

TCabecera_Map TCabecera_Map::decode(const char* p)
{
    TCabecera_Map h;
    // The magic is copied as it stands; nothing here checks it against kFirmaMap or kFirmaMap16.
    std::memcpy(h.Firma.data(), p, kMagicSize);
    h.Ancho = readU16(p + 8);
    h.Alto = readU16(p + 10);
    h.Codigo = readU32(p + 12);
    copyField(h.Descripcion, p + 16);
    return h;
}

QByteArray TCabecera_Map::encode() const
{
    // The magic comes first, then the other 40 bytes, so the reserve covers the whole header.
    QByteArray out = signatureBytes(Firma);
    out.reserve(kMapHeaderSize);
    putU16(out, Ancho);
    putU16(out, Alto);
    putU32(out, Codigo);
    putField(out, Descripcion);
    return out;
}

TCabecera_Fpg_Map TCabecera_Fpg_Map::decode(const char* p)
{
    TCabecera_Fpg_Map h;
    h.Codigo = readU32(p);
    h.Longitud = readU32(p + 4);
    copyField(h.Descripcion, p + 8);
    copyField(h.Nombre_Archivo, p + 40);
    h.Ancho = readU32(p + 52);
    h.Alto = readU32(p + 56);
    h.Num_Puntos = readU32(p + 60);
    return h;
}

QByteArray TCabecera_Fpg_Map::encode() const
{
    QByteArray out;
    out.reserve(kFpgMapHeaderSize);
    putU32(out, Codigo);
    putU32(out, Longitud);
    putField(out, Descripcion);
    putField(out, Nombre_Archivo);
    putU32(out, Ancho);
    putU32(out, Alto);
    putU32(out, Num_Puntos);
    return out;
}

QString BytesATexto(const char* bytes, int count)
{
    return platform::decodeWindows1252(QByteArray(bytes, count));
}

QString trimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The scan moves inward from both ends. A text that is all blanks or control characters ends
    // with begin equal to end and gives an empty result, and "abc" followed by NUL padding gives
    // "abc".
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

qint64 TamanyoArchivo(const QString& path)
{
    QFile f;
    // This throws on failure, so the size is read only from a regular file that was opened.
    platform::openRegularFileOrThrow(f, path);
    return f.size();
}

qint64 pixelBytes(std::uint64_t width, std::uint64_t height, int bpp, qint64 extra)
{
    constexpr auto kMax = std::uint64_t(std::numeric_limits<qint64>::max());
    // width and height are at most 32-bit, so their product fits in 64 bits.
    const std::uint64_t pixels = width * height;
    // The limit is tested by division, so the test itself cannot overflow. For example, 4294967295
    // x 4294967295 at 2 bytes per pixel is more than (max - extra) / 2, so the result is the
    // largest qint64, while 65536 x 65536 x 2 = 8589934592 is returned as is.
    const std::uint64_t room = kMax - std::uint64_t(extra);
    if (pixels > room / std::uint64_t(bpp))
        return qint64(kMax);
    return qint64(pixels * std::uint64_t(bpp)) + extra;
}
