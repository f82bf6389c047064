#pragma once
// Window layout in the pixels of the original small font, scaled to the application font's
// metrics (never below 1:1), so that a window keeps its proportions and every caption shows whole.
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace platform {

double layoutScaleX();
double layoutScaleY();
int scaleX(int px);
int scaleY(int px);
QRect scaled(const QRect& r);
QSize scaled(const QSize& s);

// Centres the window's frame on its screen (the primary screen before it is shown).
void centreOnScreen(QWidget* window);

// A captioned control (label, button, check box) with its name and place on its parent.
template <class Control>
Control* placeControl(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* c = new Control(caption, parent);
    c->setObjectName(name);
    c->setGeometry(place);
    return c;
}

} // namespace platform
