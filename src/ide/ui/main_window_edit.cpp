// New files, edit commands, search, go to line, process list and About of the main window.
#include "ide/ui/main_window.h"

void TFMain::NuevoClick() {}
void TFMain::DeshacerClick() {}
void TFMain::RehacerClick() {}
void TFMain::Seleccionartodo1Click() {}
void TFMain::BuscarClick() {}
void TFMain::Iralinea1Click() {}
void TFMain::CopiarClick() {}
void TFMain::CortarClick() {}
void TFMain::PegarClick() {}
void TFMain::ProcesosChange() {}
void TFMain::Acercade1Click() {}
void TFMain::ActualizarProcesos(THija*) {}
