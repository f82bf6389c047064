// Extracting the maps of an FPG as MAP files and rewriting an FPG without some of its maps, byte
// for byte, plain and gzip-compressed sources alike; failures leave the files as they were.
#include "graphics/core/fpg_edit.h"
#include "graphics/core/fpg_listing.h"
#include "graphics/core/gz_file.h"
#include "platform/core/error.h"
#include "support/graphics_fixtures.h"
#include "support/gzip_checks.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using namespace testsupport;


// Little-endian encoders for the expected bytes: le16(0x0102) gives 02 01, and le32 puts its low
// half first.
QByteArray le16(std::uint16_t v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }
QByteArray le32(std::uint32_t v) { return le16(std::uint16_t(v & 0xFFFF)) + le16(std::uint16_t(v >> 16)); }

// The palette block as the palette reader leaves it: the FPG's colours, then zeros.
PaletteBlock readerPalette(const QByteArray& palette)
{
    // The block is zero-filled, then the first kPaletteColoursSize bytes are copied in. The source
    // must hold at least that many bytes.
    PaletteBlock b{};
    std::copy_n(palette.constData(), kPaletteColoursSize, b.begin());
    return b;
}

// Every map written whole, and kept.
bool whole(const MapExtraction& r)
{
    return r.failed.isEmpty() && r.writtenShort.isEmpty() && r.tooLarge.isEmpty() && r.replaced.isEmpty();
}

