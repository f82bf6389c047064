// "Convert to map ": opens the image-to-MAP converter.
#include "graphics/ui/utilidad_map.h"

#include "graphics/ui/convertir_a_map.h"

void TFUtil_Map::Convertir_a_mapClick()
{
    if (FConvertir_a_Map)
        FConvertir_a_Map->exec();
}
