/*
 * Tests distribution::extractFirstIcon on PE images built by testsupport::peExecutable. It covers
 * which image of the first icon group is picked and how that image becomes a one-image 4-bit icon
 * file. It also covers how broken or icon-less input is reported as a status with no bytes, and
 * checks that no truncated input gives a partial result. The last test checks
 * distribution::readIconFile on icon files built by testsupport::iconFile.
 */
#include "distribution/core/icon_file.h"
#include "distribution/core/pe_icons.h"
#include "support/pe_fixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>

using distribution::extractFirstIcon;
using distribution::PeIconStatus;
using testsupport::iconImage;
using testsupport::peExecutable;

namespace {

// Bits per pixel of the one image of an icon file, from its header.
int imageBits(const QByteArray& ico) { return qFromLittleEndian<quint16>(ico.constData() + 22 + 14); }

// One choice case: the groups handed to peExecutable, then the size and source bit count expected
// of the chosen image.
struct ChoiceCase {
    const char* name;
    QList<QList<QByteArray>> groups;
    int width, height, sourceBits;
    QByteArray storedImage;   // expected verbatim copy, or empty when converted
};

} // namespace

TEST(PeIcons, ChoosesTheLargeIconOfTheFirstGroupAsASixteenColourFile)
{
    const QByteArray four = iconImage(32, 32, 4, 1);
    const QList<ChoiceCase> cases = {
        {"4-bit group icon", {{four}}, 32, 32, 4, four},
        {"32-bit only", {{iconImage(32, 32, 32)}}, 32, 32, 32, {}},
        {"4-bit preferred among 32 x 32",
         {{iconImage(16, 16, 4), iconImage(32, 32, 8), four, iconImage(32, 32, 32)}}, 32, 32, 4, four},
        {"most bits without a 4-bit one", {{iconImage(32, 32, 8), iconImage(32, 32, 24)}}, 32, 32, 24, {}},
        {"nearest size, larger on a tie", {{iconImage(16, 16, 4), iconImage(48, 48, 4)}}, 48, 48, 4, {}},
        {"first group in stored order", {{four}, {iconImage(32, 32, 4, 2)}}, 32, 32, 4, four},
        {"1-bit converted", {{iconImage(32, 32, 1)}}, 32, 32, 1, {}},
    };
    // For every case the result is a single-image icon file whose image starts at 22 and runs to
    // the end of the file. It is always 4-bit, whatever the source bits.
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icon = extractFirstIcon(peExecutable(c.groups).bytes);
        ASSERT_EQ(icon.status, PeIconStatus::Ok);
        EXPECT_EQ(icon.width, c.width);
        EXPECT_EQ(icon.height, c.height);
        EXPECT_EQ(icon.sourceBitCount, c.sourceBits);
        const auto info = distribution::readIconFile(icon.icoFile);
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.imageCount, 1);
        EXPECT_EQ(info.imageOffset, 22);
        EXPECT_EQ(info.imageOffset + info.imageSize, icon.icoFile.size());
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(imageBits(icon.icoFile), 4);
        if (c.width == 32) {
            // 32 x 32 at 4 bits: 22 + 40 header + 64 palette (16 colours x 4) + 512 pixel bytes +
            // 128 mask bytes (32 rows of 4 bytes) = 766.
            EXPECT_EQ(icon.icoFile.size(), 766);
        }
        if (!c.storedImage.isEmpty()) {
            EXPECT_EQ(icon.icoFile.mid(22), c.storedImage);
        }
    }
}

TEST(PeIcons, ConvertedImageKeepsColoursAndTransparency)
{
    // A 24-bit image of pure standard colours maps onto the same palette indices.
    QByteArray img = iconImage(32, 32, 32);
    const qint64 pixels = 40;
    // Even rows are red and odd rows black. Only the blue, green and red bytes are written, so
    // each pixel's fourth byte stays as iconImage made it.
    for (int i = 0; i < 32 * 32; ++i) {
        const bool red = (i / 32) % 2 == 0;
        img[pixels + i * 4 + 0] = char(0);
        img[pixels + i * 4 + 1] = char(0);
        img[pixels + i * 4 + 2] = char(red ? 0xFF : 0x00);   // red (index 9) or black (index 0)
    }
    const auto icon = extractFirstIcon(peExecutable({{img}}).bytes);
    ASSERT_TRUE(icon.ok());
    const QByteArray& ico = icon.icoFile;
    // Pixel data starts after the 22-byte icon head, the 40-byte image header and the 64-byte
    // palette.
    const qint64 colours = 22 + 40 + 64;
    // Stored row 0 (the bottom): its first pixel has alpha 0, so black under a set mask bit.
    EXPECT_EQ(quint8(ico[colours]), 0x09);
    // Each byte holds two pixels, the first in the high nibble, so 0x99 is pixels 2 and 3, both
    // red.
    EXPECT_EQ(quint8(ico[colours + 1]), 0x99);
    // A 32-pixel row at 4 bits takes 16 bytes, so row 1 starts at colours + 16.
    EXPECT_EQ(quint8(ico[colours + 16]), 0x00);   // row 1 is black
    const qint64 mask = colours + 512;
    // The mask follows the 512 pixel bytes. 0x80 sets only pixel 0, and mask + 4 is row 1, fully
    // clear.
    EXPECT_EQ(quint8(ico[mask]), 0x80);
    EXPECT_EQ(quint8(ico[mask + 4]), 0x00);
    // The palette is the standard one: index 9 is red (B, G, R, 0).
    EXPECT_EQ(ico.mid(22 + 40 + 9 * 4, 4), QByteArray("\x00\x00\xFF\x00", 4));
}