// The file names of paths.
QStringList namesOf(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

// Lists the file afresh, so deleteMaps gets the index and uncompressed size of the file as it is
// now. The DeleteFailure tests show that a pair which no longer matches makes it refuse.
bool deleteRows(const QString& path, std::vector<int> rows)
{
    const FpgListing l = listFpg(path);
    return deleteMaps(path, l.Indice, l.Tamano_Descomprimido, std::move(rows));
}

QStringList filesIn(const QString& folder)
{
    // Returns names only, sorted, with hidden files included, so a leftover temporary file would
    // show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every Extract test runs once per packing. src holds the FPGs written by put, and out receives
// the maps.
class Extract : public ::testing::TestWithParam<Packing> {
protected:
    QString put(const QByteArray& bytes, const QString& name = "m.fpg")
    {
        return writeGraphicsFile(src.path(), name, bytes, GetParam());
    }
    MapExtraction extract(const QString& path, const PaletteBlock& palette = {})
    {
        // The FPG is listed again on each call, so the index matches the file that put just wrote.
        return extractMaps(path, listFpg(path).Indice, out.path() + "/", palette);
    }
    TempDir src, out;
};

// A 16-bit map has 50 bytes before its pixels: 8 for the signature, 2 + 2 for the size, 4 for the
// code, 32 for the description and 2 zero bytes. Then come 10*10*2 = 200 pixel bytes, 250 in all.
TEST_P(Extract, SixteenBitMapIsHeaderCountAndPixels)
{
    const FpgMap nave{7, "nave", "nave.map", 10, 10, {}};
    const QString path = put(fpg(false, {nave}));
    EXPECT_TRUE(whole(extract(path)));
    EXPECT_EQ(filesIn(out.path()), QStringList{"nave.map"});
    const QByteArray expected = QByteArray("m16\x1A\x0D\x0A\x00\x00", 8) + le16(10) + le16(10) + le32(7)
                                + field("nave", 32) + QByteArray(2, '\0') + pattern16(10, 10);
    EXPECT_EQ(expected.size(), 250);
    EXPECT_EQ(gunzipFile(out.file("nave.map")), expected);
}

// The 8-bit form puts 768 palette bytes and the 576 zeros from readerPalette after the 48 header
// bytes. Then come 2 zero bytes and 100 pixel bytes: 48 + 1344 + 2 + 100 = 1494.
TEST_P(Extract, EightBitMapCarriesTheColoursAndAZeroTail)
{
    const FpgMap nave{7, "nave", "nave.map", 10, 10, {}};
    const QString path = put(fpg(true, {nave}));
    EXPECT_TRUE(whole(extract(path, readerPalette(testPalette()))));
    const QByteArray expected = QByteArray("map\x1A\x0D\x0A\x00\x00", 8) + le16(10) + le16(10) + le32(7)
                                + field("nave", 32) + testPalette().left(768) + QByteArray(576, '\0')
                                + QByteArray(2, '\0') + pattern8(10, 10);
    EXPECT_EQ(expected.size(), 1494);
    EXPECT_EQ(gunzipFile(out.file("nave.map")), expected);
}

// An FPG that ends after its last map and one followed by 64 zero bytes give the same three files.
// Offset 50 is where the pixels of a 16-bit map start.
TEST_P(Extract, OneFilePerListedMapWhateverEndedTheWalk)
{
    for (const QByteArray& bytes : {threeMapFpg(false), withTrailingZeros(threeMapFpg(false), 64)}) {
        TempDir folder;
        const QString path = put(bytes);
        EXPECT_TRUE(whole(extractMaps(path, listFpg(path).Indice, folder.path() + "/", {})));
        EXPECT_EQ(filesIn(folder.path()), (QStringList{"dos.map", "tres.map", "uno.map"}));
        EXPECT_EQ(gunzipFile(folder.file("dos.map")).mid(50), pattern16(3, 2));
    }
}

// The names pass through the filter. Heroe 2.0 becomes Heroe 2. and the file Heroe 2..map.
// ni\xF1o-1 and nio-1 both become nio1, and -0\xF1 becomes empty, giving .map. Map 4 overwrites
// map 2's file, so replaced names that file with code 2. Offset 12 holds the code.
TEST_P(Extract, FilteredNamesAndTheLaterOfTwoMapsOfOneName)
{
    const QString path = put(fpg(false, {FpgMap{1, "Heroe 2.0", "a", 1, 1, QByteArray("\x01\x00", 2)},
                                         FpgMap{2, "ni\xF1o-1", "b", 1, 1, QByteArray("\x02\x00", 2)},
                                         FpgMap{3, "-0\xF1", "c", 1, 1, QByteArray("\x03\x00", 2)},
                                         FpgMap{4, "nio-1", "d", 1, 1, QByteArray("\x04\x00", 2)}}));
    const MapExtraction r = extract(path);
    EXPECT_TRUE(r.failed.isEmpty() && r.writtenShort.isEmpty() && r.tooLarge.isEmpty());
    EXPECT_EQ(r.replaced, QStringList{out.file("nio1.map") + " (codigo 2)"});
    EXPECT_EQ(filesIn(out.path()), (QStringList{".map", "Heroe 2..map", "nio1.map"}));
    EXPECT_EQ(gunzipFile(out.file("nio1.map")).mid(12, 4), le32(4));
    EXPECT_EQ(gunzipFile(out.file(".map")).mid(12, 4), le32(3));
}

// One replacement case. The names in files, replaced and incomplete are relative to the folder of
// the run.
struct ReplaceCase {
    const char* name;
    std::vector<FpgMap> maps;
    int chop;                    // bytes cut from the FPG's end
    QStringList files;           // left in the folder
    QStringList replaced;        // named: file and code
    QStringList incomplete;      // named
    std::uint32_t lastCode;      // the code in the file of the last map
    QString link, linkTarget;    // a symbolic link in the folder before the run
};

TEST_P(Extract, EveryMapWhoseFileALaterMapReplacedIsNamed)
{
    const auto m = [](std::uint32_t code, const QByteArray& desc, std::uint32_t w = 1, std::uint32_t h = 1) {
        return FpgMap{code, desc, "f", w, h, {}};
    };
    // In a_short_later_map, cutting 150 bytes leaves 50 of the second map's 10*10*2 = 200 pixel
    // bytes, so the file that replaced code 1 is also written short. In
    // another_name_of_the_same_file, enlace.map links to destino.map, so writing enlace replaces
    // destino's contents and the first map is named as replaced.
    const ReplaceCase cases[] = {
        {"two_of_one_name", {m(1, "igual"), m(2, "igual")}, 0, {"igual.map"}, {"igual.map (codigo 1)"}, {}, 2, {}, {}},
        {"empty_empty_dash", {m(1, ""), m(2, ""), m(3, "-")}, 0, {".map"},
         {".map (codigo 1)", ".map (codigo 2)"}, {}, 3, {}, {}},
        {"three_names_two_alike", {m(5, "a"), m(6, "b"), m(7, "a-")}, 0, {"a.map", "b.map"}, {"a.map (codigo 5)"}, {}, 7, {}, {}},
        {"different_names", {m(1, "a"), m(2, "b")}, 0, {"a.map", "b.map"}, {}, {}, 2, {}, {}},
        {"a_short_later_map", {m(1, "igual", 2, 2), m(2, "igual", 10, 10)}, 150, {"igual.map"},
         {"igual.map (codigo 1)"}, {"igual.map"}, 2, {}, {}},
        {"another_name_of_the_same_file", {m(1, "destino"), m(2, "enlace")}, 0, {"destino.map", "enlace.map"},
         {"destino.map (codigo 1)"}, {}, 2, "enlace.map", "destino.map"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (!c.link.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTarget, folder.file(c.link)));
        }
        // Each case gets its own FPG name because the loop shares one source folder.
        const QString path = put(fpg(false, c.maps).chopped(c.chop), QString("%1.fpg").arg(c.name));
        const MapExtraction r = extractMaps(path, listFpg(path).Indice, folder.path() + "/", {});
        EXPECT_EQ(filesIn(folder.path()), c.files);
        QStringList replaced;
        for (const QString& line : c.replaced)
            replaced << folder.file(line);
        EXPECT_EQ(r.replaced, replaced);
        EXPECT_EQ(namesOf(r.writtenShort), c.incomplete);
        EXPECT_TRUE(r.failed.isEmpty());
        // The file of the last listed map must hold that map's code at offset 12, which shows that
        // the later map's bytes were the ones kept.
        const QString last = extractedMapFile(folder.path() + "/", listFpg(path).Indice.back());
        EXPECT_EQ(gunzipFile(last).mid(12, 4), le32(c.lastCode));
    }
}

struct LargeCase {
    const char* name;
    bool es8;
    FpgMap map;
    bool written;
};

TEST_P(Extract, AMapTooLargeForAMapHeaderIsNotWrittenAndNamed)
{
    // Declared only: the FPG holds one byte of the 4 GiB of pixels that 32768 x 65536 declares.
    const LargeCase cases[] = {
        {"declared_only_32768x65536", false, FpgMap{1, "grande", "g", 32768, 65536, QByteArray("x")}, false},
        {"whole_65536x1", true, FpgMap{1, "grande", "g", 65536, 1, {}}, false},
        {"whole_1x65536", false, FpgMap{1, "grande", "g", 1, 65536, {}}, false},
        {"empty_65536x0", true, FpgMap{1, "grande", "g", 65536, 0, {}}, false},
        {"widest_that_fits_65535x1", true, FpgMap{1, "grande", "g", 65535, 1, {}}, true},
    };
    // A MAP header stores width and height in 16 bits each. 65536 in either does not fit, even
    // with no pixels at all, while 65535 does.
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        // A file already at the target name shows that a map that is too large leaves that file as
        // it was.
        folder.write("grande.map", "old");
        // A small map placed before the large one checks that the rest of the list is still
        // written.
        const QString path = put(fpg(c.es8, {FpgMap{2, "antes", "a", 2, 1, {}}, c.map}), QString("%1.fpg").arg(c.name));
        const MapExtraction r = extractMaps(path, listFpg(path).Indice, folder.path() + "/", {});
        EXPECT_TRUE(r.failed.isEmpty());
        EXPECT_TRUE(r.replaced.isEmpty());
        EXPECT_TRUE(r.writtenShort.isEmpty());
        EXPECT_TRUE(QFileInfo(folder.file("antes.map")).isFile());
        if (c.written) {
            EXPECT_TRUE(r.tooLarge.isEmpty());
            // Offset 8 holds the 16-bit width, then the 16-bit height.
            EXPECT_EQ(gunzipFile(folder.file("grande.map")).mid(8, 4), le16(std::uint16_t(c.map.w)) + le16(std::uint16_t(c.map.h)));
        } else {
            EXPECT_EQ(r.tooLarge,
                      QStringList{folder.file("grande.map") + QString(" (%1 x %2)").arg(c.map.w).arg(c.map.h)});
            EXPECT_EQ(readFile(folder.file("grande.map")), "old");   // the old file is kept
        }
    }
}

