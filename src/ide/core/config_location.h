#pragma once
#include <QString>

// Where Config.ini lives: beside the executable when that folder (or an existing Config.ini in it)
// is writable, otherwise $XDG_CONFIG_HOME/kestrune/Config.ini (the folder is created).
QString configFileFor(const QString& executableDir);