TEST(PeIcons, WorksOnSixtyFourBitHeaders)
{
    testsupport::PeOptions options;
    options.pe32Plus = true;
    const QByteArray four = iconImage(32, 32, 4, 3);
    // With the 64-bit optional header the 4-bit image still comes out verbatim after the 22-byte
    // head.
    const auto icon = extractFirstIcon(peExecutable({{four}}, options).bytes);
    ASSERT_TRUE(icon.ok());
    EXPECT_EQ(icon.icoFile.mid(22), four);
}

TEST(PeIcons, ErrorsAreResults)
{
    testsupport::PeOptions noResources;
    noResources.resources = false;
    const QByteArray good = peExecutable({{iconImage(32, 32, 4)}}).bytes;
    QByteArray badPe = good;
    badPe[0x41] = 'X';
    QByteArray farHeader = good;
    // Offset 0x3C holds the new header's place, and 0x7FFFFFF0 points far past the data.
    qToLittleEndian<quint32>(0x7FFFFFF0, farHeader.data() + 0x3C);
    QByteArray sections = good;
    qToLittleEndian<quint16>(0xFFFF, sections.data() + 0x40 + 6);   // more sections than there are
    // The image's data entry claims more bytes than its section holds.
    QByteArray oversized = good;
    // 0x200 + 128 = 0x280, the place this case treats as the image's data entry. Its second word,
    // written below, is the size.
    const qint64 entries = 0x200 + 32 + 24 + 24 + 24 * 2;
    qToLittleEndian<quint32>(0x10000, oversized.data() + entries + 4);
    const struct {
        const char* name;
        QByteArray bytes;
        PeIconStatus status;
    } cases[] = {
        {"empty", {}, PeIconStatus::NotExecutable},
        {"not MZ", QByteArray(4096, 'x'), PeIconStatus::NotExecutable},
        {"MZ only", "MZ", PeIconStatus::Damaged},
        {"no PE signature", badPe, PeIconStatus::NotExecutable},
        {"PE header beyond the data", farHeader, PeIconStatus::Damaged},
        {"section table beyond the data", sections, PeIconStatus::Damaged},
        {"no resources", peExecutable({{iconImage(32, 32, 4)}}, noResources).bytes, PeIconStatus::NoIcon},
        {"resources without an icon group", peExecutable({}).bytes, PeIconStatus::NoIcon},
        {"group naming only PNG or bad images", peExecutable({{QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(40, 0)}}).bytes,
         PeIconStatus::NoIcon},
        {"resource beyond its section", oversized, PeIconStatus::Damaged},
    };
    // Every failure leaves icoFile empty and has a message text for its status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icon = extractFirstIcon(c.bytes);
        EXPECT_EQ(icon.status, c.status);
        EXPECT_TRUE(icon.icoFile.isEmpty());
        EXPECT_FALSE(distribution::peIconMessage(icon.status).isEmpty());
    }
}

TEST(PeIcons, EveryTruncationIsRefused)
{
    const auto pe = peExecutable({{iconImage(32, 32, 24)}});
    const qint64 imageEnd = pe.imageOffsets.front() + iconImage(32, 32, 24).size();
    const auto whole = extractFirstIcon(pe.bytes);
    ASSERT_TRUE(whole.ok());
    // Cut anywhere: refused while the image is incomplete, never anything but the whole answer.
    for (qint64 n = 0; n < pe.bytes.size(); ++n) {
        const auto icon = extractFirstIcon(pe.bytes.left(n));
        if (n < imageEnd) {
            ASSERT_FALSE(icon.ok()) << n;
        }
        ASSERT_EQ(icon.icoFile, icon.ok() ? whole.icoFile : QByteArray()) << n;
    }
}

TEST(IconFile, ReadsTheFirstImage)
{
    const QByteArray ico24 = testsupport::iconFile({iconImage(32, 32, 24)});
    // 3262 = 22 + 40 header + 3072 pixel bytes (32 x 32 x 3) + 128 mask bytes.
    EXPECT_EQ(ico24.size(), 3262);
    const auto info = distribution::readIconFile(ico24);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.imageOffset, 22);
    EXPECT_EQ(testsupport::iconFile({iconImage(32, 32, 4)}).size(), 766);
    // Any prefix shorter than the 22-byte head plus the 40-byte image header is refused.
    for (qint64 n = 0; n < 22 + 40; ++n)
        EXPECT_FALSE(distribution::readIconFile(ico24.left(n)).valid) << n;
}
