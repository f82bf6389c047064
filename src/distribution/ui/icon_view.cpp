/*
 * Decodes an icon file's bytes with Qt's ICO image reader.
 */
#include "distribution/ui/icon_view.h"

#include <QImage>

namespace distribution {

QPixmap pixmapOfIcon(const QByteArray& icoFile)
{
    return QPixmap::fromImage(QImage::fromData(icoFile, "ICO"));
}

} // namespace distribution
