// The layout object: slot headers and placeholders, how a writer patches it, and the locator.
#include "shared/default_layout.h"
#include "shared/setup_layout.h"
#include "platform/core/error.h"
#include "support/setup_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace setup;
using testsupport::ElfSection;
using testsupport::elfImage;

namespace {

// The object is built once and copied on each call, so a test may change its copy freely.
QByteArray defaultObject()
{
    static const LayoutBytes bytes = makeDefaultLayout();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads 4 bytes as little-endian, folding from at+3 down so that b[at] lands in the low byte. For
// example, bytes 28 00 00 00 give 40.
quint32 u32(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

} // namespace

TEST(SetupLayout, UntouchedSlotsHoldTheirHeaderPlaceholderBlanksAndZero)
{
    const QByteArray o = defaultObject();
    ASSERT_FALSE(layoutProblem(o).has_value());
    // The first header may begin at kFirstSlotHeader or up to 3 bytes later. Each later header
    // follows the previous slot's closing zero in the same way.
    int previousEnd = kFirstSlotHeader;
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot s = static_cast<Slot>(i);
        const int at = slotOffset(s);
        const SlotSpec& spec = kSlots[i];
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(at % 4, 0);
        EXPECT_GE(at - 8, previousEnd);
        EXPECT_LE(at - 8 - previousEnd, 3) << "at most 3 alignment bytes";
        // Each header is 8 bytes right before the payload: 0xFFFFFFFF, then the slot width. The
        // payload is the placeholder padded with blanks to that width, followed by one 0x00.
        EXPECT_EQ(u32(o, at - 8), 0xFFFFFFFFu);
        EXPECT_EQ(u32(o, at - 4), static_cast<quint32>(spec.width));
        QByteArray expected = spec.placeholder;
        expected.append(spec.width - expected.size(), ' ');
        EXPECT_EQ(o.mid(at, spec.width), expected);
        EXPECT_EQ(o[at + spec.width], '\0');
        EXPECT_EQ(slotValue(o, s), expected);
        previousEnd = at + spec.width + 1;
    }
    // RutaInicial shows the widths: "RUTA" plus 97 blanks is 101 bytes.
    EXPECT_EQ(slotValue(o, Slot::RutaInicial), QByteArray("RUTA") + QByteArray(97, ' '));
    EXPECT_FALSE(optionSet(o, Slot::AccesoEscritorio));
    EXPECT_EQ(slotValue(o, Slot::PreguntarEjecutar), "no");
    EXPECT_EQ(packagePosition(o), 0u);
}

TEST(SetupLayout, DefaultPictureAndIconAreCompleteImages)
{
    const QByteArray o = defaultObject();
    const QByteArrayView pic = pictureBytes(o);
    EXPECT_TRUE(isLayoutPicture(pic));
    EXPECT_EQ(u32(o, kPictureOffset - 4), static_cast<quint32>(kPictureSize));
    const QImage image = QImage::fromData(pic.toByteArray(), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(116, 290));
    EXPECT_NE(image.pixel(5, 5), image.pixel(5, 280)) << "sky and meadow differ";
    const QByteArray icon = iconBytes(o).toByteArray();
    // Going by its header fields, the icon is 32 pixels wide at 4 bits, so each row takes 32*4/8 =
    // 16 bytes. Thirty-two rows give the 512 checked at offset 20; the height field holds 64.
    EXPECT_EQ(u32(icon, 0), 40u);
    EXPECT_EQ(u32(icon, 4), 32u);
    EXPECT_EQ(u32(icon, 8), 64u);
    EXPECT_EQ(icon[14], 4);
    EXPECT_EQ(u32(icon, 20), 512u);
}

TEST(SetupLayout, WriterPutsValueAndZeroAndLeavesTheRest)
{
    const QByteArray image = testsupport::stubImage();
    const LayoutPlace place = locateLayout(image);
    QByteArray patched = image;
    // Readers stop at the first 0x00, so the placeholder letters left after "Hola\0" do not reach
    // slotValue.
    writeTextSlot(patched, place, Slot::Titulo, "Hola");
    const qint64 t = place[Slot::Titulo];
    EXPECT_EQ(patched.mid(t, 5), QByteArray("Hola\0", 5));
    EXPECT_EQ(patched.mid(t + 5, 2), "ON") << "placeholder letters stay behind the 0x00";
    EXPECT_EQ(patched.mid(t + 7, 94), QByteArray(94, ' '));
    const QByteArray object = patched.mid(place.object, kLayoutSize);
    EXPECT_EQ(slotValue(object, Slot::Titulo), "Hola");
    // Only those five bytes changed.
    int changed = 0;
    // Four letters plus one zero make the 5 changed bytes, which proves nothing outside the value
    // was touched.
    for (qsizetype i = 0; i < image.size(); ++i)
        changed += image[i] != patched[i];
    EXPECT_EQ(changed, 5);

    // A 100-byte title takes all but the slot's last payload byte, which gets the 0x00.
    const QByteArray hundred(100, 'T');
    // Titulo is 101 bytes wide, so 100 bytes plus the zero fill it exactly. The constant's own
    // zero at t+101 and the header at t-8 stay as they were.
    writeTextSlot(patched, place, Slot::Titulo, hundred);
    EXPECT_EQ(patched.mid(t, 101), hundred + QByteArray(1, '\0'));
    EXPECT_EQ(patched[t + 101], '\0') << "the constant's own trailing 0x00";
    EXPECT_EQ(patched.mid(t - 8, 8), image.mid(t - 8, 8));
    EXPECT_EQ(slotValue(patched.mid(place.object, kLayoutSize), Slot::Titulo), hundred);

    // One byte more is refused and nothing is written.
    const QByteArray before = patched;
    // 101 bytes leave no room for the zero, and an option slot takes no text; both throw, and
    // patched being unchanged shows nothing was written before the refusal.
    EXPECT_THROW(writeTextSlot(patched, place, Slot::Titulo, QByteArray(101, 'x')), platform::Error);
    EXPECT_THROW(writeTextSlot(patched, place, Slot::AccesoEscritorio, "si"), platform::Error);
    EXPECT_EQ(patched, before);
}

TEST(SetupLayout, OptionsPictureIconAndStamp)
{
    QByteArray image = testsupport::stubImage();
    const LayoutPlace place = locateLayout(image);
    writeOption(image, place, Slot::AccesoMenuInicio, true);
    // An option written true holds "si" and a zero; writing false makes optionSet read it as unset
    // again.
    EXPECT_EQ(image.mid(place[Slot::AccesoMenuInicio], 3), QByteArray("si\0", 3));
    QByteArray object = image.mid(place.object, kLayoutSize);
    EXPECT_TRUE(optionSet(object, Slot::AccesoMenuInicio));
    EXPECT_FALSE(optionSet(object, Slot::AccesoEscritorio));
    writeOption(image, place, Slot::AccesoMenuInicio, false);
    EXPECT_FALSE(optionSet(image.mid(place.object, kLayoutSize), Slot::AccesoMenuInicio));

    const QByteArray header = image.mid(place.picture, 14);
    // The 'H' bytes prove that writePicture ignores the caller's first 14 bytes and keeps the
    // image's own. The length must be exactly kPictureSize.
    QByteArray bitmap(kPictureSize, '\x07');
    bitmap.replace(0, 14, QByteArray(14, 'H'));
    writePicture(image, place, bitmap);
    EXPECT_EQ(image.mid(place.picture, 14), header) << "the image's file header is kept";
    EXPECT_EQ(image.mid(place.picture + 14, kPictureSize - 14), bitmap.mid(14));
    EXPECT_THROW(writePicture(image, place, bitmap.first(kPictureSize - 1)), platform::Error);

    // Numbering each byte shows that writeIcon copies kIconSize bytes taken from offset 22 of the
    // given file. The 4 bytes after the slot stay, and a 765-byte file is refused.
    QByteArray icon(kIconFileSize, '\0');
    for (int i = 0; i < icon.size(); ++i)
        icon[i] = static_cast<char>(i);
    writeIcon(image, place, icon);
    EXPECT_EQ(image.mid(place.icon, kIconSize), icon.mid(22, kIconSize));
    EXPECT_EQ(image.mid(place.icon + kIconSize, 4), testsupport::stubImage().mid(place.icon + kIconSize, 4));
    EXPECT_THROW(writeIcon(image, place, icon.first(765)), platform::Error);

    // The stamp records the image length at the moment of stamping, so the appended "more" is
    // counted.
    image.append("more");
    stampPackagePosition(image, place);
    EXPECT_EQ(packagePosition(image.mid(place.object, kLayoutSize)), static_cast<quint64>(image.size()));
}

TEST(SetupLayout, LocatorFindsTheOneObjectOrSaysWhatIsWrong)
{
    const QByteArray object = defaultObject();
    // Slot, picture and icon positions are file offsets: the object's offset in the ELF plus their
    // fixed offsets inside it.
    const QByteArray good = elfImage({{".text", "code"}, {kLayoutSection, object}});
    const LayoutPlace place = locateLayout(good);
    EXPECT_EQ(good.mid(place.object, kMagicSize), QByteArray(kLayoutMagic));
    EXPECT_EQ(place[Slot::Titulo], place.object + slotOffset(Slot::Titulo));
    EXPECT_EQ(place.icon, place.object + kIconOffset);

    QByteArray badHeader = object;
    // The true width of RutaInicial is 101, so 100 in the header's width byte must be refused.
    badHeader[slotOffset(Slot::RutaInicial) - 4] = 100;   // length not the width
    QByteArray noZero = object;
    // Informacion is 3001 wide, so this overwrites the 0x00 that closes its payload.
    noZero[slotOffset(Slot::Informacion) + 3001] = ' ';
    QByteArray noMagic = object;
    noMagic[0] = 't';
    QByteArray badPicture = object;
    badPicture[kPictureOffset] = 'X';
    QByteArray notElf = good;
    notElf[1] = 'X';
    QByteArray elf32 = good;
    // Byte 4 of the ELF identification is the class, and 1 marks a 32-bit file.
    elf32[4] = 1;
    QByteArray cutSection = good.first(place.object + 100);
    QByteArray wildTable = good;
    // In a 64-bit ELF header the section table offset sits at 0x28. Setting its byte 6 pushes it
    // far past the file's end.
    wildTable[0x28 + 6] = 0x7f;   // section headers far beyond the file

    const struct {
        const char* what;
        QByteArray image;
    } cases[] = {
        {"no layout section", elfImage({{".text", object}})},
        {"two layout sections", elfImage({{kLayoutSection, object}, {kLayoutSection, object}})},
        {"short section", elfImage({{kLayoutSection, object.first(kLayoutSize - 4)}})},
        {"no bits section", elfImage({{kLayoutSection, object, 8}})},
        {"slot length", elfImage({{kLayoutSection, badHeader}})},
        {"slot zero", elfImage({{kLayoutSection, noZero}})},
        {"magic", elfImage({{kLayoutSection, noMagic}})},
        {"picture", elfImage({{kLayoutSection, badPicture}})},
        {"not ELF", notElf},
        {"32-bit", elf32},
        {"truncated", cutSection},
        {"section table", wildTable},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_THROW(locateLayout(c.image), platform::Error) << c.what;
}
