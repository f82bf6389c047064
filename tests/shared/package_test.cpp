// The setup package: golden bytes, reading back, and the refusals of writer and reader.
#include "shared/setup_package.h"
#include "platform/core/error.h"
#include "support/setup_fixture.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace setup;
using testsupport::packageBytes;

namespace {

// An image stand-in of 64 bytes, then the package.
constexpr qint64 kImage = 64;

// Prefixes the package with kImage bytes and passes the package's offset and the whole file's
// length. The positions returned are therefore offsets in the whole file.
PackageIndex read(const QByteArray& package)
{
    const QByteArray file = QByteArray(kImage, 'I') + package;
    return parsePackageIndex(QByteArrayView(file).sliced(kImage), kImage, file.size());
}

} // namespace

TEST(SetupPackage, GoldenBytes)
{
    // The layout is "INST" and a count byte, then per entry a 4-byte little-endian size, a name
    // length byte, four zero bytes and the name. After all entries come the contents in entry
    // order: 5 + 3*11 + 5 = 43 bytes.
    EXPECT_EQ(packageBytes({{"\\a.txt", ""}}),
              QByteArray("INST\x01" "\0\0\0\0" "\x06" "\0\0\0\0" "\\a.txt", 20));
    EXPECT_EQ(packageBytes({{"\\a", "xyz"}, {"\\b", ""}, {"\\c", "12"}}),
              QByteArray("INST\x03"
                         "\x03\0\0\0\x02\0\0\0\0\\a"
                         "\0\0\0\0\x02\0\0\0\0\\b"
                         "\x02\0\0\0\x02\0\0\0\0\\c"
                         "xyz12", 5 + 3 * 11 + 5));
    const QByteArray nivel = packageBytes({{"\\datos\\nivel1.map", QByteArray(300, 'm')}});
    // 300 is 0x012C, so its bytes are 2c 01 00 00, followed by name length 17 (0x11).
    EXPECT_EQ(nivel.mid(5, 9), QByteArray("\x2c\x01\0\0\x11\0\0\0\0", 9));
    EXPECT_EQ(nivel.mid(14, 17), "\\datos\\nivel1.map");
    EXPECT_EQ(packageBytes({}), QByteArray("INST\0", 5));
}

TEST(SetupPackage, ReadsEntriesAndContentPositions)
{
    const PackageIndex one = read(packageBytes({{"\\a.txt", ""}}));
    ASSERT_EQ(one.files.size(), 1u);
    EXPECT_EQ(one.files[0].Archivo.Tamanyo, 0);
    EXPECT_EQ(one.files[0].Archivo.Longitud, 6);
    EXPECT_EQ(one.files[0].Archivo.Nombre, "\\a.txt");
    // Contents start after the 5-byte head plus 9 + 6 bytes for the entry: 64 + 20.
    EXPECT_EQ(one.contentsStart, kImage + 20);

    // A 0-byte file in the middle takes no content bytes.
    const PackageIndex three = read(packageBytes({{"\\a", "xyz"}, {"\\b", ""}, {"\\c", "12"}}));
    ASSERT_EQ(three.files.size(), 3u);
    // The entries end at 5 + 33 = 38, so "\\a" starts at 64+38. "\\b" and "\\c" both start at
    // 64+41, since "\\b" is empty.
    EXPECT_EQ(three.contents, (std::vector<qint64>{kImage + 38, kImage + 41, kImage + 41}));
    EXPECT_EQ(three.totalSize, 5);

    const PackageIndex nivel = read(packageBytes({{"\\datos\\nivel1.map", "m"}}));
    EXPECT_EQ(nivel.files[0].Archivo.Longitud, 17);
    EXPECT_EQ(targetName(nivel.files[0].Archivo), "datos/nivel1.map");

    // The image alone is a package of 0 files; so is a head with count 0.
    const PackageIndex alone = read({});
    EXPECT_TRUE(alone.files.empty());
    EXPECT_EQ(alone.totalSize, 0);
    EXPECT_TRUE(read(QByteArray("INST\0", 5)).files.empty());

    // Sizes add up in 64 bits.
    const QByteArray big("INST\x02"
                         "\xff\xff\xff\x7f\x02\0\0\0\0\\a"
                         "\xff\xff\xff\x7f\x02\0\0\0\0\\b", 27);
    const QByteArray file = QByteArray(kImage, 'I') + big;
    // Claiming a file length of 64 + 27 + 2*2147483647 lets both sizes fit without real content.
    // Their sum, 4294967294, needs more than 32 bits.
    const PackageIndex sum = parsePackageIndex(QByteArrayView(file).sliced(kImage), kImage, kImage + 27 + 2 * 2147483647LL);
    EXPECT_EQ(sum.totalSize, 2 * 2147483647LL);

    // Through a device, as Tesmor reads its own file.
    QByteArray dev = QByteArray(kImage, 'I') + packageBytes({{"\\x\\y", "hello"}});
    QBuffer buffer(&dev);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const PackageIndex fromDevice = readPackageIndex(buffer, kImage);
    ASSERT_EQ(fromDevice.files.size(), 1u);
    // "hello" is the last 5 bytes of the buffer.
    EXPECT_EQ(fromDevice.contents[0], dev.size() - 5);
}

