#pragma once
// What Tesmor takes from its layout object: the slot values, the picture and the icon, and the
// rules it applies to them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "shared/setup_check.h"

#include <array>
#include <optional>

namespace tesmor {

// The text slots (setup::SlotTexts) and the rest of the layout object.
struct SlotValues : setup::SlotTexts {
    bool AccesoEscritorio = false;
    bool AccesoMenuInicio = false;
    bool PreguntarEjecutar = false;
    QByteArray picture;             // the 34718-byte bitmap file
    QByteArray icon;                // the 744-byte icon image
    qint64 PosicionPaquete = 0;
};

// Reads a layout object's bytes (setup::kLayoutSize of them).
SlotValues readSlotValues(QByteArrayView object);

// The start-menu folder below the applications folder: CarpetaMenuInicio without its leading
// blanks and control characters, up to (not including) its last "\"; empty without a "\".
QByteArray startMenuFolder(QByteArrayView carpetaMenuInicio);
// The shortcut's file name: NombreAccesoDirecto with ".lnk" turned into ".desktop" (or
// ".desktop" added when it has no ".lnk").
QString shortcutFileName(QByteArrayView nombreAccesoDirecto);
// What is wrong with the slots that name files (main file, start-menu folder, shortcut name):
// the setup builder's own check (setup::slotTextsProblem).
std::optional<QString> slotsProblem(const SlotValues& values);

// The installation folder for the text of the folder field: a leading "~/" is the home folder;
// the result ends in "/". Nothing when the text is not an absolute path.
std::optional<QString> installationFolder(const QString& text, const QString& home);

// The 32 x 32 icon image as ARGB pixels, top row first (mask bits make pixels transparent).
std::array<quint32, 32 * 32> iconPixels(QByteArrayView iconImage);

} // namespace tesmor
