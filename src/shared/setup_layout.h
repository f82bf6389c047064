#pragma once
// The setup program's layout: Tesmor's ten slots, its picture and its icon image, all in one
// layout object, and the locator that finds that object in a Tesmor image.
//
// The layout object
//   Tesmor defines one `const volatile` byte array of kLayoutSize bytes in its own ELF section
//   kLayoutSection (allocated, read-only, kept by the linker). Being one object, the linker
//   cannot move one slot against another; being volatile, the optimiser cannot fold a slot's
//   value into the code. At run time Tesmor reads its slots from that object in memory, so what
//   the writer patched into the file is what Tesmor sees. The bytes, relative to the object:
//
//     0    16   kLayoutMagic "Tesmor layout v1"
//     16   8    PosicionPaquete, unsigned 64-bit little-endian: the size of the finished image,
//               0 until the post-link stamp writes it
//     24   ...  the ten slots, in the order of enum Slot; each one is
//                 -8..-5  reference count, signed 32-bit, -1
//                 -4..-1  length, unsigned 32-bit, = the slot's width
//                 0..w-1  payload: placeholder, then blanks (0x20) up to the width
//                 w       0x00
//                 then 0 to 3 bytes to the next 4-byte boundary, where the next header starts
//     picture-4  4      34718, unsigned 32-bit: the length of the picture block
//     picture    34718  a complete 116 x 290 8-bit Windows bitmap file (14-byte file header,
//                       40-byte info header, 1024-byte palette, 33640 bytes of pixels, rows
//                       bottom-up)
//     icon       744    the icon image: 40-byte info header (32 x 64, 4 bits), 16-colour palette,
//                       512 bytes of colour image, 128 bytes of mask
//   slotOffset(), kPictureOffset and kIconOffset give the relative positions.
//
// How a writer patches a written-out Tesmor image (Kestrune's setup program writer)
//   1. locateLayout(image) gives the absolute file positions (LayoutPlace).
//   2. Text slot: writeTextSlot() puts the value's bytes (UTF-8) and one 0x00 at the start of the
//      payload and touches nothing else; the header, the length and the payload bytes behind the
//      0x00 keep their placeholder letters and blanks. A value whose bytes plus the 0x00 exceed
//      the width is refused (platform::Error), nothing written. An empty optional field is not
//      written at all: the slot keeps its placeholder (the main-file slot is always written).
//      textSlotPatch() returns the same bytes for a positioned write into a file.
//   3. Option slot: writeOption(true) writes the two bytes "si" (no 0x00 after them); false
//      leaves (or puts back) "no".
//   4. Picture: writePicture() copies bytes 14..34717 of a 34718-byte bitmap file over
//      picture+14 ..; the image's own 14-byte file header stays. Icon: writeIcon() copies bytes
//      22..765 of a 766-byte single-image icon file over the 744 icon bytes.
//   5. The package is appended at the end of the image, whose size is PosicionPaquete: the
//      post-link stamp already set it, and stampPackagePosition() sets it again to the image's
//      size after any change of size (a writer that only patches in place changes nothing).
//
// The finished Tesmor image
//   The build stamps PosicionPaquete right after linking, in place: $<TARGET_FILE:tesmor> is the
//   final image, and the CMake target `tesmor_image` depends on it; the global property
//   KESTRUNE_TESMOR_IMAGE holds its path. Nothing rewrites the file after the stamp (tesmor is
//   not installed or stripped by the build).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace setup {

// The ten slots, in the order they lie in the layout object.
enum class Slot : int {
    Titulo,
    Informacion,
    NombrePrograma,
    CarpetaMenuInicio,
    RutaInicial,
    ArchivoPrincipal,
    NombreAccesoDirecto,
    AccesoEscritorio,
    AccesoMenuInicio,
    PreguntarEjecutar,
};
inline constexpr int kSlotCount = 10;

struct SlotSpec {
    const char* name;         // the slot's name
    int width;                // payload bytes (the longest value plus its 0x00)
    const char* placeholder;  // initial text, followed by blanks up to the width
    bool option;              // "si" / "no" option slot
};

inline constexpr std::array<SlotSpec, kSlotCount> kSlots{{
    {"Titulo", 101, "CAPTION", false},
    {"Informacion", 3001, "INFO", false},
    {"NombrePrograma", 108, "NOMBRE_PROGRAMA", false},
    {"CarpetaMenuInicio", 101, "CARPETA_MENU_INICIO", false},
    {"RutaInicial", 101, "RUTA", false},
    {"ArchivoPrincipal", 101, "ARCHIVO_PRINCIPAL", false},
    {"NombreAccesoDirecto", 105, "NOMBRE_ADIRECTO", false},
    {"AccesoEscritorio", 2, "no", true},
    {"AccesoMenuInicio", 2, "no", true},
    {"PreguntarEjecutar", 2, "no", true},
}};

