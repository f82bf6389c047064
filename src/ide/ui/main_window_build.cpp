// Compile and run commands of the main window and the settings window's entry points.
#include "ide/ui/main_window.h"

#include "ide/ui/config_window.h"
#include "ide/ui/tool_set_check.h"

#include <QTabWidget>

bool TFMain::ComprobarRuta(const QString& Ruta, bool Avisar) { return checkToolSet(Ruta, Avisar); }

void TFMain::MostrarConfiguracion(int pagina)
{
    if (!FConfig)
        return;
    FConfig->Paginas->setCurrentIndex(pagina);
    FConfig->exec();
}

void TFMain::OpcionesClick() { MostrarConfiguracion(2); }
void TFMain::ConfiguracionClick() { MostrarConfiguracion(0); }

void TFMain::aplicarContraste()
{
    if (FConfig)
        FConfig->AplicarContraste();
}

void TFMain::ComplarEjecutarClick() {}
void TFMain::CompilarClick() {}
void TFMain::EjecutarClick() {}
void TFMain::Log_TQCClick() {}
