#pragma once
// The setup package `PaqueteInstalacion`, appended to a Tesmor image at PosicionPaquete:
//
//   0   4   "INST" (written; never tested by the reader)
//   4   1   N, the number of files, 0 to 255
//   5   ... N entries, each: TInfo::Tamanyo (signed 32-bit LE, 0 to 2147483647),
//           TInfo::Longitud (8-bit, the name's length L), 4 reserved zero bytes, L name bytes
//   then the N contents, in entry order, each exactly Tamanyo bytes, nothing between them.
//
// A name is "\" followed by the path relative to the installation folder, "\" between folders,
// UTF-8 bytes. The image alone (nothing behind PosicionPaquete) reads as a package of 0 files.
//
// Both sides check everything: the writer refuses what the format cannot hold before it writes
// (encodePackageIndex), the reader refuses a damaged package before anything is shown or
// written (parsePackageIndex): sizes not negative, every entry and every content inside the
// file, names that begin with "\" and whose parts are not empty, ".", "..", and hold no NUL and
// no "/".
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

namespace setup {

// One packaged file.
struct TInfo {
    qint32 Tamanyo = 0;   // size in bytes
    quint8 Longitud = 0;  // name length in bytes
    QByteArray Nombre;    // the name bytes
};

struct TInstalacion {
    TInfo Archivo;
};

inline constexpr char kPackageSignature[5] = "INST";
inline constexpr int kPackageHeadSize = 5;
inline constexpr int kEntryHeadSize = 9;
inline constexpr int kMaxPackageFiles = 255;
inline constexpr int kMaxNameBytes = 255;
inline constexpr qint64 kMaxFileSize = 2147483647;
// The most bytes that head and entries can take.
inline constexpr qint64 kMaxIndexSize = kPackageHeadSize + kMaxPackageFiles * (kEntryHeadSize + kMaxNameBytes);

// A path relative to the installation folder, "\" between its parts: the problem, if any
// (empty path or part, a part "." or "..", a NUL or "/").
std::optional<QString> relativePathProblem(QByteArrayView path);
// A package name: "\" and a relative path, at most 255 bytes.
std::optional<QString> packageNameProblem(QByteArrayView name);
// A relative path with "\" turned into "/", decoded from UTF-8.
QString nativePath(QByteArrayView relative);
// The file's target below the installation folder: its name without the leading "\", native.
QString targetName(const TInfo& info);

// An entry for a file of the given size; throws platform::Error when the name or size does not
// fit the format.
TInstalacion makeEntry(QByteArrayView name, qint64 size);
// Head and entries of a package (everything before the contents); throws platform::Error when
// the list does not fit the format (more than 255 files, a bad name, a bad size, Longitud not
// matching the name).
QByteArray encodePackageIndex(const std::vector<TInstalacion>& files);

struct PackageIndex {
    std::vector<TInstalacion> files;
    std::vector<qint64> contents;   // absolute file position of each file's contents
    qint64 contentsStart = 0;       // behind the last entry's name
    qint64 totalSize = 0;           // sum of the sizes
};

// Reads head and entries. `bytes` are the file's bytes from `position` on (at least the head and
// entries, or the whole rest of the file when shorter); `fileSize` is the whole file's size.
// Throws platform::Error describing the damage.
PackageIndex parsePackageIndex(QByteArrayView bytes, qint64 position, qint64 fileSize);
// The same from an open file.
PackageIndex readPackageIndex(QIODevice& file, qint64 position);

} // namespace setup
