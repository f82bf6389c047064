/*
 * Defines the program-wide config path that the header declares; it starts empty.
 */
#include "platform/core/app_info.h"

QString Ruta_Config;
