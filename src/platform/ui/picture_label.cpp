/*
 * Fits a picture into a label: the label keeps its own size and centres it, and the pixmap is
 * scaled smoothly only when its size differs from picturePlace's rectangle.
 */
#include "platform/ui/picture_label.h"

#include "platform/core/picture_place.h"

#include <QLabel>
#include <QPixmap>

namespace platform {

void showPicture(QLabel* label, const QImage& picture)
{
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignCenter);
    const QRect place = picturePlace(label->contentsRect(), picture.size());
    // An empty place leaves the label with no pixmap.
    if (place.isEmpty()) {
        label->setPixmap(QPixmap());
        return;
    }
    label->setPixmap(QPixmap::fromImage(
        picture.size() == place.size() ? picture
                                       : picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

} // namespace platform
