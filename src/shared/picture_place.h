#pragma once
// Where the setup window draws its picture: in the picture's place, scaled by one factor both
// ways (the place is the original place at the font's scale, so the factor is the smaller of its
// two scales), centred.
#include <QRect>
#include <QSize>

namespace setup {

// The rectangle of place in which a picture of the given size is drawn; an empty rectangle for
// an empty picture or place.
QRect picturePlace(const QRect& place, const QSize& picture);

} // namespace setup
