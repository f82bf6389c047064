/*
 * Turns the layout object's bytes into SlotValues and holds the rules the window applies to them:
 * the shortcut's file name, the start-menu folder, the report on slots that name files, the typed
 * installation folder and the icon as pixels. The functions keep no state; readSlotValues runs
 * once at start and the rest when the window needs them.
 */
#include "setup_stub/core/tesmor_settings.h"

#include "shared/setup_check.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"

#include <QDir>

namespace tesmor {

using setup::Slot;

SlotValues readSlotValues(QByteArrayView o)
{
    SlotValues v;
    static_cast<setup::SlotTexts&>(v) = setup::readSlotTexts(o);
    v.AccesoEscritorio = setup::optionSet(o, Slot::AccesoEscritorio);
    v.AccesoMenuInicio = setup::optionSet(o, Slot::AccesoMenuInicio);
    v.PreguntarEjecutar = setup::optionSet(o, Slot::PreguntarEjecutar);
    v.picture = setup::pictureBytes(o).toByteArray();
    v.icon = setup::iconBytes(o).toByteArray();
    v.PosicionPaquete = static_cast<qint64>(setup::packagePosition(o));
    return v;
}

QByteArray startMenuFolder(QByteArrayView value) { return setup::startMenuFolder(value); }

QString shortcutFileName(QByteArrayView name)
{
    QString out = QString::fromUtf8(name.data(), name.size());
    // Case-insensitive: "Juego.LNK" and "Juego" both give "Juego.desktop".
    if (out.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        out.chop(4);
    return out + QStringLiteral(".desktop");
}

std::optional<QString> slotsProblem(const SlotValues& v)
{
    const auto problem = setup::slotTextsProblem(v);
    if (!problem)
        return std::nullopt;
    // Any slot the check reports other than these two is labelled as the shortcut name.
    switch (problem->slot) {
    case Slot::ArchivoPrincipal:
        return QStringLiteral("archivo principal: %1").arg(problem->why);
    case Slot::CarpetaMenuInicio:
        return QStringLiteral("carpeta del menu de inicio: %1").arg(problem->why);
    default:
        return QStringLiteral("nombre del acceso directo: %1").arg(problem->why);
    }
}

std::optional<QString> installationFolder(const QString& text, const QString& home)
{
    QString path = text;
    // Only "~/" is expanded: "~/juegos" with home "/home/u" gives "/home/u/juegos/", while a bare
    // "~" stays relative and is refused.
    if (path.startsWith(QLatin1String("~/")))
        path = home + path.mid(1);
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

std::array<quint32, 32 * 32> iconPixels(QByteArrayView icon)
{
    std::array<quint32, 32 * 32> out{};
    // A short icon yields all-zero pixels, a fully transparent image.
    if (icon.size() < setup::kIconSize)
        return out;
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(icon[at]); };
    const int colour = 40 + 64, mask = colour + 512;
    // Rows are read bottom-up (row 0 fills y = 31); each row has 16 bytes of 4-bit indices, high
    // nibble first, and 4 mask bytes, high bit first; an index picks four bytes at 40 + index * 4,
    // the first three becoming blue, green and red.
    for (int row = 0; row < 32; ++row) {
        const int y = 31 - row;
        for (int x = 0; x < 32; ++x) {
            if (byte(mask + row * 4 + x / 8) & (0x80 >> (x % 8)))
                continue;
            const unsigned pair = byte(colour + row * 16 + x / 2);
            const unsigned index = x % 2 ? pair & 0x0F : pair >> 4;
            const int p = 40 + static_cast<int>(index) * 4;
            out[y * 32 + x] = 0xFF000000u | byte(p + 2) << 16 | byte(p + 1) << 8 | byte(p);
        }
    }
    return out;
}

} // namespace tesmor
