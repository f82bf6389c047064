#pragma once
// Reading the directory of an icon file (.ico): how many images it holds and what the first one
// is, from its directory entry and its bitmap information header, every offset checked.
#include <QByteArray>
#include <QString>

namespace distribution {

struct IconFileInfo {
    bool valid = false;    // an icon file whose first image lies inside the data
    int imageCount = 0;
    qint64 imageOffset = 0;   // the first image, from its directory entry
    qint64 imageSize = 0;
    int width = 0;         // from the image's bitmap information header (height without the mask)
    int height = 0;
    int bitCount = 0;
    bool png = false;      // the first image is PNG-coded (width and height from its header)
};

IconFileInfo readIconFile(const QByteArray& bytes);

// The error an icon that cannot be loaded raises.
QString invalidIconMessage();

} // namespace distribution
