/*
 * Finds, checks, reads and patches the fixed-size layout object that a setup program's ELF image
 * carries in a named section. locateLayout walks the section table to find the object's file
 * offset and validates it with layoutProblem, and placeAt turns that offset into image positions
 * for each slot, the package position, the picture and the icon. Readers take the object's own
 * bytes, while writers patch a whole image at those positions, throwing platform::Error when a
 * value does not fit or would land outside the image. All numbers are little-endian.
 */
#include "shared/setup_layout.h"

#include "platform/core/error.h"

#include <cstring>

namespace setup {

namespace {

// Builds the value from its highest byte down, so 01 00 00 00 with bytes 4 gives 1; there is no
// bounds check, so callers keep at + bytes inside b.
quint64 get(QByteArrayView b, qint64 at, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Writes v least significant byte first, the inverse of get.
void put(QByteArray& b, qint64 at, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// This is the range check that writers rely on; a patch that would run past the end throws rather
// than growing the image.
void overwrite(QByteArray& image, qint64 at, QByteArrayView bytes)
{
    if (at < 0 || at + bytes.size() > image.size())
        throw platform::Error(QStringLiteral("La posicion %1 queda fuera de la imagen").arg(at));
    std::memcpy(image.data() + at, bytes.data(), static_cast<size_t>(bytes.size()));
}

QString slotName(Slot s) { return QString::fromLatin1(slotSpec(s).name); }

} // namespace

// Object offsets are relative to the object's start, and adding object turns them into image
// positions.
LayoutPlace placeAt(qint64 object)
{
    LayoutPlace p;
    p.object = object;
    p.packagePosition = object + kPositionOffset;
    for (int i = 0; i < kSlotCount; ++i)
        p.slot[i] = object + slotOffset(static_cast<Slot>(i));
    p.picture = object + kPictureOffset;
    p.icon = object + kIconOffset;
    return p;
}

std::optional<QString> layoutProblem(QByteArrayView o)
{
    if (o.size() != kLayoutSize)
        return QStringLiteral("el objeto de la plantilla mide %1 bytes en vez de %2").arg(o.size()).arg(kLayoutSize);
    if (std::memcmp(o.data(), kLayoutMagic, kMagicSize) != 0)
        return QStringLiteral("falta la marca de la plantilla");
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot s = static_cast<Slot>(i);
        const int at = slotOffset(s);
        // Each slot is framed by 0xFFFFFFFF and its width in the eight bytes before it, and by a
        // 0x00 just past its width, as makeDefaultLayout writes them.
        if (get(o, at - 8, 4) != 0xFFFFFFFFu || get(o, at - 4, 4) != static_cast<quint64>(kSlots[i].width)
            || o[at + kSlots[i].width] != 0)
            return QStringLiteral("la cabecera del hueco %1 no es valida").arg(slotName(s));
    }
    const int pic = kPictureOffset;
    if (get(o, pic - 4, 4) != kPictureSize || o[pic] != 'B' || o[pic + 1] != 'M'
        || get(o, pic + 2, 4) != kPictureSize || get(o, pic + 10, 4) != kPicturePixels)
        return QStringLiteral("la cabecera de la imagen no es valida");
    // Only the icon's header size of 40 is checked, not its pixels.
    if (get(o, kIconOffset, 4) != 40)
        return QStringLiteral("la cabecera del icono no es valida");
    return std::nullopt;
}

LayoutPlace locateLayout(QByteArrayView image)
{
    const auto refuse = [](const QString& why) {
        return platform::Error(QStringLiteral("No es una imagen de Tesmor: %1").arg(why));
    };
    const qint64 size = image.size();
    // 64 bytes cover the ELF header fields read below, which end at offset 0x3F.
    if (size < 64 || std::memcmp(image.data(), "\x7f" "ELF", 4) != 0)
        throw refuse(QStringLiteral("no es un archivo ELF"));
    // Byte 4 is the class (2 for 64-bit) and byte 5 the encoding (1 for little-endian); the fixed
    // offsets and get's byte order assume both.
    if (image[4] != 2 || image[5] != 1)
        throw refuse(QStringLiteral("no es un ELF de 64 bits little-endian"));
    const quint64 shoff = get(image, 0x28, 8);
    const quint64 shentsize = get(image, 0x3A, 2);
    const quint64 shnum = get(image, 0x3C, 2);
    const quint64 shstrndx = get(image, 0x3E, 2);
    // Comparing the product with size minus shoff keeps the check itself from overflowing. A
    // shentsize of at least 64 keeps the reads at +24 and +32 inside each header.
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum || shoff > static_cast<quint64>(size)
        || shnum * shentsize > static_cast<quint64>(size) - shoff)
        throw refuse(QStringLiteral("la tabla de secciones no es valida"));
    const auto header = [&](quint64 i) { return static_cast<qint64>(shoff + i * shentsize); };
    const qint64 strHeader = header(shstrndx);
    // In a 64-bit section header, sh_offset is at 24 and sh_size at 32.
    const quint64 strOff = get(image, strHeader + 24, 8);
    const quint64 strSize = get(image, strHeader + 32, 8);
    if (strOff > static_cast<quint64>(size) || strSize > static_cast<quint64>(size) - strOff)
        throw refuse(QStringLiteral("la tabla de nombres de seccion no es valida"));

