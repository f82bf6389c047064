#include "platform/ui/application.h"

#include "platform/ui/guard.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    guardedCall([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace platform
