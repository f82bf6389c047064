#pragma once
// Setup program fixtures: a small ELF image that carries the layout object the way Tesmor does,
// and packages built with the package codec.
#include <QByteArray>
#include <utility>
#include <vector>

namespace testsupport {

struct ElfSection {
    QByteArray name;
    QByteArray bytes;
    unsigned type = 1;   // SHT_PROGBITS
};

// A 64-bit little-endian ELF file: a header, the sections' bytes, a section-name table and the
// section header table at the end.
QByteArray elfImage(const std::vector<ElfSection>& sections);
// An ELF image with the default layout object in its section, PosicionPaquete stamped.
QByteArray stubImage();

// One packaged file: its package name ("\dir\file") and contents.
using PackagedFile = std::pair<QByteArray, QByteArray>;
// Head, entries and contents of a package.
QByteArray packageBytes(const std::vector<PackagedFile>& files);

} // namespace testsupport
