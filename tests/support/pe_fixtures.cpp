/*
 * Builds icon images, icon files and one-section Windows executables byte by byte, all
 * little-endian, for tests that read icons back. iconImage yields a bitmap header with palette,
 * colour rows and mask rows. iconFile and peExecutable read width, doubled height and bit count
 * back out of those headers to write their directory entries. peExecutable lays out a resource
 * tree, the images, their group blobs and the PE headers, and reports where each image landed;
 * interpreterFile calls it twice to put the first image at a fixed file offset.
 */
#include "support/pe_fixtures.h"

#include <QtEndian>

namespace testsupport {
namespace {

// Appends the low 16 bits of v, low byte first.
void put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// Low half first, so the four bytes come out little-endian.
void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Overwrites four bytes in place; at + 4 must lie within b.
void set32(QByteArray& b, qint64 at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

constexpr quint32 kStandardColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Reads a 32-bit field from a header written by iconImage, such as width at 4 or height at 8.
quint32 le32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }

} // namespace

QByteArray iconImage(int width, int height, int bitCount, int seed)
{
    QByteArray b;
    // Palette size is 2, 16 or 256 entries for 1, 4 or 8 bits, and none above 8 bits.
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    // Rows are padded to four bytes: width 32 at 24 bits gives (768 + 31) / 32 * 4 = 96 bytes, and
    // the 1-bit mask row for width 32 is 4 bytes.
    const qint64 stride = ((qint64(width) * bitCount + 31) / 32) * 4;
    const qint64 maskStride = ((qint64(width) + 31) / 32) * 4;
    put32(b, 40);
    put32(b, quint32(width));
    // The stored height counts the colour rows and the mask rows together.
    put32(b, quint32(height * 2));
    put16(b, 1);
    put16(b, quint32(bitCount));
    put32(b, 0);
    // Image size covers colour and mask rows, so 32 x 32 at 24 bits gives (96 + 4) * 32 = 3200.
    put32(b, quint32((stride + maskStride) * height));
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    for (int i = 0; i < colours; ++i)
        put32(b, i < 16 ? kStandardColours[i] : quint32(i * 0x010203));
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            // Each format keeps only the low bits it holds, e.g. v & 1 at 1 bit.
            const int v = (x * 7 + y * 3 + seed * 11) & 0xFF;
            switch (bitCount) {
            // Pixels are packed most significant bit first, so x = 0 goes to bit 7.
            case 1: row[x / 8] = char(row[x / 8] | ((v & 1) << (7 - x % 8))); break;
            case 4: row[x / 2] = char(row[x / 2] | ((v & 15) << (x % 2 ? 0 : 4))); break;
            case 8: row[x] = char(v); break;
            // The second byte keeps its top bit clear.
            case 16: row[x * 2] = char(v); row[x * 2 + 1] = char(v >> 1 & 0x7F); break;
            case 24: row[x * 3] = char(v); row[x * 3 + 1] = char(255 - v); row[x * 3 + 2] = char(v * 5); break;
            case 32:
                row[x * 4] = char(v); row[x * 4 + 1] = char(255 - v); row[x * 4 + 2] = char(v * 5);
                row[x * 4 + 3] = char(x == 0 && y == 0 ? 0 : 255);
                break;
            }
        }
        b += row;
    }
    for (int y = 0; y < height; ++y) {
        QByteArray row(maskStride, '\0');
        // Row 0 is the bottom row because rows go bottom-up; bit 0x80 of its first byte masks x =
        // 0.
        if (y == 0)
            row[0] = char(0x80);
        b += row;
    }
    return b;
}

