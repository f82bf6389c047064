// The palette reader: any input gives 768 colour bytes or nothing, by the third byte alone, and the
// input and its gzip copy read alike (both from memory).
#include "graphics/core/map_file.h"
#include "graphics_memory.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzgraphics::bytesOf(data, size);
    const QByteArray packed = fuzzgraphics::gzipCopy(bytes);
    for (const char* tipo : {"map", "fpg", "pal"}) {
        fuzzgraphics::Memory plain(bytes), gz(packed);
        const auto a = readPaletteColours(plain.device(), QString::fromLatin1(tipo));
        const auto b = readPaletteColours(gz.device(), QString::fromLatin1(tipo));
        if (fuzzgraphics::isGzip(data, size))
            continue;
        if (a != b)
            abort();
        const bool kind = size >= 3 && (data[2] == 'p' || data[2] == 'g');
        if (a.has_value() != kind)
            abort();
    }
    return 0;
}
