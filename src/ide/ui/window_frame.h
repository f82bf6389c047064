#pragma once
// Shared frame settings of the program's small windows.
#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/ui/layout_scale.h"

// Kestrune's own icon (from the program's resources); set on the application at program start.
QIcon programIcon();
// Registers the program's resources and makes programIcon() every window's icon.
void useProgramIcon();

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
