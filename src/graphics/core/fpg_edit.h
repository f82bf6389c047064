#pragma once
// Editing FPG files without a window: the name filter of extracted maps, extracting maps as MAP
// files, removing maps by rewriting the FPG, the palette sources of a new FPG, and the map.exe
// arguments of the image-to-MAP conversion.
#include "graphics/core/formats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text without every character that a map's file name may not hold: kept are the blank, ".",
// the digits 1 to 9, A to Z, "_", a to z and the accented vowels Á É Í Ó Ú á é í ó ú.
QString FiltrarCaracteres(const QString& text);

// The index entries that have a list row: those before the first whose code is 0.
int listedRowCount(const std::vector<TInfo_Map>& Indice);

// The MAP file that extraction writes for an index entry: folder + the filtered, trimmed
// description (the row's caption) + ".map".
QString extractedMapFile(const QString& folder, const TInfo_Map& entry);

// What an extraction could not do whole, one line per map in list order.
struct MapExtraction {
    // The error of each MAP file that could not be written, with the system's reason (the old file
    // of that name stays).
    QStringList failed;
    QStringList writtenShort;   // MAP files written with fewer pixels than their map declares
    // Maps 65536 or more pixels wide or high, which a MAP header cannot hold: not written; the file
    // they would have gone to and their size, "file (W x H)".
    QStringList tooLarge;
    // Maps whose file a later map of the same run replaced (two descriptions that filter to one
    // name, or two names of one file): that file and the map's code, "file (codigo N)".
    QStringList replaced;
};

// Writes every listed map of the FPG at fpg (Indice: that file's index) as a gzip-compressed MAP
// file: its header, the palette block for an 8-bit FPG, a control-point count of 0 and its pixels,
// as many of them as the data holds. Each map streams from the reader to the gzip writer in blocks,
// so memory does not grow with a map's size. Each file replaces an older one of its name only
// once it is whole; two maps of one name leave the later one, and the earlier is named. A map too
// large for a MAP header is not written. A map that cannot be written, for whatever reason, does
// not stop the others.
// Throws platform::Error "Cannot open file \"%s\"." and the system's reason when the FPG cannot be
// opened or is not a regular file.
MapExtraction extractMaps(const QString& fpg, const std::vector<TInfo_Map>& Indice, const QString& folder,
                          const PaletteBlock& paleta);
// The message after an extraction that wrote some maps short: names each of them.
QString shortMapsText(const QStringList& writtenShort);
// The message after an extraction that left out maps too large for a MAP file: names each of them.
QString tooLargeMapsText(const QStringList& tooLarge);
// The message after an extraction in which later maps replaced the files of earlier ones: names
// each earlier map.
QString replacedMapsText(const QStringList& replaced);
// The messages after an extraction, in this order, each only when it has a map to name: the
// failed writes (one line each), the maps written short, those too large, those replaced.
QStringList extractionMessages(const MapExtraction& r);

// Rewrites the FPG at path (Indice and tamanoDescomprimido: its last listing) without the maps of
// the given list rows: each from its header to the end of its block as the listing computed it,
// the last row's to the end of the data. The new data replaces the file (same name, same
// permissions) only once it is whole. False, with the file left as it was, when its data is no
// longer the listed size, a map's header is not the listed one, or any read or write fails.
// Rows outside the list are ignored; no row, no change.
bool deleteMaps(const QString& path, const std::vector<TInfo_Map>& Indice, qint64 tamanoDescomprimido,
                std::vector<int> rows);

// A file's extension from the last "." of its name on, or an empty text when its name has none.
QString fileExtension(const QString& path);

// The 1344 bytes behind the 8-byte magic of a PAL file, read plain or gzip-compressed alike (the
// magic is not tested); nothing when the file cannot be read or holds fewer bytes. A path that
// names no regular file is refused with platform::Error "Cannot open file \"%s\". is not a
// regular file"; so is it by hasWholePalette.
std::optional<PaletteBlock> readPalPalette(const QString& path);
// Whether an 8-bit MAP ("map") or FPG ("fpg") holds all 768 colour bytes of its palette.
bool hasWholePalette(const QString& path, const QString& tipo);

// map.exe's arguments for turning an image into a MAP: "-m", then "+name=", "+id=" and
// "+center=" with each field that is not empty; the image's path follows them.
QStringList convertToMapArguments(const QString& nombre, const QString& id, const QString& centro);
// The note after a successful conversion of the image at path.
QString convertedToMapText(const QString& path);
inline const QString kErrorConvirtiendoAMap = QStringLiteral("Error convirtiendo a map");
