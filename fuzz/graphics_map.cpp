// The MAP preview reader: any input either reads or raises one of its errors, never reads past a
// picture's pixel count, and the input and its gzip copy read alike. A smaller pixel cap keeps
// every input quick.
#include "graphics/core/map_file.h"
#include "graphics_memory.h"
#include "platform/core/error.h"

#include <cstdlib>

namespace {

constexpr qint64 kFuzzPixelCap = qint64(1) << 16;

QString outcome(const QByteArray& bytes, MapPicture& m)
{
    fuzzgraphics::Memory memory(bytes);
    try {
        m = readMapPicture(memory.device(), QStringLiteral("fuzz.map"), kFuzzPixelCap);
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
    const QByteArray bytes = fuzzgraphics::bytesOf(data, size);
    MapPicture a, b;
    const QString first = outcome(bytes, a);
    if (!fuzzgraphics::isGzip(data, size)
        && (first != outcome(fuzzgraphics::gzipCopy(bytes), b) || a.status != b.status || a.Cabecera != b.Cabecera
            || a.pixels != b.pixels))
        abort();
    if (a.status == MapPicture::Valid
        && a.pixels.size() != std::size_t(a.Cabecera->Ancho) * a.Cabecera->Alto)
        abort();
    return 0;
}
