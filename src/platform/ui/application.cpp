/*
 * Ignores SIGXFSZ from the start and delivers every event through guardedCall.
 */
#include "platform/ui/application.h"

#include "platform/ui/guard.h"

#include <csignal>

namespace platform {

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    ignoreFileSizeSignal();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Stays false when a handler throws, so that event counts as unhandled.
    bool result = false;
    guardedCall([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace platform
