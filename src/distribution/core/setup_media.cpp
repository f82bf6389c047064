/*
 * Checks and builds the one-image icon file a setup program carries. isSetupIcon accepts a file
 * only when its directory describes a single 32 x 32 4-bit bitmap at the fixed offset, and
 * setupIconFile writes that same directory in front of a bare image.
 */
#include "distribution/core/setup_media.h"

#include "distribution/core/icon_file.h"
#include "shared/setup_layout.h"

#include <QtEndian>

bool isSetupIcon(const QByteArray& file)
{
    if (file.size() != setup::kIconFileSize)
        return false;
    const distribution::IconFileInfo info = distribution::readIconFile(file);
    // The last test reads the image's first field, its header size, which must be 40.
    return info.valid && info.imageCount == 1 && !info.png && info.width == 32 && info.height == 32
        && info.bitCount == 4 && info.imageOffset == setup::kIconFileImage && info.imageSize == setup::kIconSize
        && qFromLittleEndian<quint32>(file.constData() + setup::kIconFileImage) == 40;
}

QByteArray setupIconFile(const QByteArray& image)
{
    // Zero-filled, so the reserved bytes 0-1 and 9 stay zero.
    QByteArray f(setup::kIconFileImage, '\0');
    char* h = f.data();
    qToLittleEndian<quint16>(1, h + 2);   // type: icon
    qToLittleEndian<quint16>(1, h + 4);   // one image
    h[6] = 32;
    h[7] = 32;
    // Palette colour count: 16 for 4 bits a pixel.
    h[8] = 16;
    qToLittleEndian<quint16>(1, h + 10);  // planes
    qToLittleEndian<quint16>(4, h + 12);  // bits a pixel
    qToLittleEndian<quint32>(quint32(image.size()), h + 14);
    // The image follows the 6-byte header and one 16-byte entry, at byte 22.
    qToLittleEndian<quint32>(quint32(setup::kIconFileImage), h + 18);
    return f + image;
}

QString setupPictureMessage()
{
    return QString::fromUtf8("La imagen tiene que ser de 116x290·256 colores (34718 bytes)");
}

QString setupIconMessage() { return QString::fromUtf8("El icono tiene que ser de 32x32·16 colores (766 bytes)"); }
