/*
 * Reads an .ico header and its first image's entry and header. Each size check comes before the
 * read it guards. At the first failing check the info returns invalid, keeping whatever fields
 * were already set.
 */
#include "distribution/core/icon_file.h"

#include <QtEndian>

namespace distribution {
namespace {

quint32 le16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 le32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint32 be32(const QByteArray& b, qint64 at) { return qFromBigEndian<quint32>(b.constData() + at); }

} // namespace

IconFileInfo readIconFile(const QByteArray& bytes)
{
    IconFileInfo info;
    // The data needs the 6-byte header plus one 16-byte entry; the reserved field must be 0 and
    // the type 1.
    if (bytes.size() < 6 + 16 || le16(bytes, 0) != 0 || le16(bytes, 2) != 1)
        return info;
    info.imageCount = int(le16(bytes, 4));
    if (info.imageCount < 1 || bytes.size() < 6 + 16 * qint64(info.imageCount))
        return info;
    info.imageSize = le32(bytes, 6 + 8);
    info.imageOffset = le32(bytes, 6 + 12);
    // The size is compared with the bytes left after the offset, so offset plus size cannot
    // overflow.
    if (info.imageOffset > bytes.size() || info.imageSize > bytes.size() - info.imageOffset)
        return info;
    const QByteArray image = bytes.mid(info.imageOffset, info.imageSize);
    if (image.startsWith("\x89PNG\r\n\x1a\n")) {
        if (image.size() < 24)
            return info;
        info.png = true;
        info.width = int(be32(image, 16));
        info.height = int(be32(image, 20));
        info.bitCount = 32;
    } else {
        if (image.size() < 40 || le32(image, 0) < 40)
            return info;
        info.width = int(le32(image, 4));
        // The bitmap height counts both the colour rows and the mask rows, hence the halving.
        info.height = int(le32(image, 8)) / 2;
        info.bitCount = int(le16(image, 14));
    }
    info.valid = info.width > 0 && info.height > 0;
    return info;
}

QString invalidIconMessage() { return QStringLiteral("Icon image is not valid"); }

} // namespace distribution
