// Compile and run commands of the main window and the settings window's entry points.
#include "ide/ui/main_window.h"

void TFMain::ComplarEjecutarClick() {}
void TFMain::CompilarClick() {}
void TFMain::EjecutarClick() {}
void TFMain::OpcionesClick() {}
void TFMain::ConfiguracionClick() {}
void TFMain::Log_TQCClick() {}
void TFMain::aplicarContraste() {}
