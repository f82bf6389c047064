#include "ide/core/colour_scheme.h"

TContraste contrasteDefault()
{
    TContraste c;
    const qint32 colours[8] = {0, 32768, 255, 8421376, 0, 16777215, 32896, 0};
    for (int i = 0; i < 8; ++i)
        c.Entradas[i] = {quint8(i == 0 ? 1 : 0), colours[i]};
    return c;
}
