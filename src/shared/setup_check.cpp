/*
 * Reads a layout object's text slots, then checks those slots and a package's file list. Each
 * check returns the first problem it meets, as a slot or an entry with a reason, or nothing when
 * everything passes.
 */
#include "shared/setup_check.h"

#include <QSet>

namespace setup {

namespace {

// Turns a raw name into message text by reading its bytes as UTF-8.
QString shown(QByteArrayView name) { return QString::fromUtf8(name.data(), name.size()); }

} // namespace

SlotTexts readSlotTexts(QByteArrayView o)
{
    SlotTexts t;
    t.Titulo = slotValue(o, Slot::Titulo);
    t.Informacion = slotValue(o, Slot::Informacion);
    t.NombrePrograma = slotValue(o, Slot::NombrePrograma);
    t.CarpetaMenuInicio = slotValue(o, Slot::CarpetaMenuInicio);
    t.RutaInicial = slotValue(o, Slot::RutaInicial);
    t.ArchivoPrincipal = slotValue(o, Slot::ArchivoPrincipal);
    t.NombreAccesoDirecto = slotValue(o, Slot::NombreAccesoDirecto);
    return t;
}

QByteArray startMenuFolder(QByteArrayView value)
{
    qsizetype start = 0;
    // Skips every leading byte up to and including space, which takes control bytes with it; the
    // unsigned cast keeps bytes above 0x7F.
    while (start < value.size() && static_cast<unsigned char>(value[start]) <= ' ')
        ++start;
    const QByteArrayView rest = value.sliced(start);
    // For " Juegos\Demo\x" the rest is "Juegos\Demo\x" and the result is "Juegos\Demo"; a value
    // with no backslash gives an empty folder.
    const qsizetype last = rest.lastIndexOf('\\');
    return last < 0 ? QByteArray() : rest.first(last).toByteArray();
}

std::optional<SlotProblem> slotTextsProblem(const SlotTexts& t)
{
    // The checks run in a fixed order: the main file, then the shortcut name, then the folder. The
    // first failure is the one returned.
    if (const auto why = relativePathProblem(t.ArchivoPrincipal))
        return SlotProblem{Slot::ArchivoPrincipal, *why};
    const QByteArray& link = t.NombreAccesoDirecto;
    if (link.isEmpty())
        return SlotProblem{Slot::NombreAccesoDirecto, QStringLiteral("el nombre esta vacio")};
    // A backslash is refused outright, so the shortcut name cannot reach into a folder.
    if (link.contains('\\'))
        return SlotProblem{Slot::NombreAccesoDirecto, QStringLiteral("el nombre contiene \"\\\"")};
    if (const auto why = relativePathProblem(link))
        return SlotProblem{Slot::NombreAccesoDirecto, *why};
    const QByteArray folder = startMenuFolder(t.CarpetaMenuInicio);
    // An empty folder is allowed and skips the path check.
    if (!folder.isEmpty())
        if (const auto why = relativePathProblem(folder))
            return SlotProblem{Slot::CarpetaMenuInicio, *why};
    return std::nullopt;
}

std::optional<PackageProblem> packageProblem(const std::vector<TInstalacion>& files)
{
    // The count is checked before any entry, so an oversized list reports entry -1.
    if (files.size() > static_cast<size_t>(kMaxPackageFiles))
        return PackageProblem{-1, QStringLiteral("un paquete admite como mucho %1 archivos").arg(kMaxPackageFiles)};
    QSet<QByteArray> names, folders;
    for (size_t i = 0; i < files.size(); ++i) {
        const TInfo& f = files[i].Archivo;
        const int entry = static_cast<int>(i);
        if (const auto why = packageNameProblem(f.Nombre))
            return PackageProblem{entry, *why};
        if (f.Tamanyo < 0)
            return PackageProblem{entry, QStringLiteral("el tamaño es negativo")};
        // Longitud must match the byte count of Nombre exactly.
        if (f.Longitud != f.Nombre.size())
            return PackageProblem{entry, QStringLiteral("la longitud no es la del nombre")};
        names.insert(f.Nombre);
        // Collects each prefix that ends before a backslash, searching from 1 so a leading
        // backslash adds no empty folder; "a\b\c" adds "a" and "a\b".
        for (qsizetype at = f.Nombre.indexOf('\\', 1); at > 0; at = f.Nombre.indexOf('\\', at + 1))
            folders.insert(f.Nombre.first(at));
    }
    // A second pass is needed because a folder prefix may come from an entry later than the file
    // it clashes with.
    for (size_t i = 0; i < files.size(); ++i)
        if (folders.contains(files[i].Archivo.Nombre))
            return PackageProblem{static_cast<int>(i),
                                  QStringLiteral("%1 es un archivo y la carpeta de otro").arg(shown(files[i].Archivo.Nombre))};
    return std::nullopt;
}

} // namespace setup