TEST_P(Extract, PixelsAreClampedToTheDataThereAndTheShortMapsNamed)
{
    QByteArray bytes = fpg(false, {FpgMap{1, "uno", "u", 2, 2, {}}, FpgMap{2, "dos", "d", 10, 10, {}}});
    bytes.chop(150);   // 50 of the second map's 200 pixel bytes are left
    const QString path = put(bytes);
    const MapExtraction r = extract(path);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(r.writtenShort, QStringList{out.file("dos.map")});
    // The second map has 50 header bytes plus the 50 pixel bytes that remain. The first map, with
    // 2*2*2 = 8 pixel bytes, is whole.
    EXPECT_EQ(gunzipFile(out.file("dos.map")).size(), 50 + 50);
    EXPECT_EQ(gunzipFile(out.file("dos.map")).mid(50), pattern16(10, 10).left(50));
    EXPECT_EQ(gunzipFile(out.file("uno.map")).size(), 50 + 8);
}

TEST_P(Extract, EveryCutOfTheDataNamesTheMapsItShortens)
{
    // Three maps of 10x10, 3x2 and 7x5 (16-bit): cut anywhere in a map's pixels, that map is
    // incomplete and the maps before it are whole.
    const QByteArray bytes = threeMapFpg(false);
    struct Case {
        int keep;              // bytes of the FPG kept
        QStringList short_;    // maps written short
    };
    // The first header follows the 8-byte signature. Each header is 64 bytes and is followed by
    // the pixels: 10*10*2 = 200 bytes for the first map and 3*2*2 = 12 for the second.
    const qint64 dos = 8 + 64 + 200;          // the second header
    const qint64 tres = dos + 64 + 12;        // the third header
    // The cut points are: one pixel byte of the first map, all but its last byte, one byte short
    // of the second map, the third map's header with no pixels, one byte short of the end, and the
    // whole file.
    const Case cases[] = {
        {int(8 + 64 + 1), {"uno.map"}},
        {int(dos - 1), {"uno.map"}},
        {int(dos + 64 + 11), {"dos.map"}},
        {int(tres + 64), {"tres.map"}},
        {int(bytes.size() - 1), {"tres.map"}},
        {int(bytes.size()), {}},
    };
    for (const Case& c : cases) {
        TempDir folder;
        const QString path = put(bytes.left(c.keep), QStringLiteral("cut%1.fpg").arg(c.keep));
        const MapExtraction r = extractMaps(path, listFpg(path).Indice, folder.path() + "/", {});
        QStringList named;
        for (const QString& f : r.writtenShort)
            named << QFileInfo(f).fileName();
        EXPECT_EQ(named, c.short_) << c.keep;
        EXPECT_TRUE(r.failed.isEmpty()) << c.keep;
    }
}

