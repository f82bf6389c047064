#pragma once
// The language's tool set: four console programs kept in one folder (ruta_tarqo). A tool's path is
// the folder text immediately followed by the file name, nothing inserted between them.
#include <QString>
#include <QStringList>

// The tool-set folder; ends in "/". Written by the settings window only.
extern QString ruta_tarqo;

inline const QString kInterpreterFile = QStringLiteral("tqi.exe");
inline const QString kCompilerFile = QStringLiteral("tqc.exe");
inline const QString kMapToolFile = QStringLiteral("map.exe");
inline const QString kFpgToolFile = QStringLiteral("fpg.exe");

// The four file names in the order the check tests them.
QStringList toolSetFiles();

// The first of the four whose Ruta + name is not an existing entry other than a folder, or an
// empty text when all four are there. A relative Ruta (the empty one too) counts from the current
// folder.
QString firstMissingTool(const QString& Ruta);
inline bool toolSetComplete(const QString& Ruta) { return firstMissingTool(Ruta).isEmpty(); }

// Text of the error box shown when the check fails and the caller wants the complaint (error
// icon, one OK button, the application's title as caption). Its CR is a line break.
QString toolSetMissingMessage(const QString& Ruta);

// The path a tool is run from: Ruta + file, made absolute against the current folder.
QString toolPath(const QString& Ruta, const QString& file);
