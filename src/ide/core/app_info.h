#pragma once
// Values the program keeps for the whole run.
#include <QString>

// Shown after the program's name in the main window's caption and in the About box.
inline const QString Version_Programa = QStringLiteral("v0.5 beta");

// Placeholders of the initial-code template.
inline const QString Marca_Hora = QStringLiteral("%hora");
inline const QString Marca_Fecha = QStringLiteral("%fecha");

// The tool-set folder; ends in "/". Written by the settings window only.
extern QString ruta_tarqo;
// Full path of Config.ini, set when the main window is created.
extern QString Ruta_Config;
