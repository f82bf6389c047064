/*
 * Builds byte images for setup tests: a minimal 64-bit little-endian ELF file with the sections
 * given, a stub carrying the default layout in its layout section, and a package made of an index
 * followed by file contents. stubImage builds on elfImage, and packageBytes relies on setup's own
 * entry and index encoders.
 */
#include "support/setup_fixture.h"

#include "shared/default_layout.h"
#include "shared/setup_package.h"

namespace testsupport {

namespace {

// Writes the low bytes of v little-endian over existing bytes; at + bytes must lie within b.
void put(QByteArray& b, qsizetype at, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void append(QByteArray& b, quint64 v, int bytes)
{
    // Grows b by the width first, then fills it.
    b.append(bytes, '\0');
    put(b, b.size() - bytes, v, bytes);
}

} // namespace

QByteArray elfImage(const std::vector<ElfSection>& sections)
{
    QByteArray out(64, '\0');
    out.replace(0, 4, "\x7f" "ELF");
    out[4] = 2;   // 64-bit
    out[5] = 1;   // little-endian
    // ELF identification version; e_version at 0x14 and the 64-byte header size at 0x34 follow.
    out[6] = 1;
    put(out, 0x10, 2, 2);      // executable
    put(out, 0x12, 62, 2);     // x86-64
    put(out, 0x14, 1, 4);
    put(out, 0x34, 64, 2);
    std::vector<std::pair<quint64, quint64>> places;
    for (const ElfSection& s : sections) {
        // Section contents start on 16-byte boundaries, matching the alignment 16 in their
        // headers.
        while (out.size() % 16)
            out.append('\0');
        places.emplace_back(out.size(), s.bytes.size());
        out.append(s.bytes);
    }
    // The name table opens with a NUL, so offset 0 is the empty name of the null section.
    QByteArray names(1, '\0');
    std::vector<quint64> nameAt;
    for (const ElfSection& s : sections) {
        nameAt.push_back(names.size());
        names.append(s.name).append('\0');
    }
    const quint64 strtabName = names.size();
    names.append(".shstrtab").append('\0');
    const quint64 strtabAt = out.size();
    out.append(names);
    while (out.size() % 8)
        out.append('\0');
    const quint64 shoff = out.size();
    // Each section header is 64 bytes: name, type, flags, address, offset, size, link and info
    // together, alignment and entry size.
    out.append(64, '\0');   // the null section
    for (size_t i = 0; i < sections.size(); ++i) {
        append(out, nameAt[i], 4);
        append(out, sections[i].type, 4);
        append(out, 2, 8);  // SHF_ALLOC
        append(out, 0, 8);
        append(out, places[i].first, 8);
        append(out, places[i].second, 8);
        append(out, 0, 8);
        append(out, 16, 8);
        append(out, 0, 8);
    }
    append(out, strtabName, 4);
    append(out, 3, 4);  // SHT_STRTAB
    append(out, 0, 8);
    append(out, 0, 8);
    append(out, strtabAt, 8);
    append(out, names.size(), 8);
    append(out, 0, 8);
    append(out, 1, 8);
    append(out, 0, 8);
    // e_shoff, e_shentsize 64, then the count: the sections given plus the null header and the
    // name table, which comes last. Two sections give 4 headers with names at index 3.
    put(out, 0x28, shoff, 8);
    put(out, 0x3A, 64, 2);
    put(out, 0x3C, sections.size() + 2, 2);
    put(out, 0x3E, sections.size() + 1, 2);
    return out;
}

QByteArray stubImage()
{
    static constexpr setup::LayoutBytes layout = setup::makeDefaultLayout();
    QByteArray image = elfImage({{".text", QByteArray(100, '\x90')},
                                 {setup::kLayoutSection,
                                  QByteArray(reinterpret_cast<const char*>(layout.data()), layout.size())}});
    // The position field is found through the layout magic and set to the stub's full size.
    const qsizetype object = image.indexOf(setup::kLayoutMagic);
    put(image, object + setup::kPositionOffset, image.size(), 8);
    return image;
}

QByteArray packageBytes(const std::vector<PackagedFile>& files)
{
    std::vector<setup::TInstalacion> entries;
    QByteArray contents;
    for (const auto& [name, bytes] : files) {
        entries.push_back(setup::makeEntry(name, bytes.size()));
        contents.append(bytes);
    }
    // The index comes first, then the contents in the same order as the entries.
    return setup::encodePackageIndex(entries) + contents;
}

} // namespace testsupport
