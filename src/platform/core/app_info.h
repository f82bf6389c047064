#pragma once
// The program's identity and the values it keeps for the whole run.
#include <QString>

// Shown after the program's name in the main window's caption and in the About box.
inline const QString Version_Programa = QStringLiteral("v0.5 beta");

// Full path of Config.ini, set when the main window is created.
extern QString Ruta_Config;
