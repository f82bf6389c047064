/*
 * Builds the Error Log tool window, sized and centred, with no contents.
 */
#include "ide/ui/log_window.h"

#include "platform/ui/window_frame.h"

TFLog* FLog = nullptr;

TFLog::TFLog() : QWidget(nullptr, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("FLog"));
    setWindowTitle(QStringLiteral("Error Log     "));
    resize(scaled(QSize(605, 232)));
    centreOnScreen(this);
}
