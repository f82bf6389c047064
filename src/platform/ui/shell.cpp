/*
 * Hands addresses and program starts to the desktop through a replaceable ShellService; shell()
 * returns the installed service or a static real one.
 */
#include "platform/ui/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

class DesktopShell final : public ShellService {
public:
    bool open(const QString& address) override
    {
        // An address that does not give a valid URL returns false before openUrl is tried.
        const QUrl url = QUrl::fromUserInput(address);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    bool startDetached(const QString& program, const QStringList& args,
                       const QString& workingDir) override
    {
        return QProcess::startDetached(program, args, workingDir);
    }
};

ShellService* g_service = nullptr;

} // namespace

ShellService& shell()
{
    static DesktopShell real;
    return g_service ? *g_service : real;
}

void setShellService(ShellService* service) { g_service = service; }

} // namespace platform
