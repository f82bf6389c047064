#pragma once
// Shared frame settings of the program's small windows.
#include <QString>

class QWidget;

// A tool window that stays on top, with a title and close box and a fixed client size.
void setUpToolWindow(QWidget* window, const QString& caption, int width, int height);
// Centres the window's frame on its screen (the primary screen before it is shown).
void centreOnScreen(QWidget* window);
