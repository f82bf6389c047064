#pragma once
// QApplication whose event delivery is guarded: an exception escaping a handler is shown in the
// error box and the event loop goes on. Every program of ours starts through it.
#include <QApplication>

namespace platform {

// A write beyond the file-size limit fails with EFBIG (reported like any failed write) instead
// of ending the program with SIGXFSZ. The Application constructor calls it.
void ignoreFileSizeSignal();

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
