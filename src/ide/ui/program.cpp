/*
 * Creates the main window centred on the primary screen, then the log and settings windows. It
 * deletes them in reverse order, resetting each global pointer.
 */
#include "ide/ui/program.h"

#include "ide/ui/config_window.h"
#include "ide/ui/log_window.h"
#include "ide/ui/main_window.h"

#include <QGuiApplication>
#include <QScreen>

void CrearVentanas(const QString& configPath)
{
    // 1 main window
    FMain = new TFMain(configPath);
    // Without a primary screen the main window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        FMain->move(s->availableGeometry().center() - FMain->rect().center());
    // 5 log window
    FLog = new TFLog();
    // 15 settings window
    new TFConfig();
}

void DestruirVentanas()
{
    delete FConfig;
    FConfig = nullptr;
    delete FLog;
    FLog = nullptr;
    delete FMain;
    FMain = nullptr;
}