TEST_P(Extract, AFileThatCannotBeWrittenIsReportedAndTheOthersAreWritten)
{
    const QString path = put(threeMapFpg(false));
    // A folder under dos.map's name makes only that create fail, and the walk goes on to the third
    // map.
    ASSERT_TRUE(QDir(out.path()).mkdir("dos.map"));   // a folder where a file should go
    const MapExtraction r = extract(path);
    EXPECT_EQ(r.failed, QStringList{"Cannot create file \"" + out.file("dos.map") + "\". Is a directory"});
    EXPECT_TRUE(r.writtenShort.isEmpty());
    EXPECT_TRUE(QFileInfo(out.file("dos.map")).isDir());
    EXPECT_TRUE(QFileInfo(out.file("uno.map")).isFile());
    EXPECT_TRUE(QFileInfo(out.file("tres.map")).isFile());
}

TEST_P(Extract, AFailedCreateCarriesTheSystemsReason)
{
    const QString path = put(threeMapFpg(false));
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> prepare;
        QString reason;
    };
    // A folder without write permission refuses every create. Folders at all three names give each
    // create the error for a directory.
    const Case cases[] = {
        {"read_only_folder", [](const QString& f) { QFile::setPermissions(f, QFile::ReadOwner | QFile::ExeOwner); },
         "Permission denied"},
        {"folder_in_place", [](const QString& f) { QDir(f).mkdir("uno.map"); QDir(f).mkdir("dos.map"); QDir(f).mkdir("tres.map"); },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        c.prepare(folder.path());
        const MapExtraction r = extractMaps(path, listFpg(path).Indice, folder.path() + "/", {});
        // Write permission is given back right after the call, so the folder is writable again for
        // the checks and for its removal.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QStringList expected;
        for (const char* name : {"uno.map", "dos.map", "tres.map"})
            expected << "Cannot create file \"" + folder.file(name) + "\". " + c.reason;
        EXPECT_EQ(r.failed, expected);
        // extractionMessages joins the failures with carriage returns into a single message.
        EXPECT_EQ(extractionMessages(r), QStringList{expected.join('\r')});
    }
}

