/*
 * Takes the first icon group from a PE executable's resources and returns it as a one-image,
 * 16-colour .ico file. PeFile reads the MZ and PE headers and the section table, then maps
 * resource addresses to file offsets. extractFirstIcon walks from the root to the group-icon and
 * icon types and reads the first group's first-language data. It parses each distinct icon the
 * group names, and choose picks one. sixteenColourImage converts the chosen image and iconFile
 * wraps it. Every failed bounds or format check throws Failure, which extractFirstIcon turns into
 * a status with an otherwise empty result.
 */
#include "distribution/core/pe_icons.h"

#include "distribution/core/icon_file.h"

#include <array>
#include <cstdlib>
#include <map>
#include <cstdint>
#include <optional>
#include <vector>

namespace distribution {
namespace {

// Resource type ids for single icons and for icon groups.
constexpr quint32 kRtIcon = 3;
constexpr quint32 kRtGroupIcon = 14;
// The preferred size in pixels; choose ranks images by their distance from it.
constexpr int kLargeIcon = 32;

// Little-endian reads that say whether the bytes are there.
class Bytes {
public:
    // Holds a reference, not a copy, so the QByteArray must outlive this object.
    explicit Bytes(const QByteArray& data) : data_(data) {}
    qint64 size() const { return data_.size(); }
    bool has(qint64 offset, qint64 length) const
    {
        // Comparing length with size() - offset keeps huge values from wrapping. A zero length at
        // offset == size() passes.
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    std::optional<quint32> u8(qint64 offset) const { return read(offset, 1); }
    std::optional<quint32> u16(qint64 offset) const { return read(offset, 2); }
    std::optional<quint32> u32(qint64 offset) const { return read(offset, 4); }
    QByteArray mid(qint64 offset, qint64 length) const { return data_.mid(offset, length); }
    // The bytes without a copy; valid while the data lives.
    QByteArray view(qint64 offset, qint64 length) const
    {
        return QByteArray::fromRawData(data_.constData() + offset, length);
    }

private:
    // Assembles n bytes little-endian from the last byte down: bytes 01 02 give 0x0201.
    std::optional<quint32> read(qint64 offset, int n) const
    {
        if (!has(offset, n))
            return std::nullopt;
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(data_[offset + i]);
        return v;
    }
    const QByteArray& data_;
};

// One section-table entry: where it sits in memory, how many of its bytes the file holds, and
// where they start in the file.
struct Section {
    quint32 virtualAddress;
    quint32 span;   // bytes of the section that the file holds
    quint32 rawPointer;
};

// Thrown by every failed check and caught only in extractFirstIcon.
struct Failure {
    PeIconStatus status;
};

// The parts of a PE file the resource walk needs.
class PeFile {
public:
    explicit PeFile(const QByteArray& data) : b_(data) {}

    // Reads the headers; throws Failure.
    void readHeaders()
    {
        // NotExecutable is used only for a missing MZ or PE signature; any other defect is
        // Damaged.
        if (b_.size() < 2 || b_.mid(0, 2) != "MZ")
            throw Failure{PeIconStatus::NotExecutable};
        // The 32-bit value at 0x3C is the file offset of the PE signature.
        const quint32 peAt = need(b_.u32(0x3C));
        // The 4-byte signature and the 20-byte COFF header after it must both lie in the data.
        if (!b_.has(peAt, 4 + 20))
            throw Failure{PeIconStatus::Damaged};
        if (b_.mid(peAt, 4) != QByteArray("PE\0\0", 4))
            throw Failure{PeIconStatus::NotExecutable};
        const qint64 coff = qint64(peAt) + 4;
        // The section count is at COFF offset 2 and the optional-header size at offset 16.
        const quint32 sectionCount = need(b_.u16(coff + 2));
        const quint32 optionalSize = need(b_.u16(coff + 16));
        const qint64 optional = coff + 20;
        if (!b_.has(optional, optionalSize))
            throw Failure{PeIconStatus::Damaged};
        const quint32 magic = need(b_.u16(optional));
        qint64 directories = 0;
        // Magic 0x10B (PE32) puts the data directories 96 bytes into the optional header and 0x20B
        // (PE32+) 112 bytes in; other values are refused.
        if (magic == 0x10B)
            directories = 96;
        else if (magic == 0x20B)
            directories = 112;
        else
            throw Failure{PeIconStatus::Damaged};
        if (optionalSize < directories)
            throw Failure{PeIconStatus::Damaged};
        // The directory count is the 4 bytes just before the directories.
        const quint32 directoryCount = need(b_.u32(optional + directories - 4));
        // The resource table is directory 2.
        if (directoryCount > 2 && qint64(optionalSize) >= directories + 3 * 8) {
            // Each directory takes 8 bytes, so the resource address is at +16. If the count or the
            // header size is too small, the address stays 0 and later reads as no resources.
            resourceRva_ = need(b_.u32(optional + directories + 16));
        }
        // The section table follows the optional header at its declared size, 40 bytes per entry.
        const qint64 table = optional + optionalSize;
        if (!b_.has(table, qint64(sectionCount) * 40))
            throw Failure{PeIconStatus::Damaged};
        for (quint32 i = 0; i < sectionCount; ++i) {
            const qint64 s = table + qint64(i) * 40;
            const quint32 virtualSize = need(b_.u32(s + 8));
            const quint32 rawSize = need(b_.u32(s + 16));
            Section sec{need(b_.u32(s + 12)), rawSize, need(b_.u32(s + 20))};
            // The span is the raw size, cut to the virtual size when that is smaller and non-zero,
            // so raw bytes beyond the virtual size are not mapped.
            if (virtualSize != 0 && virtualSize < rawSize)
                sec.span = virtualSize;
            sections_.push_back(sec);
        }
    }

