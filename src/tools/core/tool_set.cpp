/*
 * Names the four tool files, finds the first one missing under a folder, and builds the complaint
 * text and a tool's absolute path, each time by plain concatenation of folder and name.
 */
#include "tools/core/tool_set.h"

#include <QFileInfo>

QString ruta_tarqo;

QStringList toolSetFiles()
{
    return {kInterpreterFile, kCompilerFile, kMapToolFile, kFpgToolFile};
}

QString firstMissingTool(const QString& Ruta)
{
    for (const QString& file : toolSetFiles()) {
        const QFileInfo info(Ruta + file);
        // An existing folder with the tool's name counts as missing.
        if (!info.exists() || info.isDir())
            return file;
    }
    return {};
}

QString toolSetMissingMessage(const QString& Ruta)
{
    return QStringLiteral("No se han encontrado los archivos de tarqo en la ruta ") + Ruta
           + QLatin1Char('\r') + QStringLiteral("Cambia la ruta en Configurar -> Configuracion general");
}

QString toolPath(const QString& Ruta, const QString& file)
{
    return QFileInfo(Ruta + file).absoluteFilePath();
}
