#pragma once
// Synthetic icon images, icon files and Windows (PE) executables with icon resources.
#include <QByteArray>
#include <QList>
#include <vector>

namespace testsupport {

// One icon image as an executable or an icon file stores it: a bitmap information header (its
// height field doubled for the mask), the full palette for 1, 4 and 8 bits per pixel (the
// standard 16 colours first), the colour rows and the mask rows, bottom-up. The colours follow a
// pattern of x, y and seed; the mask marks the bottom-left pixel transparent (for 32 bits per
// pixel that pixel has alpha 0 and every other alpha 255).
QByteArray iconImage(int width, int height, int bitCount, int seed = 0);

// An icon file holding the images given, its directory entries taken from their headers.
QByteArray iconFile(const QList<QByteArray>& images);

struct PeOptions {
    bool resources = true;       // without: no resource table at all
    bool pe32Plus = false;       // a 64-bit optional header
    qint64 sectionOffset = 0x200;   // file offset of the resource section (at least 0x200)
    QList<quint16> groupIds{};   // ids of the groups in stored order; empty: 1, 2, ...
};

struct PeFixture {
    QByteArray bytes;
    QList<qint64> imageOffsets;   // file offset of each RT_ICON image, in the order given
};

// An executable of one section holding the icon groups given (each a list of images).
PeFixture peExecutable(const QList<QList<QByteArray>>& groups, const PeOptions& options = {});

// An interpreter of the given size: an executable whose first icon is a 32 x 32 image of 24 bits
// per pixel stored at file offset 495856, padded with zero bytes (or cut) to size.
QByteArray interpreterFile(qint64 size, int seed = 0);

} // namespace testsupport
