/*
 * Scales a picture by the smaller of its two side ratios against the place, then centres it there.
 */
#include "platform/core/picture_place.h"

#include <algorithm>
#include <cmath>

namespace platform {

QRect picturePlace(const QRect& place, const QSize& picture)
{
    if (picture.isEmpty() || place.isEmpty())
        return {};
    // Place 100x50 and picture 200x50 give ratios 0.5 and 1.0, so 0.5 wins: the picture becomes
    // 100x25 at a y offset of 12.
    const double factor = std::min(double(place.width()) / picture.width(), double(place.height()) / picture.height());
    const int w = std::clamp(int(std::lround(picture.width() * factor)), 1, place.width());
    const int h = std::clamp(int(std::lround(picture.height() * factor)), 1, place.height());
    return QRect(place.x() + (place.width() - w) / 2, place.y() + (place.height() - h) / 2, w, h);
}

} // namespace platform
