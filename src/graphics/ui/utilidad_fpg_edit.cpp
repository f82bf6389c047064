// The FPG utility's creator and map commands: new FPG, add, delete and extract maps, extract the
// palette.
#include "graphics/ui/utilidad_fpg.h"

#include "graphics/core/fpg_edit.h"
#include "graphics/ui/nuevo_fpg.h"
#include "graphics/ui/utilidad_map.h"
#include "platform/core/app_info.h"
#include "tools/core/console_runner.h"
#include "tools/core/tool_set.h"
#include "tools/ui/tool_set_check.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompts.h"

#include <QFileInfo>

namespace {

const QString kTipoFpg = QStringLiteral("fpg");

// The Add map dialog's file name, kept from its last confirmed use.
QString g_DAbrirFileName;

// The chosen folder ending in "/", or an empty text when the user cancelled.
QString ElegirCarpeta(QWidget* owner, const QString& titulo)
{
    const auto folder = platform::dialogs().existingDirectory(owner, titulo, platform::desktopFolder());
    if (!folder || folder->isEmpty())
        return {};
    return folder->endsWith(QLatin1Char('/')) ? *folder : *folder + QLatin1Char('/');
}

} // namespace

void TFUtil_Fpg::Nuevofpg2Click()
{
    if (FNuevo_Fpg)
        FNuevo_Fpg->exec();
}

void TFUtil_Fpg::Aadirmap1Click()
{
    const QString fpg = archivoListado();
    platform::FileDialogSpec spec;
    spec.filters = {QStringLiteral("Maps (*.map)")};
    spec.fileName = g_DAbrirFileName;
    spec.mustExist = true;
    if (const auto chosen = platform::dialogs().openFile(this, spec)) {
        g_DAbrirFileName = *chosen;
        Anadir_Map(*chosen);
    }
    // The file the tool changed, also after a cancelled dialog.
    Abrir_Fpg(fpg);
}

void TFUtil_Fpg::Anadir_Map(const QString& mapPath)
{
    const QString fpg = archivoListado();
    const bool complete = checkToolSet(ruta_tarqo, false);
    if (!complete) {
        platform::messageBox(QStringLiteral("No se ha encontrado la utilidad fpg.exe en el directorio ") + ruta_tarqo,
                             platform::PromptIcon::Error);
        return;
    }
    const qint32 code = RunConsoleProgram(toolPath(ruta_tarqo, kFpgToolFile),
                                          {QStringLiteral("-a"), fpg, mapPath}, nullptr);
    if (code != 0)
        platform::messageBox(QStringLiteral("Error añadiendo map al fpg"), platform::PromptIcon::Error);
}

void TFUtil_Fpg::Borrarmap1Click()
{
    const std::vector<int> rows = filasSeleccionadas();
    if (rows.empty())
        return;
    const QString fpg = archivoListado();
    if (!borrarMaps(fpg, Indice, Estado.Tamano_Descomprimido, rows))
        platform::showError(QStringLiteral("Error borrando map del fpg"));
    Abrir_Fpg(fpg);
}

void TFUtil_Fpg::Extraerpaleta1Click()
{
    FUtil_Map->Cargar_Paleta(Estado.Archivo_Actual, kTipoFpg, QFileInfo(Estado.Archivo_Actual).fileName(), true);
}

void TFUtil_Fpg::Extraermaps1Click()
{
    const QString folder = ElegirCarpeta(this, QStringLiteral("Elige la carpeta donde guardar los maps"));
    if (folder.isEmpty())
        return;
    // Paleta then holds the FPG's colours and a zero colour-range block.
    if (Estado.Es_8_Bits)
        FUtil_Map->Cargar_Paleta(Estado.Archivo_Actual, kTipoFpg, QString(), false);
    const ExtraccionMaps r = extraerMaps(Estado.Archivo_Actual, Indice, folder, Paleta);
    for (const QString& message : mensajesExtraccion(r))
        platform::showError(message);
}
