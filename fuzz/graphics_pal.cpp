// The palette reader: any input gives 768 colour bytes or nothing, by the third byte alone, and a
// plain file and its gzip copy read alike.
#include "graphics/core/map_file.h"
#include "graphics_scratch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [plain, gz] = fuzzgraphics::plainAndGzip("pal", data, size);
    for (const char* tipo : {"map", "fpg", "pal"}) {
        const auto a = readPaletteColours(plain, QString::fromLatin1(tipo));
        const auto b = readPaletteColours(gz, QString::fromLatin1(tipo));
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
