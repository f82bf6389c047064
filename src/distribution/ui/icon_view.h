#pragma once
// Showing the bytes of an icon file in a window.
#include <QByteArray>
#include <QPixmap>

namespace distribution {

// The first image of the icon file; a null pixmap when it cannot be decoded.
QPixmap pixmapOfIcon(const QByteArray& icoFile);

} // namespace distribution
