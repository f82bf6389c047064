#pragma once
// Editing FPG files without a window: the name filter of extracted maps, the bytes of a new FPG,
// extracting maps as MAP files, removing maps by rewriting the FPG, and the map.exe arguments of
// the image-to-MAP conversion.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace graphics {

// The text without every character that a map's file name may not hold: kept are the blank, ".",
// the digits 1 to 9, A to Z, "_", a to z and the accented vowels Á É Í Ó Ú á é í ó ú.
QString FiltrarCaracteres(const QString& text);

// A file's extension from the last "." of its name on, or an empty text when its name has none.
QString extensionDeArchivo(const QString& path);

// The decompressed bytes of a new FPG without maps: the 16-bit magic alone, or the 8-bit magic
// followed by a 1344-byte palette block.
QByteArray nuevoFpg16();
QByteArray nuevoFpg8(const QByteArray& paleta);
// The 1344 bytes behind the 8-byte magic of a PAL file, read plain or gzip-compressed alike (the
// magic is not tested); nothing when the file cannot be read or holds fewer bytes.
std::optional<QByteArray> leerPaletaPal(const QString& path);
// Writes bytes as a gzip-compressed file that replaces path only once it is whole.
bool escribirGzip(const QString& path, const QByteArray& bytes);
// The text of the error box for a file that cannot be written.
QString noSePuedeCrear(const QString& path);

// A block of an FPG's decompressed data to leave out: from a map's 64-byte header at `desde` up
// to `hasta`. `cabecera` tells whether the 64 bytes found there are still the listed header.
struct TramoFpg {
    qint64 desde = 0;
    qint64 hasta = 0;
    std::function<bool(const QByteArray& cabecera)> cabeceraListada;
};

// Rewrites the FPG at path without the blocks given (in file order, not overlapping), through a
// temporary file in its folder that replaces it only when every step succeeded. Fails, leaving
// the FPG as it was, when its data is not `tamanoDescomprimido` bytes long, a block's header is
// not the listed one, or any read or write fails.
bool reescribirFpgSin(const QString& path, qint64 tamanoDescomprimido,
                      const std::vector<TramoFpg>& tramos);

// One map to write as a MAP file: its 48-byte MAP header, where its pixels start in the FPG's
// decompressed data, and how many pixel bytes the listing computed.
struct MapaAExtraer {
    QString archivo;
    QByteArray cabecera;
    qint64 pixeles = 0;
    qint64 cantidad = 0;
};

// Writes each map as a gzip-compressed MAP file: its header, the palette block (8-bit FPGs; empty
// otherwise), a control-point count of 0 and its pixels, as many as the FPG holds. Each file
// replaces an older one only once it is whole. Returns the files that could not be written;
// throws platform::Error when the FPG cannot be opened.
QStringList extraerMaps(const QString& fpg, const std::vector<MapaAExtraer>& maps,
                        const QByteArray& paleta);

// map.exe's arguments for turning an image into a MAP: "-m", then "+name=", "+id=" and
// "+center=" with each field that is not empty; the image's path follows them.
QStringList opcionesConvertirAMap(const QString& nombre, const QString& id, const QString& centro);
// The note after a successful conversion of the image at path.
QString convertidoAMapTexto(const QString& path);
inline const QString kErrorConvirtiendoAMap = QStringLiteral("Error convirtiendo a map");

} // namespace graphics