    bool hasResources() const { return resourceRva_ != 0; }

    // File offset of length bytes at rva, all inside one section and the file.
    qint64 offsetOf(quint32 rva, quint32 length) const
    {
        // Takes the first section in table order that holds the whole range within its span and
        // whose bytes lie in the file. Example: rva 0x2010 and length 16, in a section at 0x2000
        // with span 0x200 and raw pointer 0x400, give offset 0x410.
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress)
                continue;
            // Computed in 64 bits so into + length cannot wrap.
            const quint64 into = quint64(rva) - s.virtualAddress;
            if (into + length > s.span)
                continue;
            const qint64 offset = qint64(s.rawPointer) + qint64(into);
            if (b_.has(offset, length))
                return offset;
        }
        throw Failure{PeIconStatus::Damaged};
    }

    // The resource table's root, as a file offset.
    qint64 root() const { return offsetOf(resourceRva_, 16); }

    struct Entry {
        quint32 name;        // id, or offset of the name string when named
        bool named;
        quint32 target;      // offset from the root
        bool directory;
    };

    // The entries of the directory at root + offset, in stored order.
    std::vector<Entry> entries(qint64 rootAt, quint32 offset) const
    {
        // A directory header is 16 bytes, with its named and id entry counts at 12 and 14; its
        // 8-byte entries follow.
        const qint64 dir = rootAt + offset;
        const quint32 count = need(b_.u16(dir + 12)) + need(b_.u16(dir + 14));
        if (!b_.has(dir + 16, qint64(count) * 8))
            throw Failure{PeIconStatus::Damaged};
        std::vector<Entry> out;
        out.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            const quint32 name = need(b_.u32(dir + 16 + qint64(i) * 8));
            const quint32 target = need(b_.u32(dir + 20 + qint64(i) * 8));
            // The top bit of the name marks a string name, and that of the target a subdirectory;
            // both bits are masked off the stored values.
            out.push_back({name & 0x7FFFFFFF, (name & 0x80000000u) != 0, target & 0x7FFFFFFF,
                           (target & 0x80000000u) != 0});
        }
        return out;
    }

    // The bytes of the first language of the resource that entry (a name level) leads to.
    QByteArray dataOf(qint64 rootAt, const Entry& nameEntry) const
    {
        // The walk goes type, name, language: the name entry must lead to a language directory,
        // and that directory's first entry must be a data entry.
        if (!nameEntry.directory)
            throw Failure{PeIconStatus::Damaged};
        const auto languages = entries(rootAt, nameEntry.target);
        if (languages.empty())
            throw Failure{PeIconStatus::Damaged};
        const Entry& lang = languages.front();
        if (lang.directory)
            throw Failure{PeIconStatus::Damaged};
        const qint64 at = rootAt + lang.target;
        // A data entry holds the data's address and then its size; offsetOf checks the whole span
        // before the bytes are taken.
        const quint32 rva = need(b_.u32(at));
        const quint32 length = need(b_.u32(at + 4));
        return b_.view(offsetOf(rva, length), length);
    }

