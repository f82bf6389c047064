/*
 * Fits a picture into a place by one scale factor for both axes, then centres it within the place.
 */
#include "shared/picture_place.h"

#include <algorithm>
#include <cmath>

namespace setup {

QRect picturePlace(const QRect& place, const QSize& picture)
{
    if (picture.isEmpty() || place.isEmpty())
        return {};
    // For a 200x100 place and a 100x100 picture the factor is min(2, 1) = 1, so the result is
    // 100x100 with an x offset of 50.
    const double factor = std::min(double(place.width()) / picture.width(), double(place.height()) / picture.height());
    // The min keeps lround from pushing a side one pixel past the place.
    const int w = std::min(place.width(), int(std::lround(picture.width() * factor)));
    const int h = std::min(place.height(), int(std::lround(picture.height() * factor)));
    return QRect(place.x() + (place.width() - w) / 2, place.y() + (place.height() - h) / 2, w, h);
}

} // namespace setup
