/*
 * Builds an uncompressed BMP file in memory. It has a 14-byte file header, a 40-byte info header,
 * a palette of 2^bits four-byte entries when bits is at most 8, and rows padded to 4 bytes. Every
 * byte after the headers is filled from seed, so different seeds give different pixels.
 */
#include "support/bitmap_fixtures.h"

#include <QtEndian>

namespace testsupport {

QByteArray bitmapFile(int width, int height, int bits, int seed)
{
    const int colours = bits <= 8 ? (1 << bits) : 0;
    // Rows round up to whole 32-bit words; for example, width 5 at 4 bits gives (20+31)/32*4 = 4
    // bytes.
    const qint64 stride = ((qint64(width) * bits + 31) / 32) * 4;
    const qint64 imageSize = stride * height;
    const qint64 offset = 14 + 40 + qint64(colours) * 4;
    QByteArray b(offset + imageSize, '\0');
    char* p = b.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), p + 2);
    qToLittleEndian<quint32>(quint32(offset), p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(quint16(bits), p + 28);
    qToLittleEndian<quint32>(quint32(imageSize), p + 34);
    qToLittleEndian<qint32>(2834, p + 38);
    qToLittleEndian<qint32>(2834, p + 42);
    qToLittleEndian<quint32>(quint32(colours), p + 46);
    qToLittleEndian<quint32>(quint32(colours), p + 50);
    for (qint64 i = 54; i < b.size(); ++i)
        p[i] = char((i * 13 + seed * 7) & 0xFF);
    // The fill overwrote the palette too, so each entry's fourth byte is set back to zero.
    for (int i = 0; i < colours; ++i)
        p[54 + i * 4 + 3] = 0;
    return b;
}

} // namespace testsupport
