// "Convert to map ": opens the image-to-MAP converter.
#include "graphics/ui/utilidad_map.h"

void TFUtil_Map::Convertir_a_mapClick()
{
}