TEST_P(Extract, AnEmptyListWritesNothing)
{
    const QString path = put(emptyFpg(true));
    EXPECT_TRUE(whole(extract(path)));
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Packings, Extract, ::testing::Values(Packing::Plain, Packing::Gzip),
                         [](const auto& info) { return std::string(packingName(info.param)); });

TEST(ExtractFailure, AnFpgThatCannotBeOpenedRaises)
{
    TempDir dir;
    // An FPG that cannot be opened raises an error instead of filling failed.
    EXPECT_THROW(extractMaps(dir.file("gone.fpg"), {}, dir.path() + "/", {}), platform::Error);
}

// kept lists, in order, the indices into threeMaps() of the maps that must remain. trailingZeros
// is the number of zero bytes appended after the last map.
struct DeleteCase {
    const char* name;
    bool es8;
    std::vector<int> rows;
    std::vector<int> kept;    // of threeMaps()
    int trailingZeros;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class Delete : public ::testing::TestWithParam<std::tuple<DeleteCase, Packing>> {};

TEST_P(Delete, LeavesEveryOtherMapByteForByte)
{
    const auto& [c, packing] = GetParam();
    TempDir dir;
    const QByteArray before = withTrailingZeros(threeMapFpg(c.es8), c.trailingZeros);
    const QString path = writeGraphicsFile(dir.path(), "MAPAS.FPG", before, packing);
    ASSERT_TRUE(deleteRows(path, c.rows));

    std::vector<FpgMap> kept;
    for (int i : c.kept)
        kept.push_back(threeMaps()[size_t(i)]);
    QByteArray expected = fpg(c.es8, kept);
    // The trailing zeros are expected only when row 2, the last map, stays.
    if (std::find(c.rows.begin(), c.rows.end(), 2) == c.rows.end())
        expected = withTrailingZeros(expected, c.trailingZeros);   // dropped only with the last map
    EXPECT_EQ(gunzipFile(path), expected);
    // The rewrite keeps the file's own name and leaves no temporary file beside it.
    EXPECT_EQ(filesIn(dir.path()), QStringList{"MAPAS.FPG"});   // its own name, no leftovers
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Delete,
    ::testing::Combine(
        ::testing::Values(DeleteCase{"middle16", false, {1}, {0, 2}, 0},
                          DeleteCase{"middle8", true, {1}, {0, 2}, 0},
                          DeleteCase{"first8_zero_header_kept", true, {0}, {1, 2}, 64},
                          DeleteCase{"last16_drops_what_follows", false, {2}, {0, 1}, 64},
                          DeleteCase{"last8", true, {2}, {0, 1}, 10},
                          DeleteCase{"first_and_last", false, {2, 0}, {1}, 64},
                          DeleteCase{"all8", true, {0, 1, 2}, {}, 0}),
        ::testing::Values(Packing::Plain, Packing::Gzip)),
    [](const auto& info) {
        // Each test name joins the case name and the packing name, giving one test per pair.
        return std::string(std::get<0>(info.param).name) + "_" + packingName(std::get<1>(info.param));
    });

TEST(DeleteMaps, TheOnlyMapLeavesTheMagicAndPalette)
{
    TempDir dir;
    for (bool es8 : {false, true}) {
        // FpgMap{} is one default map. Deleting it must give back exactly the bytes of an empty
        // FPG of the same depth, and a listing with no rows.
        const QString path = writeGraphicsFile(dir.path(), "uno.fpg", fpg(es8, {FpgMap{}}), Packing::Gzip);
        ASSERT_TRUE(deleteRows(path, {0}));
        EXPECT_EQ(gunzipFile(path), emptyFpg(es8));
        EXPECT_EQ(listFpg(path).rowCount(), 0);
    }
}

TEST(DeleteMaps, UsesTheListedBlockLengthNotTheSixteenBitSizes)
{
    // 65537 x 1 pixels: the low 16 bits of the width say 1.
    TempDir dir;
    // The first map's pixels take 65537*2 = 131074 bytes. Sizing the deleted block from the 16-bit
    // width would give 1*1*2 = 2 and leave the rest behind, so the result must equal an FPG
    // holding the second map alone.
    const std::vector<FpgMap> maps{FpgMap{1, "ancho", "a", 65537, 1, {}}, FpgMap{2, "dos", "d", 3, 2, {}}};
    const QString path = writeGraphicsFile(dir.path(), "a.fpg", fpg(false, maps), Packing::Plain);
    ASSERT_TRUE(deleteRows(path, {0}));
    EXPECT_EQ(gunzipFile(path), fpg(false, {maps[1]}));
}

TEST(DeleteMaps, NoRowLeavesTheFileUntouched)
{
    TempDir dir;
    const QString path = writeGraphicsFile(dir.path(), "t.fpg", threeMapFpg(false), Packing::Plain);
    EXPECT_TRUE(deleteRows(path, {}));
    // Indices outside the list, 3 and -1 for three maps, are ignored. A call with nothing to
    // delete still reports success.
    EXPECT_TRUE(deleteRows(path, {3, -1}));
    EXPECT_EQ(readFile(path), threeMapFpg(false));
}

TEST(DeleteMaps, KeepsThePermissions)
{
    TempDir dir;
    const QString path = writeGraphicsFile(dir.path(), "t.fpg", threeMapFpg(false), Packing::Plain);
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ASSERT_TRUE(deleteRows(path, {1}));
    // The user bits (0x0700) are masked off because Qt fills them with the current user's access
    // rather than a stored mode.
    const QFileDevice::Permissions mask(0x7077);   // owner, group, others
    EXPECT_EQ(QFileInfo(path).permissions() & mask, perms & mask);
}

// Every failure leaves the FPG byte-identical and no other file in its folder.
class DeleteFailure : public ::testing::TestWithParam<Packing> {
protected:
    // The listing is taken from the original file. The tests then rewrite the file, so that
    // listing no longer matches it.
    void SetUp() override
    {
        path = writeGraphicsFile(dir.path(), "t.fpg", threeMapFpg(true), GetParam());
        before = readFile(path);
        listing = listFpg(path);
    }
    void expectUntouched()
    {
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(filesIn(dir.path()), QStringList{"t.fpg"});
    }
    TempDir dir;
    QString path;
    QByteArray before;
    FpgListing listing;
};

TEST_P(DeleteFailure, AWriteThatFailsPartWay)
{
    // The file-size limit makes the temporary file's writes fail after its first bytes.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so setrlimit can raise it back to the saved value
    // afterwards. SIGXFSZ was ignored above, so the write past 100 bytes fails with an error
    // instead of ending the process.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = deleteMaps(path, listing.Indice, listing.Tamano_Descomprimido, {1});
    // Limit and handler are restored before the expectations, so the file reads below and later
    // tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    expectUntouched();
}

TEST_P(DeleteFailure, AHeaderThatIsNoLongerTheListedOne)
{
    std::vector<FpgMap> maps = threeMaps();
    // The sizes stay the same, so only the header's code differs from the listing.
    maps[1].code = 99;   // same sizes, another code
    writeGraphicsFile(dir.path(), "t.fpg", fpg(true, maps), GetParam());
    before = readFile(path);
    EXPECT_FALSE(deleteMaps(path, listing.Indice, listing.Tamano_Descomprimido, {1}));
    expectUntouched();
}

TEST_P(DeleteFailure, DataOfAnotherSize)
{
    for (int delta : {-1, 1}) {
        QByteArray other = threeMapFpg(true);
        // A file one byte shorter or longer than the listed uncompressed size makes deleteMaps
        // refuse.
        other = delta < 0 ? other.chopped(1) : other + '\0';
        writeGraphicsFile(dir.path(), "t.fpg", other, GetParam());
        before = readFile(path);
        EXPECT_FALSE(deleteMaps(path, listing.Indice, listing.Tamano_Descomprimido, {0})) << delta;
        expectUntouched();
    }
}

INSTANTIATE_TEST_SUITE_P(Packings, DeleteFailure, ::testing::Values(Packing::Plain, Packing::Gzip),
                         [](const auto& info) { return std::string(packingName(info.param)); });

TEST(PaletteSources, PalBlockAndShortSources)
{
    TempDir dir;
    for (Packing p : {Packing::Plain, Packing::Gzip}) {
        const QString pal = writeGraphicsFile(dir.path(), "a.pal", palFile(), p);
        // A PAL file read through readPalPalette gives a full kPaletteBlockSize block. A file one
        // byte short gives none.
        const auto block = readPalPalette(pal);
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block->data()), kPaletteBlockSize), testPalette());
        const QString shortPal = writeGraphicsFile(dir.path(), "b.pal", palFile().chopped(1), p);
        EXPECT_FALSE(readPalPalette(shortPal).has_value());

        const QString map = writeGraphicsFile(dir.path(), "a.map", map8(1, 1), p);
        EXPECT_TRUE(hasWholePalette(map, "map"));
        // This is 48 header bytes plus 767 palette bytes, one short of the 768 colours. The FPG
        // below is cut the same way, at 8 + 767.
        const QString shortMap = writeGraphicsFile(dir.path(), "b.map", map8(1, 1).left(48 + 767), p);
        EXPECT_FALSE(hasWholePalette(shortMap, "map"));
        const QString shortFpg = writeGraphicsFile(dir.path(), "b.fpg", emptyFpg(true).left(8 + 767), p);
        EXPECT_FALSE(hasWholePalette(shortFpg, "fpg"));
        EXPECT_TRUE(hasWholePalette(writeGraphicsFile(dir.path(), "a.fpg", emptyFpg(true), p), "fpg"));
    }
    // A missing file gives no palette rather than an error.
    EXPECT_FALSE(readPalPalette(dir.file("none.pal")).has_value());
    EXPECT_FALSE(hasWholePalette(dir.file("none.map"), "map"));
}

TEST(FileExtension, FromTheLastDotOfTheName)
{
    // The extension is taken from the last dot of the file name, not of a folder, with the dot
    // included and its case kept. A trailing dot gives just the dot.
    EXPECT_EQ(fileExtension("/a/b.PAL"), ".PAL");
    EXPECT_EQ(fileExtension("/a.d/paleta"), "");
    EXPECT_EQ(fileExtension("/a/x.tar.gz"), ".gz");
    EXPECT_EQ(fileExtension("Elige una paleta, map o fpg (necesario para escribir la paleta)"), "");
    EXPECT_EQ(fileExtension("x."), ".");
}

} // namespace
