#pragma once
// Window layout in the pixels of the original small font, scaled to the application font's
// metrics (never below 1:1), so that a window keeps its proportions and every caption shows whole.
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QGroupBox;

namespace platform {

double layoutScaleX();
double layoutScaleY();
int scaleX(int px);
int scaleY(int px);
QRect scaled(const QRect& r);
QSize scaled(const QSize& s);


// Where a group box's own controls may lie: below its title, within its frame.
QRect groupContentsRect(QGroupBox* g);
// Scales the children of parent, placed in the original pixels, to this font's metrics. A group
// box whose title takes more room here than its first control left moves its controls down and
// grows by that much; the controls below it on its parent move down with it. Gives the growth of
// parent (topShift included).
int scaleChildren(QWidget* parent, int topShift = 0);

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
