#include "ide/ui/window_frame.h"

#include <QApplication>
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