    // The name-level directory entry of the given type, if the table has that type.
    std::optional<Entry> typeEntry(qint64 rootAt, quint32 type) const
    {
        // Only id entries count. The first entry with the wanted id is taken, and it must lead to
        // a directory.
        for (const Entry& e : entries(rootAt, 0)) {
            if (e.named || e.name != type)
                continue;
            if (!e.directory)
                throw Failure{PeIconStatus::Damaged};
            return e;
        }
        return std::nullopt;
    }

private:
    // Turns a read past the data into Damaged, so a field is either present or ends the walk.
    static quint32 need(std::optional<quint32> v)
    {
        if (!v)
            throw Failure{PeIconStatus::Damaged};
        return *v;
    }

    Bytes b_;
    quint32 resourceRva_ = 0;
    std::vector<Section> sections_;
};

// One icon image (a bitmap information header, palette, colour rows and mask) as stored.
struct IconImage {
    // The image bytes and fields from its bitmap information header; height is the colour height,
    // half the stored one.
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int paletteSize = 0;
    qint64 headerSize = 0;
    qint64 xorStride = 0;
    qint64 andStride = 0;
    // Header, then 4-byte palette entries, then colour and mask rows. A 32×32 4-bit image with 16
    // colours gives 40 + 64 + (16 + 4) × 32 = 744.
    qint64 length() const { return headerSize + paletteSize * 4 + (xorStride + andStride) * height; }
};

std::optional<IconImage> parseImage(const QByteArray& bytes)
{
    const Bytes b(bytes);
    // PNG-coded images are not parsed, so they are never chosen.
    if (bytes.startsWith("\x89PNG"))
        return std::nullopt;
    IconImage img;
    img.bytes = bytes;
    const auto size = b.u32(0);
    const auto width = b.u32(4);
    const auto height = b.u32(8);
    const auto bits = b.u16(14);
    const auto compression = b.u32(16);
    const auto used = b.u32(32);
    // Every field must be readable, so a buffer shorter than the fields fails here.
    if (!size || !width || !height || !bits || !compression || !used)
        return std::nullopt;
    // The header must be at least 40 bytes and lie within the data, and the image must be
    // uncompressed.
    if (*size < 40 || *size > quint32(bytes.size()) || *compression != 0)
        return std::nullopt;
    // The stored height must be even, since it counts the colour rows and the mask rows. Width is
    // limited to 256 and colour height to 256.
    if (*width < 1 || *width > 256 || *height < 2 || *height > 512 || *height % 2 != 0)
        return std::nullopt;
    switch (*bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
    }
    img.headerSize = *size;
    img.width = int(*width);
    img.height = int(*height / 2);
    img.bitCount = int(*bits);
    // At 8 bits or less, at most 2^bits entries may be used, and 0 means all of them; 4 bits with
    // 0 used gives 16.
    if (img.bitCount <= 8) {
        const quint32 full = 1u << img.bitCount;
        if (*used > full)
            return std::nullopt;
        img.paletteSize = int(*used == 0 ? full : *used);
    } else if (*used > 256) {
        return std::nullopt;   // an unused palette of a true-colour image; kept bounded
    } else {
        img.paletteSize = int(*used);
    }
    // Rows are padded to 32 bits. Width 5 at 24 bits gives (120 + 31) / 32 × 4 = 16 bytes, and its
    // 1-bit mask gives 4.
    img.xorStride = ((qint64(img.width) * img.bitCount + 31) / 32) * 4;
    img.andStride = ((qint64(img.width) + 31) / 32) * 4;
    // The whole image must fit in its data, so the conversion's pixel and mask reads stay within
    // it.
    if (img.length() > bytes.size())
        return std::nullopt;
    return img;
}

// The group's image that the large-icon size takes (see the header).
const IconImage* choose(const std::vector<IconImage>& images)
{
    // Ranks lexicographically. An exact 32×32 image comes first, a 4-bit one before the others,
    // then more bits. Otherwise the smallest summed distance from 32 wins, then the wider, then
    // the deeper image. Only a strictly smaller rank replaces best, so ties keep the earlier
    // image. 48×48 beats 16×16 (both distance 32) by width. No images gives null.
    const IconImage* best = nullptr;
    auto rank = [](const IconImage& i) {
        const bool exact = i.width == kLargeIcon && i.height == kLargeIcon;
        const int distance = std::abs(i.width - kLargeIcon) + std::abs(i.height - kLargeIcon);
        // Smaller tuples win.
        return std::array<int, 4>{exact ? 0 : 1, exact ? 0 : distance, exact ? 0 : -i.width,
                                  exact ? (i.bitCount == 4 ? -1000 : -i.bitCount) : -i.bitCount};
    };
    for (const IconImage& i : images)
        if (!best || rank(i) < rank(*best))
            best = &i;
    return best;
}

