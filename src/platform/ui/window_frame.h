#pragma once
// Shared frame settings of the program's small windows.
#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/ui/layout_scale.h"

// The program's own icon, ":/kestrune.png" of the resources the program registers at its start.
QIcon programIcon();

class QAction;

// Menu entries keep their caption in data(); the shown text doubles "&" so no access key appears.
void setCaption(QAction* action, const QString& caption);
QString captionOf(const QAction* action);

// A tool window that stays on top, with a title and close box and a fixed client size.
void setUpToolWindow(QWidget* window, const QString& caption, int width, int height);
// Scaling, centring and placing controls live in the platform library (Tesmor uses them too).
using platform::centreOnScreen;
using platform::layoutScaleX;
using platform::layoutScaleY;
using platform::placeControl;
using platform::scaleChildren;
using platform::scaled;
using platform::scaleX;
using platform::scaleY;
