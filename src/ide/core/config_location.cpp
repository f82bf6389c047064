#include "ide/core/config_location.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

} // namespace

QString configFileFor(const QString& executableDir)
{
    QString dir = executableDir;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const QString beside = dir + QStringLiteral("/Config.ini");
    if (writable(dir) || (QFileInfo::exists(beside) && writable(beside)))
        return beside;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QStringLiteral("/kestrune");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Config.ini");
}
