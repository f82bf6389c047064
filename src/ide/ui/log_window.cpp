#include "ide/ui/log_window.h"

#include <QGuiApplication>
#include <QScreen>

TFLog* FLog = nullptr;

TFLog::TFLog() : QWidget(nullptr, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("FLog"));
    setWindowTitle(QStringLiteral("Error Log     "));
    resize(605, 232);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
