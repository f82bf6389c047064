// Builds a setup program for the end-to-end test: the real Tesmor image, its slots patched, the
// package appended.
//   make_setup IMAGE OUTPUT [SLOT=VALUE | OPTION | NAME:=FILE]...
// SLOT is a text slot's name (Titulo, ArchivoPrincipal, ...), OPTION an option slot's name
// (set to "si"), NAME a package name ("\dir\file") taken from FILE.
#include "platform/core/error.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"

#include <QFile>

#include <cstdio>
#include <vector>

namespace {

// Reads the whole file. A file that cannot be opened raises platform::Error, which main prints and
// turns into exit status 1.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

// Searches setup::kSlots in order for a name that is equal byte for byte, and returns nullopt when
// none matches. The index found is cast straight to setup::Slot, so the table's order is taken as
// the enumeration's order.
std::optional<setup::Slot> slotNamed(const QByteArray& name)
{
    for (int i = 0; i < setup::kSlotCount; ++i)
        if (name == setup::kSlots[i].name)
            return static_cast<setup::Slot>(i);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status 2 marks a usage error and is kept apart from status 1, which marks a failed
    // read, write or argument.
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_setup IMAGE OUTPUT [SLOT=VALUE | OPTION | NAME:=FILE]...\n");
        return 2;
    }
    try {
        QByteArray image = readAll(QFile::decodeName(argv[1]));
        // The layout is located once, in the unpatched image, and every slot write below goes
        // through this one place.
        const setup::LayoutPlace place = setup::locateLayout(image);
        std::vector<setup::TInstalacion> entries;
        QByteArray contents;
        for (int i = 3; i < argc; ++i) {
            const QByteArray arg(argv[i]);
            // The ':=' test comes first because a package argument also contains '='. Checked the
            // other way round, \dir\file:=x would look up a slot named \dir\file:. The name must
            // be non-empty, so ":=x" falls through and fails as the slot ":".
            if (const qsizetype file = arg.indexOf(":="); file > 0) {
                const QByteArray bytes = readAll(QFile::decodeName(arg.mid(file + 2)));
                // Index entries and their bytes are appended in argument order, so each entry's
                // data follows the previous entry's data in contents.
                entries.push_back(setup::makeEntry(arg.left(file), bytes.size()));
                contents += bytes;
            } else if (const qsizetype eq = arg.indexOf('='); eq > 0) {
                const auto slot = slotNamed(arg.left(eq));
                if (!slot)
                    throw platform::Error(QStringLiteral("no slot %1").arg(QString::fromUtf8(arg.left(eq))));
                setup::writeTextSlot(image, place, *slot, arg.mid(eq + 1));
            } else if (const auto option = slotNamed(arg)) {
                setup::writeOption(image, place, *option, true);
            } else {
                throw platform::Error(QStringLiteral("bad argument %1").arg(QString::fromUtf8(arg)));
            }
        }
        QFile out(QFile::decodeName(argv[2]));
        // The output is the patched image, then the encoded package index, then the bytes of every
        // package file back to back.
        const QByteArray all = image + setup::encodePackageIndex(entries) + contents;
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(all) != all.size())
            throw platform::Error(QStringLiteral("cannot write %1").arg(out.fileName()));
        out.close();
        // Executable bits are added after closing, so the end-to-end test can run the result.
        out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeUser);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "make_setup: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
