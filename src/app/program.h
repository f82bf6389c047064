#pragma once
// Program start: the windows of the program, created once in their fixed order, kept until exit.
#include <QString>

// Registers the program's resources and makes programIcon() every window's icon.
void useProgramIcon();
// Creates every window that exists, in order, and sets its global form variable (the one place
// that sets them); configPath empty means Config.ini's own place.
void CrearVentanas(const QString& configPath = QString());
// Destroys them in reverse order and clears their variables.
void DestruirVentanas();
