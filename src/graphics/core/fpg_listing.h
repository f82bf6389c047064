#pragma once
// Listing an FPG: its sizes, depth and the index of its maps, walked header by header.
#include "graphics/core/formats.h"

#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

struct FpgListing {
    // The first three bytes are "fpg" or "f16" (case-sensitive; the rest of the magic is not
    // read). False also when fewer than 3 bytes could be read or the data is damaged.
    bool valid = false;
    bool Es_8_Bits = false;
    qint64 Tamano_Archivo = 0;          // size on disk
    qint64 Tamano_Descomprimido = 0;    // bytes of decompressed data
    // One entry per header read, in file order. When the walk ended on a header whose code is 0
    // (or on a header cut short by the end of the data, taken as all zero), the last entry is
    // that header's and has no row.
    std::vector<TInfo_Map> Indice;
    // The 64-byte header of each Indice entry.
    std::vector<TCabecera_Fpg_Map> Cabeceras;

    // Listed maps: the entries whose code is not 0 (row i belongs to Indice[i]).
    int rowCount() const;
};

// Lists the FPG at path (plain or gzip alike).
// - A gzip file is inflated once, in blocks of 16384 bytes, to count its bytes; the map headers
//   are taken from that same pass. A plain file (one that does not start with the gzip magic, which
//   zlib passes through unchanged) is not read whole: its size is its decompressed size and the
//   walk reads each header where it lies.
// - The walk starts at 1352 (8-bit) or 8 (16-bit) and goes on while the data holds more than the
//   next header's position (the first test asks for more than 64 bytes); each next header lies at
//   position + 64 + width x height x bpp, in 64-bit arithmetic, so it always moves forward. It
//   stops after a code-0 header, or at a header cut short by the end of the data.
// Throws platform::Error "Cannot open file \"%s\"." and the system's reason when the file cannot
// be opened for reading or is not a regular file (platform::openRegularFile).
FpgListing listFpg(const QString& path);
// The same listing of the data of an open device (a file, or bytes in memory); its size stands for
// the size on disk.
FpgListing listFpg(QIODevice& device);

// One cell of a map's list row (column 0 to 4, see listRow).
QString listCell(const TCabecera_Fpg_Map& h, int column);

// The list row of one map: trimmed description, trimmed file name, then code, width and height in
// decimal as unsigned 32-bit values.
QStringList listRow(const TCabecera_Fpg_Map& h);

// The panels' texts after a listing that passed the magic test.
struct FpgPanelTexts {
    QString archivo;   // " " + path
    QString comp;      // " Sin comprimir" or " Tamaño comprimido: N b"
    QString desc;      // " Tamaño: N b" or " Tamaño descomprimido: N b"
    QString modo;      // " Modo: 8 bits" or " Modo: 16 bits"
    QString total;     // " Maps totales: N" or " fpg vacio"
};
FpgPanelTexts panelTexts(const QString& path, const FpgListing& listing);

// Block size of the counting pass.
inline constexpr qint64 kFpgReadBlock = 16384;
