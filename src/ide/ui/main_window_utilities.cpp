// The main window's commands that open the graphics utilities.
#include "graphics/ui/utilidad_fpg.h"
#include "graphics/ui/utilidad_map.h"
#include "ide/ui/main_window.h"

void TFMain::Utilidadmap1Click()
{
    if (FUtil_Map)
        FUtil_Map->exec();
}

void TFMain::UtilidadFPG1Click()
{
    if (FUtil_Fpg)
        FUtil_Fpg->exec();
}
