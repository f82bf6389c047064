// The main window's commands that open the graphics utilities.
#include "ide/ui/main_window.h"

void TFMain::Utilidadmap1Click()
{
    if (otherWindows_.utilidadMap)
        otherWindows_.utilidadMap();
}

void TFMain::UtilidadFPG1Click()
{
    if (otherWindows_.utilidadFpg)
        otherWindows_.utilidadFpg();
}
