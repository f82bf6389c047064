// Listing FPG files: the walk, its end cases and the panels' texts, plain and gzip alike.
#include "graphics/core/fpg_listing.h"
#include "platform/core/error.h"
#include "support/graphics_fixtures.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// One row of the listing table: the plain bytes written, whether they should list at all, the
// expected depth, the Posicion of each Indice entry in order, and the expected row count, which
// can be smaller than the number of positions because the entry that ends the walk is indexed
// without being a row.
struct ListCase {
    const char* name;
    QByteArray bytes;
    bool valid;
    bool es8;
    std::vector<qint64> positions;   // Posicion of every Indice entry
    int rows;
};

// 8-bit files put their first entry at 1352, after the 8-byte magic and the 1344-byte palette
// block, and 16-bit files at 8; trailing zeros add one more position (272, 1685) but no row, and
// even 10 zeros, fewer than a header, still do.
std::vector<ListCase> listCases()
{
    // A code of 0xFFFFFFFF, a description with leading spaces and NUL padding and a file name
    // wrapped in a space and a tab, for the case that checks codes at or above 2^31 still list.
    std::vector<FpgMap> big{FpgMap{0xFFFFFFFFu, QByteArray("  Hero") + QByteArray(26, '\0'), " h.map\t", 2, 1, {}}};
    QByteArray anyAfterFpg = threeMapFpg(true);
    // Bytes 3 to 7 of the magic become 'Z' and the case still expects a valid 8-bit listing, so
    // only the first three bytes decide.
    for (int i = 3; i < 8; ++i)
        anyAfterFpg[i] = 'Z';
    QByteArray capitals = threeMapFpg(false);
    // A capital first letter must make the file invalid.
    capitals[0] = 'F';
    return {
        {"empty16", emptyFpg(false), true, false, {}, 0},
        {"empty8", emptyFpg(true), true, true, {1352}, 0},
        {"one16", fpg(false, {FpgMap{}}), true, false, {8}, 1},
        {"one16_zeros", withTrailingZeros(fpg(false, {FpgMap{}}), 64), true, false, {8, 272}, 1},
        {"three16", threeMapFpg(false), true, false, {8, 272, 348}, 3},
        {"three8", threeMapFpg(true), true, true, {1352, 1516, 1586}, 3},
        {"three8_zeros", withTrailingZeros(threeMapFpg(true), 64), true, true, {1352, 1516, 1586, 1685}, 3},
        {"three8_few_zeros", withTrailingZeros(threeMapFpg(true), 10), true, true, {1352, 1516, 1586, 1685}, 3},
        {"code_above_2_31", fpg(false, big), true, false, {8}, 1},
        {"magic_rest_ignored", anyAfterFpg, true, true, {1352, 1516, 1586}, 3},
        {"capital_F16", capitals, false, false, {}, 0},
        {"map_file", map8(2, 2), false, false, {}, 0},
        {"two_bytes", QByteArray("fp"), false, false, {}, 0},
        {"nothing", QByteArray(), false, false, {}, 0},
        {"wrap16", wrapAroundFpg(false), true, false, {8, 104}, 2},
        {"wrap8", wrapAroundFpg(true), true, true, {1352, 1432}, 2},
    };
}

// Each test in the suite runs once per packing, plain and gzip, each in its own temporary
// directory.
class FpgList : public ::testing::TestWithParam<Packing> {
protected:
    TempDir dir;
};

TEST_P(FpgList, EveryCase)
{
    for (const ListCase& c : listCases()) {
        const QString path = writeGraphicsFile(dir.path(), QString("%1.fpg").arg(c.name), c.bytes, GetParam());
        const FpgListing l = listFpg(path);
        EXPECT_EQ(l.valid, c.valid) << c.name;
        // Tamano_Archivo is the size on disk, so the compressed size for gzip, while
        // Tamano_Descomprimido is always the plain byte count of the case.
        EXPECT_EQ(l.Tamano_Archivo, QFileInfo(path).size()) << c.name;
        EXPECT_EQ(l.Tamano_Descomprimido, c.bytes.size()) << c.name;
        if (!c.valid)
            continue;
        EXPECT_EQ(l.Es_8_Bits, c.es8) << c.name;
        std::vector<qint64> positions;
        for (const TInfo_Map& e : l.Indice)
            positions.push_back(e.Posicion);
        EXPECT_EQ(positions, c.positions) << c.name;
        // Cabeceras holds one header per Indice entry, the walk's end entry included, so rowCount
        // rather than either size gives the rows.
        EXPECT_EQ(l.Cabeceras.size(), l.Indice.size()) << c.name;
        EXPECT_EQ(l.rowCount(), c.rows) << c.name;
    }
}