constexpr const SlotSpec& slotSpec(Slot s) { return kSlots[static_cast<int>(s)]; }

inline constexpr const char* kLayoutSection = ".tesmor_layout";
inline constexpr char kLayoutMagic[17] = "Tesmor layout v1";
inline constexpr int kMagicSize = 16;
inline constexpr int kPositionOffset = 16;       // PosicionPaquete, 8 bytes
inline constexpr int kSlotHeaderSize = 8;        // reference count and length
inline constexpr int kFirstSlotHeader = 24;

constexpr int alignTo4(int n) { return (n + 3) & ~3; }

// Offset of a slot's payload from the start of the layout object.
constexpr int slotOffset(Slot s)
{
    int header = kFirstSlotHeader;
    for (int i = 0; i < static_cast<int>(s); ++i)
        header = alignTo4(header + kSlotHeaderSize + kSlots[i].width + 1);
    return header + kSlotHeaderSize;
}

inline constexpr int kPictureSize = 34718;       // the bitmap file
inline constexpr int kPictureWidth = 116;
inline constexpr int kPictureHeight = 290;
inline constexpr int kPictureFileHeader = 14;    // kept in the image; the writer copies from here
inline constexpr int kPicturePixels = 1078;      // offset of the pixels in the bitmap file
inline constexpr int kIconSize = 744;            // the icon image
inline constexpr int kIconFileSize = 766;        // a single-image 32 x 32 16-colour icon file
inline constexpr int kIconFileImage = 22;        // where that file's image starts

inline constexpr int kPictureOffset =
    alignTo4(slotOffset(Slot::PreguntarEjecutar) + 2 + 1) + 4;
inline constexpr int kIconOffset = alignTo4(kPictureOffset + kPictureSize);
inline constexpr int kLayoutSize = kIconOffset + kIconSize;

// Absolute positions of a layout object inside an image file.
struct LayoutPlace {
    qint64 object = 0;            // first byte of the layout object
    qint64 packagePosition = 0;   // the 8-byte PosicionPaquete field
    std::array<qint64, kSlotCount> slot{};  // first payload byte of each slot
    qint64 picture = 0;           // first byte of the bitmap file (its 4-byte length precedes it)
    qint64 icon = 0;              // first byte of the icon image

    qint64 operator[](Slot s) const { return slot[static_cast<int>(s)]; }
};

LayoutPlace placeAt(qint64 object);

// Finds the layout object of an ELF image (64-bit little-endian) through its section headers:
// exactly one section named kLayoutSection, of program data, kLayoutSize bytes inside the file,
// with the magic, every slot header (-1, width) and trailing 0x00, and the picture's and icon's
// headers in place. Throws platform::Error naming what is wrong otherwise.
LayoutPlace locateLayout(QByteArrayView image);

// Checks the bytes of a layout object (kLayoutSize bytes); returns the problem, if any.
std::optional<QString> layoutProblem(QByteArrayView object);

// The value of a slot in a layout object's bytes: its text before the first 0x00 (the whole
// payload when it holds none); an option slot's two bytes.
QByteArray slotValue(QByteArrayView object, Slot s);
// Whether an option slot holds "si".
bool optionSet(QByteArrayView object, Slot s);
// The bitmap file and the icon image held by a layout object.
QByteArrayView pictureBytes(QByteArrayView object);
QByteArrayView iconBytes(QByteArrayView object);
// PosicionPaquete as stamped in a layout object (0 before the stamp).
quint64 packagePosition(QByteArrayView object);

// The bytes written at a text slot's position for a value: the value and one 0x00. Throws
// platform::Error when they do not fit the slot's width, or the slot is an option slot.
QByteArray textSlotPatch(Slot s, QByteArrayView value);
// Patches an image in memory at the place found by locateLayout (see the header comment).
void writeTextSlot(QByteArray& image, const LayoutPlace& place, Slot s, QByteArrayView value);
void writeOption(QByteArray& image, const LayoutPlace& place, Slot s, bool si);
// Throw platform::Error when the file is shorter than kPictureSize / kIconFileSize bytes.
void writePicture(QByteArray& image, const LayoutPlace& place, QByteArrayView bitmapFile);
void writeIcon(QByteArray& image, const LayoutPlace& place, QByteArrayView iconFile);
// Sets PosicionPaquete to the image's size.
void stampPackagePosition(QByteArray& image, const LayoutPlace& place);

// Whether a file is a picture the layout can hold: 34718 bytes, "BM", 40-byte info header,
// 116 x 290, one plane, 8 bits a pixel, no compression, pixels at 1078.
bool isLayoutPicture(QByteArrayView bitmapFile);

} // namespace setup
