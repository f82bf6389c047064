/*
 * Supplies the program's icon from its compiled-in resources and sets up small always-on-top tool
 * windows of fixed size.
 */
#include "ide/ui/window_frame.h"

#include <QApplication>
#include <QWidget>

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/kestrune.png"));
}

void useProgramIcon()
{
    // Registering the resources comes first, so the resource path in programIcon resolves.
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(programIcon());
}

void setUpToolWindow(QWidget* window, const QString& caption, int width, int height)
{
    window->setWindowTitle(caption);
    // CustomizeWindowHint drops the default decorations, so only the title and close button named
    // here appear.
    window->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(width, height);
}
