/*
 * Sets up the program's icon, tool-window frames and menu captions.
 */
#include "platform/ui/window_frame.h"

#include <QAction>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

QIcon programIcon()
{
    // Read as the PNG it is: detecting the format loads every image format plug-in.
    QImageReader reader(QStringLiteral(":/kestrune.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

void setUpToolWindow(QWidget* window, const QString& caption, int width, int height)
{
    window->setWindowTitle(caption);
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons.
    window->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(width, height);
}

void setCaption(QAction* action, const QString& caption)
{
    // The raw caption goes in data() so captionOf returns it without the doubled ampersands: "A&B"
    // is shown as "A&&B" but reads back as "A&B".
    action->setData(caption);
    QString shown = caption;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    action->setText(shown);
}

QString captionOf(const QAction* action) { return action->data().toString(); }
