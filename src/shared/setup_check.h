#pragma once
// The one check of a setup program's slot values and package, made by the setup builder before
// it writes and by Tesmor when it opens, so that whatever the builder writes, Tesmor installs.
#include "shared/setup_layout.h"
#include "shared/setup_package.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace setup {

// The text slots as Tesmor reads them: each one's text before its first 0x00.
struct SlotTexts {
    QByteArray Titulo;
    QByteArray Informacion;
    QByteArray NombrePrograma;
    QByteArray CarpetaMenuInicio;
    QByteArray RutaInicial;
    QByteArray ArchivoPrincipal;
    QByteArray NombreAccesoDirecto;
};

// Reads them from a layout object's bytes (kLayoutSize of them).
SlotTexts readSlotTexts(QByteArrayView object);

// The start-menu folder below the applications folder: CarpetaMenuInicio without its leading
// blanks and control characters, up to (not including) its last "\"; empty without a "\".
QByteArray startMenuFolder(QByteArrayView carpetaMenuInicio);

struct SlotProblem {
    Slot slot;
    QString why;
};

// The slots that name files: ArchivoPrincipal a relative path; the start-menu folder empty or a
// relative path; NombreAccesoDirecto one name, neither empty nor holding "\" or "/".
std::optional<SlotProblem> slotTextsProblem(const SlotTexts& texts);

struct PackageProblem {
    int entry;   // 0-based; -1 for the package as a whole
    QString why;
};

// What the package format cannot hold or Tesmor cannot install: more than 255 files, a name that
// packageNameProblem refuses, a size outside 0 to 2147483647, a length that is not the name's,
// a name that another name needs as a folder.
std::optional<PackageProblem> packageProblem(const std::vector<TInstalacion>& files);

} // namespace setup
