// The FPG listing walk: it ends on any input, moves forward from header to header, ends only on
// its last entry, and the input and its gzip copy list alike (both read from memory).
#include "graphics/core/fpg_listing.h"
#include "graphics_memory.h"

#include <cstdlib>

namespace {

void checkWalk(const FpgListing& a)
{
    const qint64 size = a.Tamano_Descomprimido;
    for (std::size_t i = 0; i < a.Indice.size(); ++i) {
        const TInfo_Map& e = a.Indice[i];
        if (i > 0 && e.Posicion <= a.Indice[i - 1].Posicion)
            abort();
        const bool last = i + 1 == a.Indice.size();
        if (e.Cabecera.Codigo == 0 && !last)
            abort();
        if (e.Cabecera.Codigo != 0 && e.Posicion + 64 > size)
            abort();
    }
    if (a.Cabeceras.size() != a.Indice.size() || a.rowCount() > size / 64)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzgraphics::bytesOf(data, size);
    fuzzgraphics::Memory plain(bytes);
    const FpgListing a = listFpg(plain.device());
    checkWalk(a);
    if (fuzzgraphics::isGzip(data, size))
        return 0;
    fuzzgraphics::Memory gz(fuzzgraphics::gzipCopy(bytes));
    const FpgListing b = listFpg(gz.device());
    if (a.valid != b.valid || a.Indice != b.Indice || a.Cabeceras != b.Cabeceras
        || a.Tamano_Descomprimido != qint64(size) || b.Tamano_Descomprimido != qint64(size))
        abort();
    return 0;
}
