// The FPG utility driven as a user does: double-clicks in its tree, its menu.
#include "platform/ui/window_frame.h"
#include "support/caption_fit.h"
#include "support/graphics_windows.h"
#include "support/resident_memory.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeView>

namespace {

using namespace testsupport;

// Reads the five shown column texts of one listing row, in column order, so a row can be compared
// with a QStringList in one expectation; a row the model lacks yields empty strings.
QStringList rowTexts(int row)
{
    QStringList out;
    const QAbstractItemModel* m = FUtil_Fpg->Info->model();
    for (int c = 0; c < 5; ++c)
        out << m->index(row, c).data().toString();
    return out;
}

// The five status panel captions from left to right: file, compressed size, mode, uncompressed
// size and total. Every panel check in this file compares against this order.
QStringList panels()
{
    return {FUtil_Fpg->Panel_Archivo->text(), FUtil_Fpg->Panel_Comp->text(), FUtil_Fpg->Panel_Modo->text(),
            FUtil_Fpg->Panel_Desc->text(), FUtil_Fpg->Panel_Total->text()};
}

// Enabled flags of the six non-separator entries of the .FPG menu. The defaulted == lets EXPECT_EQ
// compare a whole state at once.
struct ItemStates {
    bool nuevo, anadir, borrar, paleta, extraer, cerrar;
    bool operator==(const ItemStates&) const = default;
};

// Lets gtest print a state on failure as six 0/1 digits in field order, e.g. "100001" for the
// start state.
std::ostream& operator<<(std::ostream& os, const ItemStates& s)
{
    return os << s.nuevo << s.anadir << s.borrar << s.paleta << s.extraer << s.cerrar;
}

// Takes the actions at indices 0, 2, 3, 4, 5 and 7, which skips the separators at 1 and 6 that
// WindowMenuPanelsAndColumns pins. If the menu gains or loses an entry, these indices must move
// with it.
ItemStates items()
{
    const QList<QAction*> a = FUtil_Fpg->Nuevofpg1->actions();
    return {a[0]->isEnabled(), a[2]->isEnabled(), a[3]->isEnabled(), a[4]->isEnabled(), a[5]->isEnabled(), a[7]->isEnabled()};
}

// An empty fixture, so these tests run under their own suite name with GraphicsWindowsTest's setup
// and teardown.
class FpgUtility : public GraphicsWindowsTest {};

TEST_F(FpgUtility, WindowMenuPanelsAndColumns)
{
    TFUtil_Fpg* w = FUtil_Fpg;
    // The title is compared with its trailing spaces, as are the menu captions below.
    EXPECT_EQ(w->windowTitle(), "Utility for FPG files        ");
    EXPECT_EQ(w->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(w->Nuevofpg1->title(), ".FPG");
    QStringList captions;
    // Separators are recorded as "-", so the list pins both the captions and the separator
    // positions that items() depends on.
    for (QAction* a : w->Nuevofpg1->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, QStringList({"New fpg  ", "-", "Add map   ", "Delete selected Map    ", "Extr. Palette.",
                                     "Extract selected map(s)       ", "-", "Close Window  "}));
    // With nothing listed, only New fpg and Close Window are enabled.
    EXPECT_EQ(items(), (ItemStates{true, false, false, false, false, true}));
    EXPECT_EQ(panels(), QStringList({" File   ", " Compressed size  ", " Modo", " Uncompressed size   ", " Total Maps  "}));
    EXPECT_TRUE(w->Panel_Archivo->font().bold());
    QStringList headers;
    for (int c = 0; c < w->Info->model()->columnCount(); ++c)
        headers << w->Info->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name  ", "file name", "id", "wide ", "stop"}));
    EXPECT_EQ(w->Info->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(w->Info->selectionBehavior(), QAbstractItemView::SelectRows);
    ASSERT_EQ(w->PopupMenu1->actions().size(), 1);
    EXPECT_EQ(w->PopupMenu1->actions()[0]->text(), "Explore fpg ");
    // Any entries captionsThatDoNotFit returns are printed one per line when the check fails.
    const QStringList bad = captionsThatDoNotFit(w);
    EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
}

TEST_F(FpgUtility, ListsThreeMapsPlainAndGzip)
{
    // The same three-map file is tried plain and gzipped. The listing and most panels must match,
    // and only the size panels differ.
    for (Packing p : {Packing::Plain, Packing::Gzip}) {
        SCOPED_TRACE(packingName(p));
        // threeMapFpg(true) is the 8-bit variant, so Es_8_Bits is expected to be set below.
        const QString path = file(QString("tres_%1.fpg").arg(packingName(p)), threeMapFpg(true), p);
        doubleClickInTree(FUtil_Fpg->Ficheros, path);
        EXPECT_TRUE(prompts.shown.empty());
        ASSERT_EQ(FUtil_Fpg->Info->model()->rowCount(), 3);
        // The numbers sit under the "id", "wide " and "stop" headers; e.g. map two lists 3 under
        // "wide " and 2 under "stop".
        EXPECT_EQ(rowTexts(0), QStringList({"uno", "uno.map", "1", "10", "10"}));
        EXPECT_EQ(rowTexts(1), QStringList({"dos", "dos.map", "2", "3", "2"}));
        EXPECT_EQ(rowTexts(2), QStringList({"tres", "tres.map", "3", "7", "5"}));
        // The size on disk is read back after writing, so the gzip case checks whatever size
        // compression produced instead of a fixed figure.
        const qint64 disk = QFileInfo(path).size();
        // A plain file shows "Sin comprimir" in the compressed slot and a plain "Tamaño". A gzip
        // file shows the on-disk size and then the 1685 bytes it unpacks to.
        const QStringList expected = p == Packing::Plain
            ? QStringList({" " + path, " Sin comprimir", " Modo: 8 bits", QString::fromUtf8(" Tamaño: 1685 b"), " Maps totales: 3"})
            : QStringList({" " + path, QString::fromUtf8(" Tamaño comprimido: %1 b").arg(disk), " Modo: 8 bits",
                           QString::fromUtf8(" Tamaño descomprimido: 1685 b"), " Maps totales: 3"});
        EXPECT_EQ(panels(), expected);
        // The state fields must agree with what the panels show: the same path, on-disk size, 1685
        // unpacked bytes and 8-bit mode.
        EXPECT_EQ(FUtil_Fpg->Estado.Archivo_Actual, path);
        EXPECT_EQ(FUtil_Fpg->Estado.Tamano_Archivo, disk);
        EXPECT_EQ(FUtil_Fpg->Estado.Tamano_Descomprimido, 1685);
        EXPECT_TRUE(FUtil_Fpg->Estado.Es_8_Bits);
        EXPECT_EQ(FUtil_Fpg->Indice.size(), 3u);
        EXPECT_TRUE(FUtil_Fpg->Listado_Valido);
        EXPECT_EQ(FUtil_Fpg->listedFile(), path);
        const QStringList bad = captionsThatDoNotFit(FUtil_Fpg);
        EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
    }
    // Taken after the loop, so the screenshot shows the gzip listing.
    saveScreenshot(FUtil_Fpg, "fpg_utility_three_maps");
}

TEST_F(FpgUtility, ColumnsHoldTheirWidestValues)
{
    // Code, width and height at 2^32 - 1: each shows whole at the font's metrics.
    const FpgMap widest{0xFFFFFFFFu, "mayor", "mayor.map", 0xFFFFFFFFu, 0xFFFFFFFFu, QByteArray("xx")};
    // One map with code, width and height all at 2^32 - 1, in a 16-bit file.
    doubleClickInTree(FUtil_Fpg->Ficheros, file("mayor.fpg", fpg(false, {widest})));
    ASSERT_EQ(FUtil_Fpg->Info->model()->rowCount(), 1);
    // All three values print as unsigned decimal, with no sign and no wrap to a negative number.
    EXPECT_EQ(rowTexts(0), QStringList({"mayor", "mayor.map", "4294967295", "4294967295", "4294967295"}));
    const QStringList bad = captionsThatDoNotFit(FUtil_Fpg);
    EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
    saveScreenshot(FUtil_Fpg, "fpg_utility_widest_values");
}

TEST_F(FpgUtility, AMillionMapsListWithinTheMemoryOfTheIndex)
{
    // 1,000,000 empty maps in a small gzip file; the window lists them all and draws the rows it
    // shows, with the program's resident memory under 400 MB.
    constexpr int kMaps = 1000000;
    // Raw bytes are built directly: an 8-byte magic, then one header per map. Width and height are
    // 0 with no pixel data, so each map adds only its header.
    QByteArray data("f16\x1A\x0D\x0A\x00\x00", 8);
    // Reserves up to 64 bytes per header up front, so a million appends do not keep reallocating.
    data.reserve(8 + qint64(kMaps) * 64);
    for (int i = 0; i < kMaps; ++i)
        data += fpgHeader(FpgMap{std::uint32_t(i + 1), "m", "m.map", 0, 0, {}});
    const QString path = file("millon.fpg", data, Packing::Gzip);
    // Frees the test's own copy before the measurement, so it does not count toward the resident
    // peak.
    data = QByteArray();
    // The window is shown and its events are settled before the peak is reset, so the window's own
    // setup is not in the figure.
    FUtil_Fpg->show();
    QApplication::processEvents();
    if (!resetResidentPeak())
        GTEST_SKIP() << "the kernel does not reset the resident peak";
    doubleClickInTree(FUtil_Fpg->Ficheros, path);
    // Scrolling to the bottom makes the last rows draw too, so the peak covers painting as well as
    // listing.
    FUtil_Fpg->Info->scrollToBottom();
    QApplication::processEvents();
    // The peak is read before the checks below, which fetch model data of their own.
    const std::int64_t peak = residentPeak();
    ASSERT_EQ(FUtil_Fpg->Info->model()->rowCount(), kMaps);
    // Codes run from 1 to 1,000,000, so the last row carries 1000000.
    EXPECT_EQ(rowTexts(kMaps - 1), QStringList({"m", "m.map", "1000000", "0", "0"}));
    EXPECT_EQ(FUtil_Fpg->Panel_Total->text(), " Maps totales: 1000000");
    // The 400 MB limit is scaled by sanitizerMemoryFactor; on failure the peak is printed in MB.
    EXPECT_LT(peak, std::int64_t(400.0 * 1024 * 1024 * sanitizerMemoryFactor())) << peak / (1024 * 1024) << " MB";
}

TEST_F(FpgUtility, ListingCasesOfTheWindow)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int rows;
        // Size of Indice, which can exceed the listed rows: the empty 8-bit file lists 0 rows with
        // 1 entry, and "ceros.fpg" lists 1 row with 2 entries.
        std::size_t entries;
        QString modo, total;
        QStringList firstRow;
    };
    // The code is 2^32 - 1. The name is padded with two leading spaces and 26 NULs, and the file
    // name has a leading space and a trailing tab. The expected row shows "Hero" and "h.map"
    // trimmed.
    std::vector<FpgMap> odd{FpgMap{0xFFFFFFFFu, QByteArray("  Hero") + QByteArray(26, '\0'), " h.map\t", 2, 1, {}}};
    const Case cases[] = {
        {"vacio16.fpg", emptyFpg(false), 0, 0, " Modo: 16 bits", " fpg vacio", {}},
        {"vacio8.fpg", emptyFpg(true), 0, 1, " Modo: 8 bits", " fpg vacio", {}},
        {"ceros.fpg", withTrailingZeros(fpg(false, {FpgMap{}}), 64), 1, 2, " Modo: 16 bits", " Maps totales: 1",
         {"mapa", "mapa.map", "1", "10", "10"}},
        {"MAPAS.FPG", fpg(false, odd), 1, 1, " Modo: 16 bits", " Maps totales: 1", {"Hero", "h.map", "4294967295", "2", "1"}},
        {"vuelta.fpg", wrapAroundFpg(false), 2, 2, " Modo: 16 bits", " Maps totales: 2", {"uno", "uno.map", "1", "4", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doubleClickInTree(FUtil_Fpg->Ficheros, file(c.name, c.bytes, Packing::Gzip));
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(FUtil_Fpg->Info->model()->rowCount(), c.rows);
        EXPECT_EQ(FUtil_Fpg->Indice.size(), c.entries);
        EXPECT_EQ(FUtil_Fpg->Panel_Modo->text(), c.modo);
        EXPECT_EQ(FUtil_Fpg->Panel_Total->text(), c.total);
        // The first row is compared only when rows exist.
        if (c.rows > 0) {
            EXPECT_EQ(rowTexts(0), c.firstRow);
        }
    }
}

TEST_F(FpgUtility, MenuStatesShowWhatAClickDoes)
{
    // Steps one after the other: the map commands are enabled only while a listing is valid, and
    // "Extr. Palette." only for an 8-bit one.
    QDir(dir.path()).mkdir("sub");
    // A copy of the 8-bit file whose first byte is changed to 'F', so its magic no longer matches.
    QByteArray capitals = threeMapFpg(true);
    capitals[0] = 'F';
    struct Step {
        const char* what;
        QString path;
        ItemStates states;
        bool prompt;   // the listing fails with its error box
    };
    // The order matters. A folder leaves the current listing alone, a failed listing clears the
    // map commands, and the next folder keeps them cleared. An empty 8-bit file still enables
    // everything.
    const Step steps[] = {
        {"a folder first", dir.file("sub"), {true, false, false, false, false, true}, false},
        {"a 16-bit FPG", file("d16.fpg", threeMapFpg(false)), {true, true, true, false, true, true}, false},
        {"a folder keeps the listing", dir.file("sub"), {true, true, true, false, true, true}, false},
        {"an 8-bit FPG", file("d8.fpg", threeMapFpg(true)), {true, true, true, true, true, true}, false},
        {"a wrong magic", file("mal.fpg", capitals), {true, false, false, false, false, true}, true},
        {"a folder after the failure", dir.file("sub"), {true, false, false, false, false, true}, false},
        {"an empty 8-bit FPG", file("vacio.fpg", emptyFpg(true)), {true, true, true, true, true, true}, false},
        {"a file too short for a magic", file("corto.fpg", QByteArray("f1")), {true, false, false, false, false, true}, true},
    };
    for (const Step& s : steps) {
        // Queues the answer for the modal error box before the click that raises it.
        if (s.prompt)
            prompts.answer(platform::ButtonOk);
        doubleClickInTree(FUtil_Fpg->Ficheros, s.path);
        EXPECT_EQ(prompts.shown.size(), s.prompt ? 1u : 0u) << s.what;
        // Cleared on every step, so each step counts only its own boxes.
        prompts.shown.clear();
        EXPECT_EQ(items(), s.states) << s.what;
        // A disabled command shows no menu entry that would act.
        for (QAction* a : {FUtil_Fpg->Aadirmap1, FUtil_Fpg->Borrarmap1, FUtil_Fpg->Extraermaps1})
            EXPECT_EQ(a->isEnabled(), FUtil_Fpg->Listado_Valido) << s.what;
    }
}

TEST_F(FpgUtility, NotAnFpgKeepsThePanelsAndEmptiesTheList)
{
    // A valid 16-bit listing is made first, so the panels hold values that the failures must leave
    // alone.
    const QString good = file("bueno.fpg", threeMapFpg(false));
    doubleClickInTree(FUtil_Fpg->Ficheros, good);
    const QStringList before = panels();
    QByteArray capitals = threeMapFpg(true);
    // With 'F', 'P' and 'G' the first three bytes are capitals; the rest of the file is a valid
    // 8-bit FPG.
    capitals[0] = 'F';
    capitals[1] = 'P';
    capitals[2] = 'G';
    // Three refusals, all gzipped: a magic in capitals, a MAP file, and two bytes too short to
    // hold a magic.
    for (const auto& [name, bytes] : {std::pair{"mayus.fpg", capitals}, std::pair{"mapa.fpg", map8(2, 2)},
                                      std::pair{"corto.fpg", QByteArray("fp")}}) {
        prompts.answer(platform::ButtonOk);
        const QString path = file(name, bytes, Packing::Gzip);
        doubleClickInTree(FUtil_Fpg->Ficheros, path);
        ASSERT_EQ(prompts.shown.size(), 1u) << name;
        EXPECT_EQ(prompts.shown[0].text, "El archivo seleccionado no es un archivo fpg valido");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        prompts.shown.clear();
        // The panels still describe the earlier good file, while the list, index and 8-bit flag
        // are cleared.
        EXPECT_EQ(panels(), before) << name;
        EXPECT_EQ(FUtil_Fpg->Info->model()->rowCount(), 0) << name;
        EXPECT_TRUE(FUtil_Fpg->Indice.empty()) << name;
        EXPECT_FALSE(FUtil_Fpg->Listado_Valido) << name;
        EXPECT_FALSE(FUtil_Fpg->Estado.Es_8_Bits) << name;
        EXPECT_FALSE(FUtil_Fpg->Extraerpaleta1->isEnabled()) << name;
        // The refused path still becomes the current file.
        EXPECT_EQ(FUtil_Fpg->Estado.Archivo_Actual, path) << name;
    }
}

TEST_F(FpgUtility, UnreadableFileShowsCorruptAndNotValidAndCreatesNothing)
{
    const QString path = file("ido.fpg", threeMapFpg(true));
    // The tree shows the file; it is gone by the time it is double-clicked.
    FUtil_Fpg->show();
    // The tree fills in asynchronously, so the wait gives the row time to appear before its
    // rectangle is taken.
    FUtil_Fpg->Ficheros->setPath(path);
    QTest::qWait(200);
    const QModelIndex i = FUtil_Fpg->Ficheros->Model->index(path);
    FUtil_Fpg->Ficheros->scrollTo(i);
    // The rectangle is taken while the file exists. It is removed only afterwards, so the row is
    // still drawn when it is clicked.
    const QRect r = FUtil_Fpg->Ficheros->visualRect(i);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(QFile::remove(path));
    // Two answers are queued, one for each of the two boxes that appear in turn.
    prompts.answer(platform::ButtonOk);
    prompts.answer(platform::ButtonOk);
    // Clicks the remembered point directly instead of going through doubleClickInTree.
    doubleClickAt(FUtil_Fpg->Ficheros->viewport(), r.center());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "archivo corrupto");
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::None);
    EXPECT_EQ(prompts.shown[1].text, "El archivo seleccionado no es un archivo fpg valido: No such file or directory");
    EXPECT_EQ(FUtil_Fpg->Estado.Archivo_Actual, path);
    EXPECT_FALSE(FUtil_Fpg->Listado_Valido);
    // The folder ends with no files at all: the removed file stays gone and nothing new is
    // written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(FpgUtility, CloseWindowEndsTheModalShowing)
{
    // Runs exec() through whileModal with nothing done inside it. The window is then shown again
    // without a modal loop, and Close Window must hide it.
    whileModal(FUtil_Fpg, [] { FUtil_Fpg->exec(); }, [] {});
    FUtil_Fpg->show();
    FUtil_Fpg->Cerrarventana1->trigger();
    EXPECT_FALSE(FUtil_Fpg->isVisible());
}

} // namespace
