#include "support/scoped_home.h"

#include <QDir>
#include <QFile>

namespace testsupport {

ScopedHome::ScopedHome(Desktop desktop)
    : desktop_(desktop), home_("HOME", QFile::encodeName(dir_.path())),
      config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.file(QStringLiteral(".config"))))
{
    if (desktop == DesktopFolder)
        QDir().mkpath(this->desktop());
    else if (desktop == DesktopFile)
        dir_.write(QStringLiteral("Desktop"), "not a folder");
}

} // namespace testsupport
