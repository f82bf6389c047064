#pragma once
// A picture shown in a label as Tesmor shows the game's picture: at picturePlace() of the
// label's contents, scaled smoothly by one factor both ways, centred.
#include <QImage>

class QLabel;

namespace platform {

void showPicture(QLabel* label, const QImage& picture);

} // namespace platform
