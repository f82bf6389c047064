#pragma once
// The tool-set check with its complaint, as TFMain::ComprobarRuta performs it.
#include <QString>

// True when Ruta + "tqi.exe", "tqc.exe", "map.exe" and "fpg.exe" all exist (in that order, stopping
// at the first missing). When false and Avisar is true, the error box has been shown first.
bool checkToolSet(const QString& Ruta, bool Avisar);
