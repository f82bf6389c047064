#pragma once
// Checks that every caption of a window shows whole: labels, buttons, check boxes, radio buttons,
// group-box titles and tab texts, measured with the control's own font against the room it has.
#include <QStringList>
#include <QWidget>

namespace testsupport {

// One line per caption that does not fit: "<object name or class> \"<caption>\": needs N, has M".
// The window is laid out (shown offscreen if it is not visible) before it is measured.
QStringList captionsThatDoNotFit(QWidget* window);

} // namespace testsupport
