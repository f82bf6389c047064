#pragma once
// The picture list `Imagenes`: menu items and tool buttons share a picture by index (SVG
// drawings in the resources; other windows with the same pictures use the same indexes:
// 73 the MAP utility, 75 the FPG utility, 82 the setup builder).
#include <QIcon>

QIcon Imagen(int index);