// The palette written into every converted image, as 0xRRGGBB values; each 4-bit pixel stores an
// index into it.
constexpr std::array<quint32, 16> kSixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Uses the squared RGB distance. Only a strictly smaller distance replaces best, so the first of
// equally near entries wins.
int nearestColour(quint32 rgb)
{
    int best = 0;
    qint64 bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const qint64 dr = qint64((rgb >> 16) & 0xFF) - ((kSixteenColours[i] >> 16) & 0xFF);
        const qint64 dg = qint64((rgb >> 8) & 0xFF) - ((kSixteenColours[i] >> 8) & 0xFF);
        const qint64 db = qint64(rgb & 0xFF) - (kSixteenColours[i] & 0xFF);
        const qint64 d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Little-endian writers for the output headers.
void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The 4-bit form of an image: as stored when it already is one, otherwise converted.
QByteArray sixteenColourImage(const IconImage& img)
{
    // An image that is already 4-bit, with 16 palette entries and a 40-byte header, is copied as
    // stored, cut to its computed length.
    if (img.bitCount == 4 && img.paletteSize == 16 && img.headerSize == 40)
        return img.bytes.left(img.length());

    const auto* p = reinterpret_cast<const quint8*>(img.bytes.constData());
    const qint64 palette = img.headerSize;
    // Offsets of the palette, the colour rows and the mask within the image.
    const qint64 pixels = palette + qint64(img.paletteSize) * 4;
    const qint64 mask = pixels + img.xorStride * img.height;
    const int w = img.width;
    const int h = img.height;
    auto paletteColour = [&](quint32 index) -> quint32 {
        // Indices past the palette read as colour 0 instead of reading beyond the palette.
        if (index >= quint32(img.paletteSize))
            return 0;
        const quint8* c = p + palette + index * 4;
        return (quint32(c[2]) << 16) | (quint32(c[1]) << 8) | c[0];
    };
    bool anyAlpha = false;
    // A 32-bit image uses its alpha only if some pixel has non-zero alpha; then alpha 0, not the
    // mask, marks transparency.
    if (img.bitCount == 32)
        for (int y = 0; y < h && !anyAlpha; ++y)
            for (int x = 0; x < w && !anyAlpha; ++x)
                anyAlpha = p[pixels + y * img.xorStride + x * 4 + 3] != 0;

    // Output rows hold 4 bits per pixel, padded to 32 bits. The mask keeps the source mask stride,
    // which depends on width only.
    const qint64 outStride = ((qint64(w) * 4 + 31) / 32) * 4;
    QByteArray colours(outStride * h, '\0');
    QByteArray outMask(img.andStride * h, '\0');
    for (int y = 0; y < h; ++y) {   // stored rows, bottom-up in both forms
        const quint8* row = p + pixels + y * img.xorStride;
        const quint8* maskRow = p + mask + y * img.andStride;
        for (int x = 0; x < w; ++x) {
            quint32 rgb = 0;
            // A set mask bit means transparent; bits run from the most significant one, left to
            // right.
            bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
            switch (img.bitCount) {
            case 1: rgb = paletteColour((row[x / 8] >> (7 - x % 8)) & 1); break;
            // The high nibble is the left pixel of each pair.
            case 4: rgb = paletteColour((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
            case 8: rgb = paletteColour(row[x]); break;
            case 16: {
                const quint32 v = row[x * 2] | (quint32(row[x * 2 + 1]) << 8);
                // Widens 5-bit channels to 8 bits by repeating the top bits: 31 becomes 255 and 16
                // becomes 132.
                auto five = [](quint32 c) { return (c << 3) | (c >> 2); };
                rgb = (five((v >> 10) & 31) << 16) | (five((v >> 5) & 31) << 8) | five(v & 31);
                break;
            }
            case 24: rgb = (quint32(row[x * 3 + 2]) << 16) | (quint32(row[x * 3 + 1]) << 8) | row[x * 3]; break;
            case 32:
                rgb = (quint32(row[x * 4 + 2]) << 16) | (quint32(row[x * 4 + 1]) << 8) | row[x * 4];
                if (anyAlpha)
                    transparent = row[x * 4 + 3] == 0;
                break;
            }
            // Transparent pixels take index 0 and set their mask bit; every other pixel takes its
            // nearest palette entry.
            const int index = transparent ? 0 : nearestColour(rgb);
            colours[y * outStride + x / 2] =
                char(quint8(colours[y * outStride + x / 2]) | (x % 2 ? index : index << 4));
            if (transparent)
                outMask[y * img.andStride + x / 8] =
                    char(quint8(outMask[y * img.andStride + x / 8]) | (0x80 >> (x % 8)));
        }
    }

    QByteArray out;
    // The header gives the doubled height, one plane, 4 bits, no compression and the image size of
    // colours plus mask; the remaining fields are zero.
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(h * 2));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, quint32(colours.size() + outMask.size()));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (quint32 c : kSixteenColours)
        put32(out, c);   // B, G, R, 0 in file order
    return out + colours + outMask;
}

QByteArray iconFile(const IconImage& img, const QByteArray& image)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // The directory's width and height bytes use 0 for 256. The entry gives 16 colours, one plane
    // and 4 bits, then the image size and offset 22, which is the 6-byte header plus the single
    // 16-byte entry.
    out.append(char(img.width == 256 ? 0 : img.width));
    out.append(char(img.height == 256 ? 0 : img.height));
    out.append(char(16));
    out.append(char(0));
    put16(out, 1);
    put16(out, 4);
    put32(out, quint32(image.size()));
    put32(out, 22);
    return out + image;
}

} // namespace

