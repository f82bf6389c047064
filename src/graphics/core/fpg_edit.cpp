#include "graphics/core/fpg_edit.h"

#include "graphics/core/gz_file.h"
#include "graphics/core/map_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 kCopyBlock = 1 << 18;

bool allowedInMapName(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'.' || u == u'_')
        return true;
    if ((u >= u'1' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    switch (u) {
    case 0xC1: case 0xC9: case 0xCD: case 0xD3: case 0xDA:   // Á É Í Ó Ú
    case 0xE1: case 0xE9: case 0xED: case 0xF3: case 0xFA:   // á é í ó ú
        return true;
    default:
        return false;
    }
}

// Reads count bytes of in and hands them to sink block by block; false when the data ends first
// or a read fails.
template <class Sink>
bool pass(GzReader& in, QByteArray& buffer, qint64 count, Sink&& sink)
{
    while (count > 0) {
        const qint64 n = in.readFull(buffer.data(), std::min<qint64>(count, buffer.size()));
        if (n <= 0)
            return false;
        sink(buffer.constData(), n);
        if (n < std::min<qint64>(count, buffer.size()))
            return false;
        count -= n;
    }
    return true;
}

} // namespace

QString FiltrarCaracteres(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (allowedInMapName(c))
            out += c;
    return out;
}

QString archivoDeMapExtraido(const QString& folder, const FpgListing& listado, int row)
{
    return folder + FiltrarCaracteres(listRow(listado.Cabeceras[size_t(row)]).first())
           + QStringLiteral(".map");
}

QStringList extraerMaps(const QString& fpg, const FpgListing& listado, const QString& folder,
                        const PaletteBlock& paleta)
{
    GzReader in(fpg);
    if (!in.isOpen())
        throw platform::Error(platform::formatMessage(QStringLiteral("Cannot open file \"%s\"."), fpg));
    QStringList fallidos;
    for (int row = 0; row < listado.rowCount(); ++row) {
        const TInfo_Map& entry = listado.Indice[size_t(row)];
        const QString archivo = archivoDeMapExtraido(folder, listado, row);
        QByteArray pixels;
        // The pixels are clamped to the data that is there.
        if (in.seek(entry.Posicion + kFpgMapHeaderSize)) {
            const qint64 available = std::min<qint64>(entry.Tamano, listado.Tamano_Descomprimido);
            pixels.resize(std::max<qint64>(0, available));
            const qint64 got = in.readFull(pixels.data(), pixels.size());
            pixels.resize(std::max<qint64>(0, got));
        }
        try {
            writeGzipFileAtomically(archivo, extractedMapHead(entry, paleta) + pixels);
        } catch (const platform::Error&) {
            fallidos << archivo;
        }
    }
    return fallidos;
}

bool borrarMaps(const QString& path, const FpgListing& listado, std::vector<int> rows)
{
    const int count = listado.rowCount();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
    if (rows.empty())
        return true;

    GzReader in(path);
    if (!in.isOpen())
        return false;
    const qint64 total = listado.Tamano_Descomprimido;
    QByteArray buffer(kCopyBlock, Qt::Uninitialized);
    GzipEncoder out;
    const auto copy = [&out](const char* data, qint64 n) { out.write(data, n); };
    const auto drop = [](const char*, qint64) {};
    qint64 at = 0;
    for (int row : rows) {
        const TInfo_Map& entry = listado.Indice[size_t(row)];
        const qint64 end = row == count - 1 ? total : entry.Posicion + kFpgMapHeaderSize + entry.Tamano;
        if (entry.Posicion < at || end > total || !pass(in, buffer, entry.Posicion - at, copy))
            return false;
        QByteArray header(kFpgMapHeaderSize, Qt::Uninitialized);
        if (in.readFull(header.data(), header.size()) != header.size()
            || header != listado.Cabeceras[size_t(row)].encode())
            return false;
        if (!pass(in, buffer, end - entry.Posicion - kFpgMapHeaderSize, drop))
            return false;
        at = end;
    }
    if (!pass(in, buffer, total - at, copy))
        return false;
    char more;
    if (in.readFull(&more, 1) != 0)
        return false;   // the data no longer has the listed size
    try {
        platform::writeFileAtomically(path, out.finish());
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

QString extensionDeArchivo(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return {};
    return path.mid(dot);
}

std::optional<PaletteBlock> leerPaletaPal(const QString& path)
{
    GzReader in(path);
    QByteArray data(kPalFileSize, '\0');
    if (!in.isOpen() || in.readFull(data.data(), data.size()) != data.size())
        return std::nullopt;
    PaletteBlock block;
    std::copy_n(data.constData() + kPalPaletteOffset, kPaletteBlockSize, block.begin());
    return block;
}

bool paletaCompleta(const QString& path, const QString& tipo)
{
    const qint64 offset = tipo == QLatin1String("map") ? kMapPaletteOffset : kFpgPaletteOffset;
    GzReader in(path);
    QByteArray data(offset + kPaletteColoursSize, '\0');
    return in.isOpen() && in.readFull(data.data(), data.size()) == data.size();
}

QStringList opcionesConvertirAMap(const QString& nombre, const QString& id, const QString& centro)
{
    QStringList o{QStringLiteral("-m")};
    if (!nombre.isEmpty())
        o << QStringLiteral("+name=") + nombre;
    if (!id.isEmpty())
        o << QStringLiteral("+id=") + id;
    if (!centro.isEmpty())
        o << QStringLiteral("+center=") + centro;
    return o;
}

QString convertidoAMapTexto(const QString& path)
{
    return QFileInfo(path).fileName() + QStringLiteral(" convertido a map y guardado en ")
           + path.chopped(std::min<qsizetype>(3, path.size())) + QStringLiteral("map");
}