TEST(SetupPackage, EveryTruncatedPrefixIsRefused)
{
    const QByteArray file = QByteArray(kImage, 'I')
                            + packageBytes({{"\\a.txt", "abc"}, {"\\d\\e", ""}, {"\\f", "0123456789"}});
    // Only the prefix of exactly kImage bytes, with no package at all, is accepted. Every other
    // shorter prefix must throw.
    for (qsizetype n = 0; n < file.size(); ++n) {
        const QByteArrayView prefix = QByteArrayView(file).first(n);
        const QByteArrayView rest = n >= kImage ? prefix.sliced(kImage) : QByteArrayView();
        if (n == kImage) {
            EXPECT_TRUE(parsePackageIndex(rest, kImage, n).files.empty()) << "the image alone";
            continue;
        }
        EXPECT_THROW(parsePackageIndex(rest, kImage, n), platform::Error) << "prefix of " << n << " bytes";
    }
    EXPECT_EQ(parsePackageIndex(QByteArrayView(file).sliced(kImage), kImage, file.size()).files.size(), 3u);
}

TEST(SetupPackage, HostileNamesAndSizesAreRefused)
{
    // Each name must be refused by the name check, by makeEntry, and by the reader.
    const char* names[] = {
        "",            // nothing
        "\\",          // nothing after the backslash
        "a.txt",       // no leading backslash
        "\\..",        "\\.", "\\a\\..\\..\\b", "\\a\\.\\b",
        "\\a\\\\b",    // empty part
        "\\a\\",       // trailing backslash
        "\\\\a",       // empty first part
        "\\/etc/passwd", "\\a/../b",
    };
    for (const char* n : names) {
        const QByteArray name(n);
        EXPECT_TRUE(packageNameProblem(name).has_value()) << n;
        EXPECT_THROW(makeEntry(name, 0), platform::Error) << n;
        // The entry is built by hand (count 1, size 0, length, four zeros, name), so the reader's
        // own check is tested apart from makeEntry.
        QByteArray entry("INST\x01" "\0\0\0\0", 9);
        entry.append(static_cast<char>(name.size())).append(4, '\0').append(name);
        EXPECT_THROW(read(entry), platform::Error) << n;
    }
    const QByteArray withNul("\\a\0b", 4);
    EXPECT_TRUE(packageNameProblem(withNul).has_value());
    EXPECT_THROW(read(QByteArray("INST\x01\0\0\0\0\x04\0\0\0\0", 14) + withNul), platform::Error);
    EXPECT_FALSE(packageNameProblem("\\datos\\nivel1.map").has_value());
    // Dots only matter as a whole part: "a..b" and ".c" pass.
    EXPECT_FALSE(packageNameProblem("\\a..b\\.c").has_value());

    // A negative size, and a size that runs past the end of the file.
    EXPECT_THROW(read(QByteArray("INST\x01\0\0\0\x80\x02\0\0\0\0\\a", 16)), platform::Error);
    EXPECT_THROW(read(QByteArray("INST\x01\x05\0\0\0\x02\0\0\0\0\\a" "abcd", 20)), platform::Error);

    // The writer refuses what the format cannot hold.
    EXPECT_THROW(makeEntry("\\" + QByteArray(255, 'n'), 0), platform::Error);
    EXPECT_NO_THROW(makeEntry("\\" + QByteArray(254, 'n'), 0));
    EXPECT_THROW(makeEntry("\\big", 2147483648LL), platform::Error);
    EXPECT_THROW(makeEntry("\\neg", -1), platform::Error);
    // The count byte holds at most 255. The 255 accepted entries encode to 5 + 255*11 = 2810
    // bytes.
    std::vector<TInstalacion> many(256, makeEntry("\\f", 1));
    EXPECT_THROW(encodePackageIndex(many), platform::Error);
    many.pop_back();
    EXPECT_EQ(encodePackageIndex(many).size(), 5 + 255 * 11);
    TInstalacion wrong = makeEntry("\\abc", 1);
    wrong.Archivo.Longitud = 2;
    EXPECT_THROW(encodePackageIndex({wrong}), platform::Error);
}

TEST(SetupPackage, RelativePaths)
{
    // Relative paths use backslashes only. nativePath turns them into '/' and reads the bytes as
    // UTF-8.
    EXPECT_TRUE(relativePathProblem("juego/x").has_value());
    EXPECT_FALSE(relativePathProblem("bin\\juego").has_value());
    EXPECT_TRUE(relativePathProblem("").has_value());
    EXPECT_TRUE(relativePathProblem("\\abs").has_value());
    EXPECT_TRUE(relativePathProblem("a\\..").has_value());
    EXPECT_EQ(nativePath("bin\\juego"), "bin/juego");
    EXPECT_EQ(nativePath("ni\xc3\xb1o"), QString::fromUtf8("niño"));
}