TEST_P(FpgList, EntriesCarryTheMapHeaderOfTheirDepth)
{
    for (bool es8 : {true, false}) {
        const QString path = writeGraphicsFile(dir.path(), "t.fpg", threeMapFpg(es8), GetParam());
        const FpgListing l = listFpg(path);
        ASSERT_EQ(l.Indice.size(), 3u);
        const std::vector<FpgMap> maps = threeMaps();
        for (std::size_t i = 0; i < 3; ++i) {
            const TInfo_Map& e = l.Indice[i];
            // Each entry's signature and Es8Bits follow the file's depth, and Tamano is width
            // times height times one or two bytes a pixel.
            EXPECT_EQ(e.Cabecera.Firma, es8 ? kFirmaMap : kFirmaMap16);
            EXPECT_EQ(e.Es8Bits, es8 ? 1 : 0);
            EXPECT_EQ(e.Cabecera.Ancho, maps[i].w);
            EXPECT_EQ(e.Cabecera.Alto, maps[i].h);
            EXPECT_EQ(e.Cabecera.Codigo, maps[i].code);
            EXPECT_EQ(QByteArray(e.Cabecera.Descripcion.data(), 32), field(maps[i].desc, 32));
            EXPECT_EQ(e.Tamano, qint64(maps[i].w * maps[i].h * (es8 ? 1 : 2)));
        }
        // Row columns are description, file name, code, width and height.
        EXPECT_EQ(listRow(l.Cabeceras[1]), QStringList({"dos", "dos.map", "2", "3", "2"}));
    }
}

TEST_P(FpgList, RowsShowUnsignedCodesAndTrimmedTexts)
{
    // Code 0xFFFFFFFF and width 0x80000000 would be negative as signed 32-bit numbers; the row
    // must print them unsigned and trim the spaces, tab and NUL padding.
    std::vector<FpgMap> maps{FpgMap{0xFFFFFFFFu, QByteArray("  Hero") + QByteArray(26, '\0'), " h.map\t", 0x80000000u, 1, "xxxxxxxxxxxxxxxx"}};
    const FpgListing l = listFpg(writeGraphicsFile(dir.path(), "r.fpg", fpg(false, maps), GetParam()));
    ASSERT_EQ(l.rowCount(), 1);
    EXPECT_EQ(listRow(l.Cabeceras[0]), QStringList({"Hero", "h.map", "4294967295", "2147483648", "1"}));
    // Width 2^31 x 1 x 2 bytes lie beyond the data: the walk ends after the row.
    EXPECT_EQ(l.Indice.size(), 1u);
    // 2^31 times 1 times 2 bytes is 2^32, which only 64-bit arithmetic holds.
    EXPECT_EQ(l.Indice[0].Tamano, qint64(1) << 32);
}

