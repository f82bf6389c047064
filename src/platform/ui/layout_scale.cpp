#include "platform/ui/layout_scale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
// The original font: its alphabet is 300 pixels wide and a line 13 pixels high.
constexpr double kAlphabetWidth = 300.0;
constexpr double kLineHeight = 13.0;
} // namespace

double layoutScaleX()
{
    const QFontMetricsF fm(QApplication::font());
    const double w = fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return std::max(1.0, w / kAlphabetWidth);
}

double layoutScaleY()
{
    return std::max(1.0, QFontMetricsF(QApplication::font()).height() / kLineHeight);
}

int scaleX(int px)
{
    return qRound(px * layoutScaleX());
}

int scaleY(int px)
{
    return qRound(px * layoutScaleY());
}

QRect scaled(const QRect& r)
{
    const int left = scaleX(r.left());
    const int top = scaleY(r.top());
    return QRect(left, top, scaleX(r.left() + r.width()) - left, scaleY(r.top() + r.height()) - top);
}

QSize scaled(const QSize& s)
{
    return QSize(scaleX(s.width()), scaleY(s.height()));
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace platform
