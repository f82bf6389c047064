#include "ide/ui/window_frame.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QIcon programIcon()
{
    // Read as the PNG it is: detecting the format loads every image format plug-in.
    QImageReader reader(QStringLiteral(":/kestrune.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

void useProgramIcon()
{
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(programIcon());
}

void setUpToolWindow(QWidget* window, const QString& caption, int width, int height)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(width, height);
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