PeIcon extractFirstIcon(const QByteArray& executable)
{
    PeIcon result;
    try {
        PeFile pe(executable);
        pe.readHeaders();
        if (!pe.hasResources())
            return result;   // NoIcon
        const qint64 root = pe.root();
        const auto groups = pe.typeEntry(root, kRtGroupIcon);
        const auto icons = pe.typeEntry(root, kRtIcon);
        // A table without either type also returns the default status.
        if (!groups || !icons)
            return result;
        const auto groupNames = pe.entries(root, groups->target);
        if (groupNames.empty())
            return result;
        // Only the first group, in stored order, is used.
        const QByteArray group = pe.dataOf(root, groupNames.front());
        const Bytes g(group);
        const auto reserved = g.u16(0);
        const auto type = g.u16(2);
        const auto count = g.u16(4);
        // The group header needs reserved 0 and type 1, followed by count entries of 14 bytes
        // each, with the icon id at +12.
        if (!reserved || !type || !count || *reserved != 0 || *type != 1)
            throw Failure{PeIconStatus::Damaged};
        if (!g.has(6, qint64(*count) * 14))
            throw Failure{PeIconStatus::Damaged};
        // The first icon entry of each id; each image is read once, however often it is named.
        std::map<quint32, PeFile::Entry> iconById;
        for (const auto& e : pe.entries(root, icons->target))
            if (!e.named)
                iconById.emplace(e.name, e);
        std::map<quint32, std::optional<IconImage>> parsed;
        std::vector<IconImage> images;
        for (quint32 i = 0; i < *count; ++i) {
            // The has() check above covers every entry, so this read always has a value.
            const quint32 id = *g.u16(6 + qint64(i) * 14 + 12);
            const auto e = iconById.find(id);
            // Ids without an icon entry are skipped, and a repeated id is parsed and added only
            // once.
            if (e == iconById.end() || parsed.count(id))
                continue;
            // Failed parses are recorded too, so repeats of an unparsable id are not read again.
            const auto& img = parsed[id] = parseImage(pe.dataOf(root, e->second));
            if (img)
                images.push_back(*img);
        }
        const IconImage* chosen = choose(images);
        // With no parsable image, the default status is returned.
        if (!chosen)
            return result;
        result.icoFile = iconFile(*chosen, sixteenColourImage(*chosen));
        result.width = chosen->width;
        result.height = chosen->height;
        result.sourceBitCount = chosen->bitCount;
        result.status = PeIconStatus::Ok;
    } catch (const Failure& f) {
        // Reset so that a failure returns only its status, with no partial icon data.
        result = PeIcon{};
        result.status = f.status;
    }
    return result;
}

QString peIconMessage(PeIconStatus status)
{
    // Ok gives an empty text. NoIcon, and any value outside the enumeration, gives the
    // invalid-icon message.
    switch (status) {
    case PeIconStatus::Ok: return {};
    case PeIconStatus::NotExecutable: return QStringLiteral("File is not executable");
    case PeIconStatus::Damaged: return QStringLiteral("The executable's resources are damaged");
    case PeIconStatus::NoIcon: break;
    }
    return invalidIconMessage();
}

} // namespace distribution
