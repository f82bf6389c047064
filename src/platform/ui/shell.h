#pragma once
// The shell's "open": web and mail addresses, files, and detached program starts.
#include <QString>
#include <QStringList>

namespace platform {

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens an address or file with the desktop's handler; returns whether it was handed over.
    virtual bool open(const QString& address) = 0;
    // Starts a program detached in the given folder.
    virtual bool startDetached(const QString& program, const QStringList& args,
                               const QString& workingDir) = 0;
};

ShellService& shell();
void setShellService(ShellService* service);

} // namespace platform
