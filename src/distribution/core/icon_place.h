#pragma once
// "Icono.ico", the icon taken from an executable, lies in the folder that holds Config.ini.
#include <QString>

namespace distribution {

// configPath: the full path of Config.ini (Ruta_Config).
QString iconFilePath(const QString& configPath);

} // namespace distribution
