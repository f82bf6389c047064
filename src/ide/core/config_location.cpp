#include "ide/core/config_location.h"

#include "platform/core/atomic_file.h"

#include <QDir>
#include <QFileInfo>

QString configFileFor(const QString& executableDir)
{
    QString dir = executableDir;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const QString beside = dir + QStringLiteral("/Config.ini");
    // Beside the executable when an existing Config.ini can be rewritten there or the folder takes
    // new files (a read-only Config.ini in a writable folder stays the one in use).
    const bool folderWritable = platform::canWriteFile(dir + QStringLiteral("/.Config.ini.new"));
    if (platform::canWriteFile(beside) || folderWritable)
        return beside;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QStringLiteral("/kestrune");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Config.ini");
}
