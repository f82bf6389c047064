#pragma once
// The picture list `Imagenes`: menu items and tool buttons share a picture by index.
#include <QIcon>

QIcon Imagen(int index);
