/*
 * Works out scroll ranges and a viewer frame centred on the available area.
 */
#include "graphics/core/picture_fit.h"

#include <algorithm>

ScrollRanges scrollRanges(QSize picture, QSize area)
{
    return {std::max(0, picture.width() - area.width()), std::max(0, picture.height() - area.height())};
}

QRect viewerFrame(QSize wanted, const QRect& available, int barExtent)
{
    QSize size = wanted;
    if (wanted.width() > available.width())
        size.rheight() += barExtent;
    if (wanted.height() > available.height())
        size.rwidth() += barExtent;
    // Wanted 500x300 on a 400x600 area, bar 16: height grows to 316, width is cut to 400.
    QRect frame(QPoint(0, 0), size.boundedTo(available.size()).expandedTo(QSize(0, 0)));
    frame.moveCenter(available.center());
    return frame;
}
