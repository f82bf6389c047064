// Package reader on arbitrary bytes: it either refuses the package or returns entries whose
// names are safe below the installation folder and whose contents lie inside the file; what it
// accepts, the writer encodes into a package that reads back the same.
#include "platform/core/error.h"
#include "shared/setup_package.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qint64 position = size > 0 ? data[0] % 8 : 0;
    if (static_cast<qint64>(size) < position)
        return 0;
    try {
        const setup::PackageIndex index = setup::parsePackageIndex(bytes.sliced(position), position, bytes.size());
        qint64 end = index.contentsStart;
        for (size_t i = 0; i < index.files.size(); ++i) {
            const setup::TInfo& f = index.files[i].Archivo;
            if (f.Tamanyo < 0 || setup::packageNameProblem(f.Nombre) || index.contents[i] != end)
                std::abort();
            const QString target = setup::targetName(f);
            if (target.startsWith(QLatin1Char('/')) || target.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                std::abort();
            end += f.Tamanyo;
        }
        if (end > static_cast<qint64>(size))
            std::abort();
        const QByteArray again = setup::encodePackageIndex(index.files);
        const setup::PackageIndex back = setup::parsePackageIndex(again, 0, again.size() + index.totalSize);
        if (back.files.size() != index.files.size() || back.totalSize != index.totalSize)
            std::abort();
        for (size_t i = 0; i < back.files.size(); ++i)
            if (back.files[i].Archivo.Nombre != index.files[i].Archivo.Nombre
                || back.files[i].Archivo.Tamanyo != index.files[i].Archivo.Tamanyo)
                std::abort();
    } catch (const platform::Error&) {
    }
    return 0;
}