TEST_P(FpgList, PanelTexts)
{
    const QString path = writeGraphicsFile(dir.path(), "p.fpg", fpg(false, {FpgMap{}}), GetParam());
    // 272 is the plain size of a 16-bit FPG with one default map; gzip panels show the size on
    // disk and the decompressed size instead of "Sin comprimir".
    const FpgPanelTexts t = panelTexts(path, listFpg(path));
    EXPECT_EQ(t.archivo, " " + path);
    if (GetParam() == Packing::Plain) {
        EXPECT_EQ(t.comp, " Sin comprimir");
        EXPECT_EQ(t.desc, QString::fromUtf8(" Tamaño: 272 b"));
    } else {
        EXPECT_EQ(t.comp, QString::fromUtf8(" Tamaño comprimido: %1 b").arg(QFileInfo(path).size()));
        EXPECT_EQ(t.desc, QString::fromUtf8(" Tamaño descomprimido: 272 b"));
    }
    EXPECT_EQ(t.modo, " Modo: 16 bits");
    EXPECT_EQ(t.total, " Maps totales: 1");

    const QString empty = writeGraphicsFile(dir.path(), "e.fpg", emptyFpg(true), GetParam());
    const FpgPanelTexts e = panelTexts(empty, listFpg(empty));
    EXPECT_EQ(e.modo, " Modo: 8 bits");
    EXPECT_EQ(e.total, " fpg vacio");
}

// A prefix lists as valid exactly when it holds at least the three deciding magic bytes; every
// entry with a nonzero code must lie whole in the prefix and equal the full file's entry.
TEST_P(FpgList, EveryTruncatedPrefixOfThreeMapsLists)
{
    for (bool es8 : {true, false}) {
        const QByteArray whole = threeMapFpg(es8);
        const FpgListing full = listFpg(writeGraphicsFile(dir.path(), "w.fpg", whole, Packing::Plain));
        for (const QByteArray& prefix : truncatedPrefixes(whole)) {
            const FpgListing l = listFpg(writeGraphicsFile(dir.path(), "t.fpg", prefix, GetParam()));
            const auto n = prefix.size();
            ASSERT_EQ(l.valid, n >= 3) << n;
            EXPECT_LE(l.rowCount(), 3) << n;
            // Rows are the whole file's rows for every header the prefix holds whole.
            for (std::size_t i = 0; i < l.Indice.size(); ++i) {
                const TInfo_Map& e = l.Indice[i];
                if (e.Cabecera.Codigo != 0) {
                    EXPECT_LE(e.Posicion + 64, n) << n;
                    EXPECT_EQ(e, full.Indice[i]) << n;
                } else {
                    // Only the last entry ends the walk; it lies inside the data, except the first
                    // header of an 8-bit file shorter than its palette.
                    EXPECT_EQ(i + 1, l.Indice.size()) << n;
                    // The first entry is excepted because an 8-bit file's first header sits at
                    // 1352, past the end of a prefix shorter than its palette.
                    if (i > 0) {
                        EXPECT_LT(e.Posicion, n) << n;
                    }
                }
            }
        }
    }
}

// Tamano_Archivo is left out since the compressed size differs from the plain one.
TEST_P(FpgList, PlainAndGzipListAlike)
{
    for (const ListCase& c : listCases()) {
        const FpgListing a = listFpg(writeGraphicsFile(dir.path(), "a.fpg", c.bytes, Packing::Plain));
        const FpgListing b = listFpg(writeGraphicsFile(dir.path(), "b.fpg", c.bytes, GetParam()));
        EXPECT_EQ(a.valid, b.valid) << c.name;
        EXPECT_EQ(a.Tamano_Descomprimido, b.Tamano_Descomprimido) << c.name;
        EXPECT_EQ(a.Indice, b.Indice) << c.name;
        EXPECT_EQ(a.Cabeceras, b.Cabeceras) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Packings, FpgList, ::testing::Values(Packing::Plain, Packing::Gzip),
                         [](const auto& info) { return std::string(packingName(info.param)); });

// A missing file throws, while a gzip file with one byte flipped mid-stream and one flipped in the
// trailer's check lists as not valid instead of throwing.
TEST(FpgListErrors, MissingFileRaisesDamagedGzipIsNoFpg)
{
    TempDir dir;
    EXPECT_THROW(listFpg(dir.file("none.fpg")), platform::Error);
    QByteArray gz = gzipped(threeMapFpg(true));
    gz[gz.size() / 2] = char(gz[gz.size() / 2] ^ 0x55);
    gz[gz.size() - 6] = char(gz[gz.size() - 6] ^ 0x55);
    EXPECT_FALSE(listFpg(dir.write("bad.fpg", gz)).valid);
}

} // namespace
