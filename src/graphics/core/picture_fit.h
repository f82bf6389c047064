#pragma once
// How the graphics windows fit a picture into the room they have for it.
#include <QRect>
#include <QSize>

// The range of each scroll bar of an area that shows part of a picture: how far the picture must
// move to bring its far edge to the area's; 0 (no bar) when the picture fits that way.
struct ScrollRanges {
    int horizontal = 0;
    int vertical = 0;
    bool operator==(const ScrollRanges&) const = default;
};
ScrollRanges scrollRanges(QSize picture, QSize area);

// The viewer's frame on a screen's available area: the wanted outer size, centred on the area
// where it fits there. Each side that does not fit is cut to the area (the picture then scrolls
// that way) and the other side grows by the extent of that scroll bar, as far as the area allows,
// so that the bar covers none of the picture there. The whole frame always lies on the area.
QRect viewerFrame(QSize wanted, const QRect& available, int barExtent);
