/*
 * Builds the path of Icono.ico in the absolute folder of the given configuration file.
 */
#include "distribution/core/icon_place.h"

#include <QFileInfo>

namespace distribution {

QString iconFilePath(const QString& configPath)
{
    return QFileInfo(configPath).absolutePath() + QStringLiteral("/Icono.ico");
}

} // namespace distribution
