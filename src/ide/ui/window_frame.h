#pragma once
// Shared frame settings of the program's small windows.
#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

// Kestrune's own icon (from the program's resources); set on the application at program start.
QIcon programIcon();
// Registers the program's resources and makes programIcon() every window's icon.
void useProgramIcon();

// A tool window that stays on top, with a title and close box and a fixed client size.
void setUpToolWindow(QWidget* window, const QString& caption, int width, int height);
// Centres the window's frame on its screen (the primary screen before it is shown).
void centreOnScreen(QWidget* window);

// Layout in the pixels of the original small font, scaled to the application font's metrics
// (never below 1:1), so that a window keeps its proportions and every caption shows whole.
double layoutScaleX();
double layoutScaleY();
int scaleX(int px);
int scaleY(int px);
QRect scaled(const QRect& r);
QSize scaled(const QSize& s);

// A captioned control (label, button, check box) with its name and place on its parent.
template <class Control>
Control* placeControl(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* c = new Control(caption, parent);
    c->setObjectName(name);
    c->setGeometry(place);
    return c;
}
