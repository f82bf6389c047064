// Files far larger than memory should hold: extraction streams a 1 GiB map with resident memory
// growing by less than 64 MB, and listing a million maps costs a small constant per map.
#include "graphics/core/fpg_edit.h"
#include "graphics/core/fpg_listing.h"
#include "graphics/core/gz_file.h"
#include "support/graphics_fixtures.h"
#include "support/resident_memory.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace testsupport;

constexpr std::int64_t kMB = 1024 * 1024;

// Writes a gzip file of head followed by zeros bytes of zeros, streamed (fast level: the test's
// time goes into the code under test).
void writeGzipZeros(const QString& path, const QByteArray& head, qint64 zeros)
{
    gzFile f = gzopen(QFile::encodeName(path).constData(), "wb1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, head.constData(), unsigned(head.size())), head.size());
    const QByteArray block(1 << 20, '\0');
    for (qint64 left = zeros; left > 0; left -= block.size()) {
        const unsigned n = unsigned(std::min<qint64>(left, block.size()));
        ASSERT_EQ(gzwrite(f, block.constData(), n), int(n));
    }
    ASSERT_EQ(gzclose(f), Z_OK);
}

// Decompressed size of a gzip file, streamed.
qint64 inflatedSize(const QString& path)
{
    GzReader r(path);
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 n; (n = r.read(block.data(), block.size())) > 0;)
        total += n;
    return total;
}

TEST(LargeFpg, AOneGigabyteMapExtractsInBoundedMemory)
{
    TempDir dir;
    // A 16-bit FPG holding one 32768 x 16384 map: 1 GiB of pixels.
    const FpgMap big{5, "grande", "grande.map", 32768, 16384, QByteArray("x")};
    const QByteArray head = fpg(false, {big}).chopped(1);
    const qint64 pixels = qint64(32768) * 16384 * 2;
    const QString path = dir.file("grande.fpg");
    writeGzipZeros(path, head, pixels);
    const FpgListing l = listFpg(path);
    ASSERT_EQ(l.rowCount(), 1);

    if (!resetResidentPeak())
        GTEST_SKIP() << "the kernel does not reset the resident peak";
    const std::int64_t before = residentNow();
    const MapExtraction r = extractMaps(path, l.Indice, dir.path() + "/", {});
    const std::int64_t growth = residentPeak() - before;
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_TRUE(r.writtenShort.isEmpty());
    EXPECT_LT(growth, std::int64_t(64 * kMB * sanitizerMemoryFactor())) << growth / kMB << " MB";
    EXPECT_EQ(inflatedSize(dir.file("grande.map")), 48 + 2 + pixels);
}

TEST(LargeFpg, AMillionMapsListInASmallConstantPerMap)
{
    TempDir dir;
    // 1,000,000 empty maps (0 x 0, codes 1 up): 64 MB of headers, a small gzip file.
    constexpr int kMaps = 1000000;
    QByteArray data("f16\x1A\x0D\x0A\x00\x00", 8);
    data.reserve(8 + qint64(kMaps) * 64);
    for (int i = 0; i < kMaps; ++i)
        data += fpgHeader(FpgMap{std::uint32_t(i + 1), "m", "m.map", 0, 0, {}});
    const QString path = writeGraphicsFile(dir.path(), "millon.fpg", data, Packing::Gzip);
    data = QByteArray();

    if (!resetResidentPeak())
        GTEST_SKIP() << "the kernel does not reset the resident peak";
    const std::int64_t before = residentNow();
    const FpgListing l = listFpg(path);
    const std::int64_t growth = residentPeak() - before;
    ASSERT_EQ(l.rowCount(), kMaps);
    EXPECT_EQ(l.Indice.back().Cabecera.Codigo, std::uint32_t(kMaps));
    // Index entry and header: well under 400 bytes a map, the inflating included.
    EXPECT_LT(growth, std::int64_t(400 * kMaps * sanitizerMemoryFactor())) << growth / kMB << " MB";
}

} // namespace
