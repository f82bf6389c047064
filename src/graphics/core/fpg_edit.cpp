/*
 * Edits FPG files outside any window. extractMaps seeks a GzReader to each listed map's pixels and
 * streams them, behind the MAP head, into a GzipEncoder handed to writeFileAtomically. It records
 * for each map whether it came out whole, short, failed, too large or replaced, and
 * extractionMessages turns that record into texts. deleteMaps copies the decompressed data into a
 * new gzip stream and skips the blocks of the chosen rows after checking their headers against the
 * index. It replaces the file only when the copy ends exactly at the listed size, and both
 * functions move data through pass() in blocks.
 */
#include "graphics/core/fpg_edit.h"

#include "graphics/core/gz_file.h"
#include "graphics/core/map_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

// One 262144-byte buffer of this size serves a whole extraction or deletion.
constexpr qint64 kCopyBlock = 1 << 18;

bool allowedInMapName(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'.' || u == u'_')
        return true;
    if ((u >= u'1' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    switch (u) {
    // Accented vowels are matched by their Latin-1 code points, which are also their UTF-16 units.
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
        // Each round asks for the smaller of what is left and the buffer size. Bytes from a short
        // read still go to the sink before false is returned, so a caller that counts them knows
        // exactly how much was copied.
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

// The 64 bytes found at an entry's place still describe the listed map.
bool isListedHeader(const QByteArray& bytes, const TInfo_Map& entry)
{
    // Width and height are compared only in their low 16 bits, as the index keeps them. The
    // pixel-byte count is therefore also compared from the full 32-bit values, which catches a
    // header whose high bits changed.
    const TCabecera_Fpg_Map h = TCabecera_Fpg_Map::decode(bytes.constData());
    return h.Codigo == entry.Cabecera.Codigo && h.Descripcion == entry.Cabecera.Descripcion
           && std::uint16_t(h.Ancho) == entry.Cabecera.Ancho && std::uint16_t(h.Alto) == entry.Cabecera.Alto
           && pixelBytes(h.Ancho, h.Alto, bytesPerPixel(entry.Es8Bits != 0)) == entry.Tamano;
}

const QString kCannotCreate = QStringLiteral("Cannot create file \"%s\".");

// What became of one map of an extraction.
struct Extraido {
    enum Estado { Completo, Incompleto, Fallido, DemasiadoGrande };
    QString archivo;
    Estado estado = Completo;
    QString error;             // Fallido: the error's text
    bool sustituido = false;   // a later map of the run replaced its file
};

// A file's identity (device and inode), following symbolic links.
using FileId = std::pair<dev_t, ino_t>;
std::optional<FileId> fileId(const QString& path)
{
    struct stat st {};
    // stat follows symbolic links; a name that does not exist yet gives nothing.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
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

int listedRowCount(const std::vector<TInfo_Map>& Indice)
{
    const auto end = std::find_if(Indice.begin(), Indice.end(),
                                  [](const TInfo_Map& e) { return e.Cabecera.Codigo == 0; });
    // Codes 5, 7, 0, 9 give 2. An index with no code 0 gives its full size.
    return int(end - Indice.begin());
}

QString extractedMapFile(const QString& folder, const TInfo_Map& entry)
{
    const auto& d = entry.Cabecera.Descripcion;
    // The folder is joined as it stands, so it must end with its own separator. With folder
    // "/out/" and description "Ship 01" padded with NULs, the result is "/out/Ship 1.map":
    // trimming drops the padding and the filter drops the "0".
    return folder + FiltrarCaracteres(trimControl(BytesATexto(d.data(), int(d.size()))))
           + QStringLiteral(".map");
}

MapExtraction extractMaps(const QString& fpg, const std::vector<TInfo_Map>& Indice, const QString& folder,
                          const PaletteBlock& paleta)
{
    QFile file;
    // This throws before any map is written when the FPG cannot be opened.
    platform::openRegularFileOrThrow(file, fpg, QStringLiteral("Cannot open file \"%s\"."), QIODevice::Unbuffered);
    GzReader in(&file);
    QByteArray buffer(kCopyBlock, Qt::Uninitialized);
    const int rows = listedRowCount(Indice);
    std::vector<Extraido> maps(static_cast<size_t>(rows));
    // The file each map of this run left, by its identity, so a later map that writes the same
    // file by another name (a symbolic link, a folder that ignores letter case) is seen too.
    std::map<FileId, int> written;
    for (int row = 0; row < rows; ++row) {
        const TInfo_Map& entry = Indice[size_t(row)];
        Extraido& map = maps[size_t(row)];
        map.archivo = extractedMapFile(folder, entry);
        // A MAP header holds width and height in 16 bits, so these maps are recorded and skipped
        // before any file is touched.
        if (entry.AnchoFpg > 0xFFFF || entry.AltoFpg > 0xFFFF) {
            map.estado = Extraido::DemasiadoGrande;
            continue;
        }
        // The identity before the write is what an earlier map of this run would have left under
        // this name. The identity taken after the write is what a later map would find.
        const std::optional<FileId> before = fileId(map.archivo);
        bool completo = false;
        try {
            platform::writeFileAtomically(
                map.archivo,
                [&](const platform::ByteSink& put) {
                    GzipEncoder out(put);
                    out.write(extractedMapHead(entry, paleta));
                    // The pixels are clamped to the data that is there.
                    qint64 left = entry.Tamano;
                    // If the seek fails, no pixels are copied and left stays at Tamano, so the map
                    // counts as Incompleto unless Tamano is 0.
                    if (in.seek(entry.Posicion + kFpgMapHeaderSize))
                        pass(in, buffer, left, [&out, &left](const char* data, qint64 n) {
                            out.write(data, n);
                            left -= n;
                        });
                    out.finish();
                    // If Tamano is 100 and the data holds 60 more bytes, left ends at 40 and the
                    // map is Incompleto.
                    completo = left == 0;
                },
                kCannotCreate);
        } catch (const platform::Error& e) {
            map.estado = Extraido::Fallido;
            map.error = e.message();
            // continue skips the identity bookkeeping, so a failed map neither replaces an earlier
            // one nor is marked as replaced.
            continue;
        } catch (const std::exception&) {
            // The library's errors (memory, say) alike: this map is not written.
            map.estado = Extraido::Fallido;
            map.error = platform::formatMessage(kCannotCreate, map.archivo);
            continue;
        }
        map.estado = completo ? Extraido::Completo : Extraido::Incompleto;
        if (before) {
            if (const auto earlier = written.find(*before); earlier != written.end()) {
                // The old key is erased because the new file's identity, stored below, may be a
                // different key. A third map of the same name then marks only the second one.
                maps[size_t(earlier->second)].sustituido = true;
                written.erase(earlier);
            }
        }
        if (const std::optional<FileId> now = fileId(map.archivo))
            written[*now] = row;
    }

    MapExtraction result;
    // A second pass builds the result in list order, after every replacement is known.
    for (int row = 0; row < rows; ++row) {
        const TInfo_Map& entry = Indice[size_t(row)];
        const Extraido& map = maps[size_t(row)];
        if (map.estado == Extraido::Fallido)
            result.failed << map.error;
        // A replaced file no longer holds this map's short data.
        if (map.estado == Extraido::Incompleto && !map.sustituido)
            result.writtenShort << map.archivo;
        // The FPG's full 32-bit sizes are shown, not the 16 bits a header would keep.
        if (map.estado == Extraido::DemasiadoGrande)
            result.tooLarge
                << QStringLiteral("%1 (%2 x %3)")
                       .arg(map.archivo, QString::number(entry.AnchoFpg), QString::number(entry.AltoFpg));
        if (map.sustituido)
            result.replaced << QStringLiteral("%1 (codigo %2)")
                                      .arg(map.archivo, QString::number(entry.Cabecera.Codigo));
    }
    return result;
}

QString shortMapsText(const QStringList& writtenShort)
{
    return QStringLiteral("Estos maps estan incompletos en el fpg y se han guardado solo con los datos que hay:\r")
           + writtenShort.join(QLatin1Char('\r'));
}

QString tooLargeMapsText(const QStringList& tooLarge)
{
    return QStringLiteral("Estos maps son demasiado grandes para un archivo map y no se han guardado:\r")
           + tooLarge.join(QLatin1Char('\r'));
}

QString replacedMapsText(const QStringList& replaced)
{
    return QStringLiteral("Estos maps se han sustituido por un map posterior con el mismo nombre de archivo:\r")
           + replaced.join(QLatin1Char('\r'));
}

QStringList extractionMessages(const MapExtraction& r)
{
    QStringList out;
    // Each error is already a whole message, and each takes its own line.
    if (!r.failed.isEmpty())
        out << r.failed.join(QLatin1Char('\r'));
    if (!r.writtenShort.isEmpty())
        out << shortMapsText(r.writtenShort);
    if (!r.tooLarge.isEmpty())
        out << tooLargeMapsText(r.tooLarge);
    if (!r.replaced.isEmpty())
        out << replacedMapsText(r.replaced);
    return out;
}

bool deleteMaps(const QString& path, const std::vector<TInfo_Map>& Indice, qint64 tamanoDescomprimido,
                std::vector<int> rows)
{
    const int count = listedRowCount(Indice);
    // Sorting and removing duplicates lets the copy walk the data once from front to back.
    // Dropping rows outside the list keeps every Indice[row] below among the listed rows.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
    // No rows means no change, and that counts as success.
    if (rows.empty())
        return true;

    GzReader in(path);
    if (!in.isOpen())
        return false;
    const qint64 total = tamanoDescomprimido;
    QByteArray buffer(kCopyBlock, Qt::Uninitialized);
    GzipEncoder out;
    const auto copy = [&out](const char* data, qint64 n) { out.write(data, n); };
    const auto drop = [](const char*, qint64) {};
    qint64 at = 0;
    for (int row : rows) {
        const TInfo_Map& entry = Indice[size_t(row)];
        // A block runs from its header to the end of its pixels. The last listed row's block runs
        // to the end of the data, taking whatever follows it too. A header at 1352 for an 8-bit 10
        // x 10 map ends at 1352 + 64 + 100 = 1516.
        const qint64 end = row == count - 1 ? total : entry.Posicion + kFpgMapHeaderSize + entry.Tamano;
        // Posicion < at refuses blocks that overlap. The bytes between the previous block's end
        // and this header are copied.
        if (entry.Posicion < at || end > total || !pass(in, buffer, entry.Posicion - at, copy))
            return false;
        QByteArray header(kFpgMapHeaderSize, Qt::Uninitialized);
        // The header is read again and compared with the index, so an FPG that changed since its
        // listing is refused instead of losing the wrong bytes.
        if (in.readFull(header.data(), header.size()) != header.size() || !isListedHeader(header, entry))
            return false;
        // The map's pixels are read and thrown away.
        if (!pass(in, buffer, end - entry.Posicion - kFpgMapHeaderSize, drop))
            return false;
        at = end;
    }
    // Everything after the last removed block is copied.
    if (!pass(in, buffer, total - at, copy))
        return false;
    char more;
    // Any further byte means the data is longer than listed.
    if (in.readFull(&more, 1) != 0)
        return false;   // the data no longer has the listed size
    try {
        // The file is replaced only after every check above passed; a failed write leaves it as it
        // was.
        platform::writeFileAtomically(path, out.finish());
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

QString fileExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A "." followed later by "/" belongs to a folder name, so "/a.b/c" gives an empty text and
    // "/a/b.tar.gz" gives ".gz".
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return {};
    return path.mid(dot);
}

std::optional<PaletteBlock> readPalPalette(const QString& path)
{
    GzReader in(path);
    // A source that cannot be opened gives no palette; one that names no regular file is refused.
    platform::refuseNotRegular(path, in.openError());
    QByteArray data(kPalFileSize, '\0');
    // All 1352 bytes must be there; the 8-byte magic is read but never compared.
    if (!in.isOpen() || in.readFull(data.data(), data.size()) != data.size())
        return std::nullopt;
    PaletteBlock block;
    std::copy_n(data.constData() + kPalPaletteOffset, kPaletteBlockSize, block.begin());
    return block;
}

bool hasWholePalette(const QString& path, const QString& tipo)
{
    // Any tipo other than "map" uses the FPG offset. An 8-bit MAP must hold 48 + 768 = 816 bytes.
    const qint64 offset = tipo == QLatin1String("map") ? kMapPaletteOffset : kFpgPaletteOffset;
    GzReader in(path);
    // A source that cannot be opened gives no palette; one that names no regular file is refused.
    platform::refuseNotRegular(path, in.openError());
    QByteArray data(offset + kPaletteColoursSize, '\0');
    return in.isOpen() && in.readFull(data.data(), data.size()) == data.size();
}

QStringList convertToMapArguments(const QString& nombre, const QString& id, const QString& centro)
{
    // nombre "nave", an empty id and centro "10,20" give "-m", "+name=nave", "+center=10,20".
    QStringList o{QStringLiteral("-m")};
    if (!nombre.isEmpty())
        o << QStringLiteral("+name=") + nombre;
    if (!id.isEmpty())
        o << QStringLiteral("+id=") + id;
    if (!centro.isEmpty())
        o << QStringLiteral("+center=") + centro;
    return o;
}

QString convertedToMapText(const QString& path)
{
    // The last three characters are replaced by "map", so "img/ship.png" gives "img/ship.map". A
    // path shorter than three characters is chopped whole.
    return QFileInfo(path).fileName() + QStringLiteral(" convertido a map y guardado en ")
           + path.chopped(std::min<qsizetype>(3, path.size())) + QStringLiteral("map");
}
