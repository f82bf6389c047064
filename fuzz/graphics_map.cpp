// The MAP preview reader: any input either reads or raises one of its errors, never reads past a
// picture's pixel count, and a plain file and its gzip copy read alike.
#include "graphics/core/map_file.h"
#include "graphics_scratch.h"
#include "platform/core/error.h"

#include <cstdlib>

namespace {

QString outcome(const QString& path, MapPicture& m)
{
    try {
        m = readMapPicture(path);
        return QStringLiteral("ok");
    } catch (const platform::Error& e) {
        if (!e.message().startsWith(QStringLiteral("El map es demasiado grande"))
            && !e.message().startsWith(QStringLiteral("Read error in ")))
            abort();
        return e.message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [plain, gz] = fuzzgraphics::plainAndGzip("map", data, size);
    MapPicture a, b;
    const QString first = outcome(plain, a);
    if (!fuzzgraphics::isGzip(data, size)
        && (first != outcome(gz, b) || a.status != b.status || a.Cabecera != b.Cabecera || a.pixels != b.pixels))
        abort();
    if (a.status == MapPicture::Valid
        && a.pixels.size() != std::size_t(a.Cabecera->Ancho) * a.Cabecera->Alto)
        abort();
    return 0;
}