    const QByteArrayView wanted(kLayoutSection);
    int found = 0;
    qint64 object = -1;
    quint64 objectSize = 0, objectType = 0;
    // Every header is scanned instead of stopping at the first match, so a duplicated section is
    // refused rather than one copy being chosen.
    for (quint64 i = 0; i < shnum; ++i) {
        const qint64 h = header(i);
        const quint64 name = get(image, h, 4);
        // A name offset outside the string table is skipped. strnlen bounded by room stays inside
        // the table, and a name that fills room without a terminator is skipped too.
        if (name >= strSize)
            continue;
        const char* n = image.data() + strOff + name;
        const quint64 room = strSize - name;
        const size_t len = strnlen(n, room);
        if (len == room || QByteArrayView(n, static_cast<qsizetype>(len)) != wanted)
            continue;
        ++found;
        objectType = get(image, h + 4, 4);
        object = static_cast<qint64>(get(image, h + 24, 8));
        objectSize = get(image, h + 32, 8);
    }
    if (found == 0)
        throw refuse(QStringLiteral("no tiene la seccion %1").arg(QLatin1String(kLayoutSection)));
    if (found > 1)
        throw refuse(QStringLiteral("tiene %1 secciones %2").arg(found).arg(QLatin1String(kLayoutSection)));
    // The upper bound keeps the whole object inside the image, and an sh_offset that turns
    // negative in the cast is caught by object < 0.
    if (objectType != 1 /* SHT_PROGBITS */ || objectSize != static_cast<quint64>(kLayoutSize)
        || object < 0 || object > size - kLayoutSize)
        throw refuse(QStringLiteral("la seccion %1 no es valida").arg(QLatin1String(kLayoutSection)));
    if (const auto why = layoutProblem(image.sliced(object, kLayoutSize)))
        throw refuse(*why);
    return placeAt(object);
}

QByteArray slotValue(QByteArrayView o, Slot s)
{
    // The text is the payload up to its first 0x00, or the whole width when there is none, so any
    // padding before a 0x00 is kept.
    const QByteArrayView payload = o.sliced(slotOffset(s), slotSpec(s).width);
    const qsizetype zero = payload.indexOf('\0');
    return (zero < 0 ? payload : payload.first(zero)).toByteArray();
}

// An option is set only when its first two bytes are exactly "si"; anything else reads as unset.
bool optionSet(QByteArrayView o, Slot s) { return o.sliced(slotOffset(s), 2) == QByteArrayView("si"); }

QByteArrayView pictureBytes(QByteArrayView o) { return o.sliced(kPictureOffset, kPictureSize); }

QByteArrayView iconBytes(QByteArrayView o) { return o.sliced(kIconOffset, kIconSize); }

quint64 packagePosition(QByteArrayView o) { return get(o, kPositionOffset, 8); }

QByteArray textSlotPatch(Slot s, QByteArrayView value)
{
    const SlotSpec& spec = slotSpec(s);
    if (spec.option)
        throw platform::Error(QStringLiteral("%1 es una opcion, no un texto").arg(slotName(s)));
    // One byte is kept for the terminating 0x00, so a width of 40 holds at most 39 bytes of text.
    // Old bytes after the 0x00 stay, and slotValue ignores them.
    if (value.size() + 1 > spec.width)
        throw platform::Error(QStringLiteral("El valor de %1 no cabe en %2 bytes")
                                  .arg(slotName(s)).arg(spec.width - 1));
    QByteArray out = value.toByteArray();
    out.append('\0');
    return out;
}

void writeTextSlot(QByteArray& image, const LayoutPlace& place, Slot s, QByteArrayView value)
{
    overwrite(image, place[s], textSlotPatch(s, value));
}

void writeOption(QByteArray& image, const LayoutPlace& place, Slot s, bool si)
{
    if (!slotSpec(s).option)
        throw platform::Error(QStringLiteral("%1 no es una opcion").arg(slotName(s)));
    overwrite(image, place[s], si ? QByteArrayView("si") : QByteArrayView("no"));
}

void writePicture(QByteArray& image, const LayoutPlace& place, QByteArrayView bitmapFile)
{
    if (bitmapFile.size() < kPictureSize)
        throw platform::Error(QStringLiteral("La imagen tiene que medir %1 bytes").arg(kPictureSize));
    // Only the bytes after the file header are copied, so the image keeps its own file header; the
    // size check above keeps this slice in range.
    overwrite(image, place.picture + kPictureFileHeader,
              bitmapFile.sliced(kPictureFileHeader, kPictureSize - kPictureFileHeader));
}

void writeIcon(QByteArray& image, const LayoutPlace& place, QByteArrayView iconFile)
{
    if (iconFile.size() < kIconFileSize)
        throw platform::Error(QStringLiteral("El icono tiene que medir %1 bytes").arg(kIconFileSize));
    // Copies kIconSize bytes starting at kIconFileImage in the icon file; the size check above
    // keeps that slice in range.
    overwrite(image, place.icon, iconFile.sliced(kIconFileImage, kIconSize));
}

void stampPackagePosition(QByteArray& image, const LayoutPlace& place)
{
    if (place.packagePosition < 0 || place.packagePosition + 8 > image.size())
        throw platform::Error(QStringLiteral("La posicion del paquete queda fuera de la imagen"));
    // The stamped value is the image's current size, which is where bytes appended afterwards
    // begin; appending anything before this call moves that point.
    put(image, place.packagePosition, static_cast<quint64>(image.size()), 8);
}

bool isLayoutPicture(QByteArrayView f)
{
    // Accepts only a file of exactly the picture's size with a 40-byte info header, the layout's
    // width and height, one plane, 8 bits per pixel, a zero compression field and pixels at the
    // layout's offset.
    return f.size() == kPictureSize && f[0] == 'B' && f[1] == 'M' && get(f, 14, 4) == 40
           && get(f, 18, 4) == kPictureWidth && get(f, 22, 4) == kPictureHeight && get(f, 26, 2) == 1
           && get(f, 28, 2) == 8 && get(f, 30, 4) == 0 && get(f, 10, 4) == kPicturePixels;
}

} // namespace setup
