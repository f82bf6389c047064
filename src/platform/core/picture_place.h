#pragma once
// Where a picture is drawn in the place it is given: scaled by one factor both ways, the largest
// that fits the place, and centred in it. For a place laid out in the original pixels and scaled
// to the font's metrics, that factor is the font's scale, never a stretch of one side.
#include <QRect>
#include <QSize>

namespace platform {

// The rectangle the picture fills inside place; empty for an empty picture or place.
QRect picturePlace(const QRect& place, const QSize& picture);

} // namespace platform