QByteArray iconFile(const QList<QByteArray>& images)
{
    QByteArray b;
    // Icon directory: reserved, type 1, image count, then one 16-byte entry per image.
    put16(b, 0);
    put16(b, 1);
    put16(b, quint32(images.size()));
    // The first image follows the directory, so with two images it starts at 6 + 32 = 38.
    qint64 offset = 6 + 16 * qint64(images.size());
    for (const QByteArray& img : images) {
        const int w = int(le32(img, 4));
        const int h = int(le32(img, 8)) / 2;
        const int bits = int(qFromLittleEndian<quint16>(img.constData() + 14));
        // Width and height are kept to one byte, so 256 is stored as 0; the colour count likewise
        // turns 256 into 0 for 8 bits.
        b.append(char(w & 0xFF));
        b.append(char(h & 0xFF));
        b.append(char(bits <= 8 ? (1 << bits) & 0xFF : 0));
        b.append(char(0));
        put16(b, 1);
        put16(b, quint32(bits));
        put32(b, quint32(img.size()));
        put32(b, quint32(offset));
        offset += img.size();
    }
    for (const QByteArray& img : images)
        b += img;
    return b;
}

PeFixture peExecutable(const QList<QList<QByteArray>>& groups, const PeOptions& options)
{
    constexpr quint32 kSectionRva = 0x1000;
    QList<QByteArray> images;
    for (const auto& g : groups)
        images += g;

    // The resource section: root, two name directories, one language directory and one data
    // entry per resource, then the data.
    const qint64 root = 0;
    // Each directory is 16 bytes plus 8 per entry. One group of one image puts icon names at 32,
    // group names at 56, languages at 80, data entries at 128 and data from 160.
    const qint64 iconNames = root + 16 + 2 * 8;
    const qint64 groupNames = iconNames + 16 + 8 * images.size();
    const qint64 languages = groupNames + 16 + 8 * groups.size();
    const qsizetype resourceCount = images.size() + groups.size();
    // Each language directory holds one entry and is 24 bytes, so resource r's lies at languages +
    // 24 * r.
    const qint64 dataEntries = languages + (16 + 8) * resourceCount;
    qint64 data = dataEntries + 16 * resourceCount;

    QByteArray groupData;
    QList<QByteArray> groupBlobs;
    // Group entries refer to icons by id. Ids count from 1 across all groups in order, matching
    // the ids 1, 2, ... given to the concatenated images below.
    quint16 nextIcon = 1;
    for (const auto& g : groups) {
        QByteArray blob;
        put16(blob, 0);
        put16(blob, 1);
        put16(blob, quint32(g.size()));
        // 14-byte group entries have the same fields as an icon file entry, with the icon id in
        // place of the file offset.
        for (const QByteArray& img : g) {
            const int bits = int(qFromLittleEndian<quint16>(img.constData() + 14));
            blob.append(char(le32(img, 4) & 0xFF));
            blob.append(char((le32(img, 8) / 2) & 0xFF));
            blob.append(char(bits <= 8 ? (1 << bits) & 0xFF : 0));
            blob.append(char(0));
            put16(blob, 1);
            put16(blob, quint32(bits));
            put32(blob, quint32(img.size()));
            put16(blob, nextIcon++);
        }
        groupBlobs += blob;
    }
    QList<QByteArray> blobs = images + groupBlobs;

    QByteArray sec;
    auto directory = [&](int count) {
        put32(sec, 0);
        put32(sec, 0);
        put16(sec, 0);
        put16(sec, 0);
        put16(sec, 0);
        put16(sec, quint32(count));
    };
    // The root has two type entries, icons (3) and groups (14); the high bit marks an offset to a
    // subdirectory.
    directory(2);
    put32(sec, 3);
    put32(sec, 0x80000000u | quint32(iconNames));
    put32(sec, 14);
    put32(sec, 0x80000000u | quint32(groupNames));
    int resource = 0;
    directory(int(images.size()));
    for (int i = 0; i < images.size(); ++i, ++resource) {
        put32(sec, quint32(i + 1));
        put32(sec, 0x80000000u | quint32(languages + 24 * resource));
    }
    directory(int(groups.size()));
    for (int i = 0; i < groups.size(); ++i, ++resource) {
        // Group ids come from the options where given, otherwise 1, 2, ...
        put32(sec, options.groupIds.size() > i ? options.groupIds[i] : quint32(i + 1));
        put32(sec, 0x80000000u | quint32(languages + 24 * resource));
    }
    for (int r = 0; r < resourceCount; ++r) {
        directory(1);
        // Language 0x409; the entry's high bit is clear, so it points at a data entry rather than
        // a directory.
        put32(sec, 0x409);
        put32(sec, quint32(dataEntries + 16 * r));
    }
    PeFixture out;
    QList<qint64> blobOffsets;
    for (const QByteArray& blob : blobs) {
        // Each blob starts on an 8-byte boundary. Its data entry holds an RVA, so the section RVA
        // is added to the offset.
        data = (data + 7) & ~qint64(7);
        blobOffsets += data;
        put32(sec, kSectionRva + quint32(data));
        put32(sec, quint32(blob.size()));
        put32(sec, 0);
        put32(sec, 0);
        data += blob.size();
    }
    for (int i = 0; i < blobs.size(); ++i) {
        // Pads with zeros up to the blob's aligned offset; blobs are appended in the order their
        // offsets were assigned, so the size never exceeds that offset.
        sec.resize(blobOffsets[i], '\0');
        sec += blobs[i];
        // Only the icon images, stored first, are reported; group blobs are not.
        if (i < images.size())
            out.imageOffsets += options.sectionOffset + blobOffsets[i];
    }
    // The section size is rounded up to a multiple of 0x200.
    sec.resize((sec.size() + 0x1FF) & ~qsizetype(0x1FF), '\0');

    // Headers: DOS stub, "PE", file header, optional header, one section.
    const int optionalSize = options.pe32Plus ? 240 : 224;
    // Offset of the data directories in the optional header; NumberOfRvaAndSizes sits in the four
    // bytes before them.
    const qint64 directories = options.pe32Plus ? 112 : 96;
    QByteArray b(0x40, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    // e_lfanew: the PE signature follows the 64-byte DOS header directly.
    set32(b, 0x3C, 0x40);
    b += QByteArray("PE\0\0", 4);
    // File header: machine (x86-64 or i386), one section, zero time stamp and symbol table, the
    // optional header size and characteristics.
    put16(b, options.pe32Plus ? 0x8664 : 0x14C);
    put16(b, 1);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put16(b, quint32(optionalSize));
    put16(b, 0x0102);
    const qint64 optional = b.size();
    b.resize(optional + optionalSize, '\0');
    qToLittleEndian<quint16>(options.pe32Plus ? 0x20B : 0x10B, b.data() + optional);
    set32(b, optional + directories - 4, 16);
    if (options.resources) {
        // Data directory 2, the resource table, lies 16 bytes in.
        set32(b, optional + directories + 16, kSectionRva);
        set32(b, optional + directories + 20, quint32(sec.size()));
    }
    // Section header: virtual and raw sizes are equal, at RVA 0x1000 and file offset
    // sectionOffset; relocation, line-number and characteristics fields stay zero.
    b += QByteArray(".rsrc\0\0\0", 8);
    put32(b, quint32(sec.size()));
    put32(b, kSectionRva);
    put32(b, quint32(sec.size()));
    put32(b, quint32(options.sectionOffset));
    b += QByteArray(16, '\0');
    // The headers end at 0x160 (PE32) or 0x170 (PE32+), so padding to sectionOffset places the
    // section there.
    b.resize(options.sectionOffset, '\0');
    out.bytes = b + sec;
    return out;
}

QByteArray interpreterFile(qint64 size, int seed)
{
    constexpr qint64 kIconImageAt = 495856;
    const QList<QList<QByteArray>> groups = {{iconImage(32, 32, 24, seed)}};
    // The first build, at the default offset 0x200, shows where the image lies within the section;
    // the second moves the section so that spot lands on kIconImageAt. For one 32 x 32 image that
    // spot is 160, which gives a section offset of 495696.
    const qint64 at = peExecutable(groups).imageOffsets.front();
    PeOptions options;
    options.sectionOffset = kIconImageAt - (at - 0x200);
    QByteArray b = peExecutable(groups, options).bytes;
    // Pads with zeros, or cuts, to the requested size.
    b.resize(size, '\0');
    return b;
}

} // namespace testsupport
