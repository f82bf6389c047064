// The main window's commands that open the graphics utilities.
#include "ide/ui/main_window.h"

void TFMain::Utilidadmap1Click()
{
    if (otherWindows_.openMapUtility)
        otherWindows_.openMapUtility();
}

void TFMain::UtilidadFPG1Click()
{
    if (otherWindows_.openFpgUtility)
        otherWindows_.openFpgUtility();
}
