/*
 * Paints a PreviewPicture: its decoded top rows are drawn from one image and everything below them
 * is filled with one colour, either at the picture's own size or stretched to the widget.
 */
#include "graphics/ui/picture_view.h"

#include <QPaintEvent>
#include <QPainter>

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    // Left non-opaque, so Qt clears the background first; a null picture paints nothing at all.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setPicture(const PreviewPicture& picture)
{
    picture_ = picture;
    update();
}

void PictureView::setScaledContents(bool scaled)
{
    scaled_ = scaled;
    update();
}

QSize PictureView::sizeHint() const
{
    return picture_.size;
}

void PictureView::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    // A picture with no decoded rows is painted wholly in its fill colour.
    const int rows = picture_.rows.isNull() ? 0 : picture_.rows.height();
    if (!scaled_ || size() == picture_.size) {
        // Only the exposed part: a large picture is mostly outside the area that shows it.
        const QRect exposed = event->rect();
        const QRect top = exposed & QRect(0, 0, picture_.size.width(), rows);
        if (!top.isEmpty())
            p.drawImage(top.topLeft(), picture_.rows, top);
        const QRect below = exposed & QRect(0, rows, picture_.size.width(), picture_.size.height() - rows);
        if (!below.isEmpty())
            p.fillRect(below, QColor::fromRgb(picture_.rest));
        return;
    }
    // Only the vertical scale is needed to split rows from fill; for example, a 100-row picture
    // with 40 decoded rows in a 250-high widget draws the rows into the top 100 pixels and fills
    // the 150 below.
    const double sy = double(height()) / picture_.size.height();
    const QRectF top(0, 0, width(), rows * sy);
    if (rows > 0)
        p.drawImage(top, picture_.rows);
    if (rows < picture_.size.height())
        p.fillRect(QRectF(0, top.bottom(), width(), height() - top.bottom()), QColor::fromRgb(picture_.rest));
}
