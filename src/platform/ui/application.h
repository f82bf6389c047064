#pragma once
// QApplication whose event delivery is guarded: an exception escaping a handler is shown in the
// error box and the event loop goes on.
#include <QApplication>

namespace platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
