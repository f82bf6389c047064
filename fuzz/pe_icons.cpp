// The PE icon reader on arbitrary bytes: it gives a result and never reads outside the data;
// a successful result is a well-formed one-image icon file of 4 bits per pixel.
// The first input byte chooses how the rest is laid out: as it is, or after an "MZ" header whose
// "PE" header starts at offset 64, so that the resource walk is reached quickly.
#include "distribution/core/icon_file.h"
#include "distribution/core/pe_icons.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2) {
        QByteArray head(64, '\0');
        head[0] = 'M';
        head[1] = 'Z';
        head[60] = 64;
        bytes = head + QByteArray("PE\0\0", 4) + bytes;
    }
    const distribution::PeIcon icon = distribution::extractFirstIcon(bytes);
    if (!icon.ok()) {
        if (!icon.icoFile.isEmpty() || distribution::peIconMessage(icon.status).isEmpty())
            abort();
        return 0;
    }
    const distribution::IconFileInfo info = distribution::readIconFile(icon.icoFile);
    if (!info.valid || info.imageCount != 1 || info.imageOffset != 22
        || info.imageOffset + info.imageSize != icon.icoFile.size() || info.width != icon.width
        || info.height != icon.height || info.bitCount != 4)
        abort();
    return 0;
}
