#pragma once
// Reading the first icon of a Windows (PE) executable from its resources (RT_GROUP_ICON and
// RT_ICON), as an icon file of one image. Every offset, size and count read from the file is
// checked against the data; damaged input gives an error result, never undefined behaviour.
//
// Which icon: the first icon group of the resource directory in its stored order (named groups
// before numbered ones, as the directory keeps them), its first language.
//
// Which image of that group: the large-icon size is 32 x 32. The group's 32 x 32 image of 4 bits
// per pixel when it has one; otherwise its 32 x 32 image of the most bits per pixel; without a
// 32 x 32 image, the image nearest in size (the larger one on a tie), which callers then refuse
// for its size. PNG-coded images are never chosen.
//
// What comes out: an icon file with one 16-colour image (a 6-byte header, one 16-byte directory
// entry, a 40-byte bitmap information header whose height counts the mask, a 16-entry palette,
// 4-bit pixels and the 1-bit mask; 766 bytes for 32 x 32). A 4-bit image with a 16-entry palette
// is copied as stored; any other is decoded and each pixel mapped to the nearest colour of the
// standard 16-colour palette, transparent pixels (mask bit set, or alpha 0 in a 32-bit image
// with alpha) becoming black under a set mask bit.
#include <QByteArray>
#include <QString>

namespace distribution {

enum class PeIconStatus {
    Ok,
    NotExecutable,   // no "MZ" header or no "PE" header where it points
    Damaged,         // a header, table or resource lies outside the data or is inconsistent
    NoIcon,          // no resources, no icon group, or a group that names no usable image
};

struct PeIcon {
    PeIconStatus status = PeIconStatus::NoIcon;
    QByteArray icoFile;   // the icon file; empty unless status is Ok
    int width = 0;        // the chosen image's size in pixels
    int height = 0;
    int sourceBitCount = 0;   // bits per pixel of the chosen image in the executable
    bool ok() const { return status == PeIconStatus::Ok; }
};

// The first icon of the executable whose bytes are given.
PeIcon extractFirstIcon(const QByteArray& executable);

// The text an error box shows for a failed extraction.
QString peIconMessage(PeIconStatus status);

} // namespace distribution
