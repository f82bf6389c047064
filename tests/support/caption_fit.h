#pragma once
// Checks that every caption of a window shows whole: labels, buttons, check boxes, radio buttons,
// group-box titles, tab texts, the entries of lists that cannot scroll sideways and of fixed
// drop-down lists, the column captions and cells of tree and table views, measured with the
// control's own font against the room its style leaves.
// Trailing blanks count only where the text is centred (push buttons). Every visible control lies
// whole inside its window's client area (scrolled content of a scroll area excepted; of a group box
// without a title, the part inside its frame).
#include <QStringList>
#include <QWidget>

namespace testsupport {

// One line per caption that does not fit: "<object name or class> \"<caption>\": needs N, has M".
// The window is laid out (shown offscreen if it is not visible) before it is measured.
QStringList captionsThatDoNotFit(QWidget* window);

} // namespace testsupport
