/*
 * Checks isSetupIcon, which takes only a 766-byte icon file holding one 32x32 image of 16 colours,
 * and setupIconFile, which puts a 744-byte image behind a 22-byte header (22 + 744 = 766). Each
 * refused file is a good one with one byte or its length changed, or has a PNG or a 24-bit image
 * in the image's place.
 */
#include "distribution/core/setup_media.h"

#include "support/pe_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Takes the array by value, so the good file passed in stays as it was and each case gets its own
// copy.
QByteArray withByte(QByteArray b, qsizetype at, char value)
{
    b[at] = value;
    return b;
}

TEST(SetupIcon, AcceptsOne32x32ImageOf16Colours)
{
    const QByteArray image = testsupport::iconImage(32, 32, 4);
    ASSERT_EQ(image.size(), 744);
    const QByteArray good = testsupport::iconFile({image});
    ASSERT_EQ(good.size(), 766);
    EXPECT_TRUE(isSetupIcon(good));
    EXPECT_EQ(setupIconFile(image).mid(22), image);
    EXPECT_TRUE(isSetupIcon(setupIconFile(image)));

    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4, '\0') + "IHDR";
    png += QByteArray("\0\0\0\x20\0\0\0\x20", 8);
    png += QByteArray(744 - png.size(), 'p');
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case refused[] = {
        {"PNG inside a 766-byte icon", setupIconFile(png)},
        {"16 pixels wide", withByte(good, 22 + 4, 16)},
        {"8-bit image", withByte(good, 22 + 14, 8)},
        {"image without the mask height", withByte(good, 22 + 8, 32)},
        {"cursor type", withByte(good, 2, 2)},
        {"two images claimed", withByte(good, 4, 2)},
        {"image elsewhere", withByte(good, 18, 23)},
        {"765 bytes", good.left(765)},
        {"767 bytes", good + '\0'},
        {"24-bit 32x32 file", testsupport::iconFile({testsupport::iconImage(32, 32, 24)})},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(isSetupIcon(c.file)) << c.name;
}

} // namespace
