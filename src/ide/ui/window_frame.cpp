#include "ide/ui/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
