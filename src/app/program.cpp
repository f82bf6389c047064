#include "app/program.h"

#include "distribution/ui/cambiar_icono.h"
#include "distribution/ui/progress_window.h"
#include "distribution/ui/setup_builder.h"
#include "distribution/ui/setup_preview.h"
#include "graphics/ui/convertir_a_map.h"
#include "graphics/ui/nuevo_fpg.h"
#include "graphics/ui/utilidad_fpg.h"
#include "graphics/ui/utilidad_map.h"
#include "graphics/ui/ver_map.h"
#include "ide/ui/about_box.h"
#include "ide/ui/config_window.h"
#include "ide/ui/goto_line.h"
#include "ide/ui/initial_code_window.h"
#include "ide/ui/log_window.h"
#include "ide/ui/main_window.h"
#include "ide/ui/new_scheme_dialog.h"
#include "ide/ui/save_scheme_dialog.h"
#include "platform/ui/window_frame.h"

#include <QApplication>

void useProgramIcon()
{
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(programIcon());
}

namespace {

// The main window's entries that open windows of the other subsystems.
void wireOtherWindows()
{
    FMain->setOtherWindows({
        .utilidadMap = [] { if (FUtil_Map) FUtil_Map->exec(); },
        .utilidadFpg = [] { if (FUtil_Fpg) FUtil_Fpg->exec(); },
        .crearInstalacion = [] { if (FCrear_Instalacion) FCrear_Instalacion->exec(); },
        .cambiarIcono = [] { if (FCambiar_Icono) FCambiar_Icono->exec(); },
    });
}

} // namespace

void CrearVentanas(const QString& configPath)
{
    useProgramIcon();
    // 1 main window
    FMain = new TFMain(configPath);
    centreOnScreen(FMain);
    // 2 MAP utility
    FUtil_Map = new TFUtil_Map();
    // 3 map and palette viewer
    FVer_Map = new TFVer_Map();
    // 4 About box
    FAcercaDe = new TFAcercaDe();
    // 5 log window
    FLog = new TFLog();
    // 6 save-scheme dialog
    FGuardar_Contraste = new TFGuardar_Contraste();
    // 7 setup builder
    FCrear_Instalacion = new TFCrear_Instalacion();
    // 8 setup preview
    FPre_Inst = new TFPre_Inst();
    // 9 initial-code template editor
    FCodigo_Inicial = new TFCodigo_Inicial();
    // 10 setup progress window: a window of the builder's, so it stays usable while the builder
    // is modal
    FProgreso_Inst = new TFProgreso_Inst(FCrear_Instalacion);
    // 11 interpreter icon patcher
    FCambiar_Icono = new TFCambiar_Icono();
    // 12 FPG utility
    FUtil_Fpg = new TFUtil_Fpg();
    // 13 go-to-line dialog
    FIr_Linea = new TFIr_Linea();
    // 14 new-scheme dialog
    FNuevo_Contraste = new TFNuevo_Contraste();
    // 15 settings window
    FConfig = new TFConfig();
    // 16 FPG creator
    FNuevo_Fpg = new TFNuevo_Fpg();
    // 17 image-to-MAP converter
    FConvertir_a_Map = new TFConvertir_a_Map();
    wireOtherWindows();
}

void DestruirVentanas()
{
    delete FConvertir_a_Map;
    FConvertir_a_Map = nullptr;
    delete FNuevo_Fpg;
    FNuevo_Fpg = nullptr;
    delete FConfig;
    FConfig = nullptr;
    delete FNuevo_Contraste;
    FNuevo_Contraste = nullptr;
    delete FIr_Linea;
    FIr_Linea = nullptr;
    delete FUtil_Fpg;
    FUtil_Fpg = nullptr;
    delete FCambiar_Icono;
    FCambiar_Icono = nullptr;
    delete FProgreso_Inst;
    FProgreso_Inst = nullptr;
    delete FCodigo_Inicial;
    FCodigo_Inicial = nullptr;
    delete FPre_Inst;
    FPre_Inst = nullptr;
    delete FCrear_Instalacion;
    FCrear_Instalacion = nullptr;
    delete FAcercaDe;
    FAcercaDe = nullptr;
    delete FGuardar_Contraste;
    FGuardar_Contraste = nullptr;
    delete FLog;
    FLog = nullptr;
    delete FVer_Map;
    FVer_Map = nullptr;
    delete FUtil_Map;
    FUtil_Map = nullptr;
    delete FMain;
    FMain = nullptr;
}
