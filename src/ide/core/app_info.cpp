/*
 * Defines the tool-set folder and Config.ini path shared across the run.
 */
#include "ide/core/app_info.h"

QString ruta_tarqo;
QString Ruta_Config;
