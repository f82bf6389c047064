// The FPG utility's creator and map commands: new FPG, add, delete and extract maps, extract the
// palette.
#include "graphics/ui/utilidad_fpg.h"

void TFUtil_Fpg::Nuevofpg2Click()
{
}

void TFUtil_Fpg::Aadirmap1Click()
{
}

void TFUtil_Fpg::Borrarmap1Click()
{
}

void TFUtil_Fpg::Extraerpaleta1Click()
{
}

void TFUtil_Fpg::Extraermaps1Click()
{
}

void TFUtil_Fpg::Anadir_Map(const QString&)
{
}
