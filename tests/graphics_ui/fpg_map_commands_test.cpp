// The FPG utility's creator and map commands driven as a user: the FPG listed by a double-click in
// the tree, rows selected with the mouse, the ".FPG" menu's items, the scripted dialogs answering
// and a fake fpg.exe recording its arguments.
#include "graphics/core/gz_file.h"
#include "graphics/ui/nuevo_fpg.h"
#include "platform/core/app_info.h"
#include "tools/core/tool_set.h"
#include "support/fake_tools.h"
#include "support/graphics_windows.h"
#include "support/gzip_checks.h"
#include "support/scoped_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTreeView>

namespace {

using namespace testsupport;


QStringList rowNames()
{
    // Reads column 0 of the Info view's model row by row, so the result keeps the FPG's map order.
    QStringList out;
    const QAbstractItemModel* m = FUtil_Fpg->Info->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString();
    return out;
}

// The FPG utility's commands that reach the MAP utility work while it was never opened.
class FpgMapCommands : public GraphicsWindowsTest {
protected:
    void SetUp() override
    {
        // Reset before the base SetUp runs, so that a flag left by an earlier test does not carry
        // over.
        mapUtilityOpened = false;
        GraphicsWindowsTest::SetUp();
        savedRuta = ruta_tarqo;
        // Set after the base SetUp and restored in TearDown before the base TearDown, the reverse
        // of this order.
        ruta_tarqo = tools.path() + "/";
    }
    void TearDown() override
    {
        ruta_tarqo = savedRuta;
        GraphicsWindowsTest::TearDown();
    }

    // Lists an FPG by double-clicking it in the utility's tree.
    QString list(const QString& name, const QByteArray& bytes, Packing p = Packing::Plain)
    {
        // The file helper writes the bytes, gzipped when asked, into the test folder; the
        // double-click in the tree then lists that file.
        const QString path = file(name, bytes, p);
        doubleClickInTree(FUtil_Fpg->Ficheros, path);
        return path;
    }
    // Clicks a row of the list; with Ctrl it is added to the selection.
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTreeView* info = FUtil_Fpg->Info;
        // Clicks the centre of the row's visual rectangle on the viewport, so the row must already
        // be listed.
        const QRect r = info->visualRect(info->model()->index(row, 0));
        QTest::mouseClick(info->viewport(), Qt::LeftButton, mods, r.center());
    }
    void expectOnePrompt(const QString& text)
    {
        // Every failure these tests expect comes as a single prompt with the error icon.
        testsupport::expectOnePrompt(prompts, text, platform::PromptIcon::Error);
    }

    TempDir tools;
    QString savedRuta;
};

TEST_F(FpgMapCommands, AddMapRunsFpgExeAndListsTheFpgAgain)
{
    // A folder name with a space checks that the FPG path reaches fpg.exe as one argument.
    QDir(dir.path()).mkdir("mis mapas");
    const QString fpgPath = list("mis mapas/juego.fpg", threeMapFpg(false));
    const QString mapPath = file("nave nueva.map", map16(2, 2));
    // The fake tool appends a map to the FPG it is given as its second argument.
    const QString extra = dir.write("extra.bin", fpgHeader(FpgMap{9, "nueva", "n.map", 1, 1, {}}) + QByteArray(2, 'p'));
    // The fake tool appends an FPG map header with two pixel bytes to its second argument, so the
    // listing read afterwards shows a fourth row, "nueva".
    writeFakeToolSet(tools.path(), FakeTool{{}, 0, "cat " + shellQuote(extra) + " >> \"$2\""});
    dialogs.choose(mapPath);
    FUtil_Fpg->Aadirmap1->trigger();

    // The arguments are "-a", the listed FPG, then the chosen map, and no prompt follows a zero
    // exit code.
    EXPECT_EQ(recordedArguments(tools.file("fpg.exe")), (QStringList{"-a", fpgPath, mapPath}));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(rowNames(), (QStringList{"uno", "dos", "tres", "nueva"}));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Open);
    EXPECT_EQ(dialogs.calls[0].spec.filters, QStringList{"Maps (*.map)"});
    EXPECT_TRUE(dialogs.calls[0].spec.mustExist);
}

TEST_F(FpgMapCommands, AddMapFailuresAreReportedAndTheFpgIsListedAgain)
{
    struct Case {
        const char* name;
        bool toolSet;
        int exitCode;
        bool cancel;
        QString message;   // empty: none
    };
    // Exit codes 1 and 255 both count as failure; for the incomplete tool set the tool folder is
    // appended to the expected message; a cancelled dialog shows nothing.
    const Case cases[] = {
        {"tool_fails", true, 1, false, QString::fromUtf8("Error añadiendo map al fpg")},
        {"exit_code_255_fails", true, 255, false, QString::fromUtf8("Error añadiendo map al fpg")},
        {"tool_set_incomplete", false, 0, false, "No se ha encontrado la utilidad fpg.exe en el directorio "},
        {"dialog_cancelled", true, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        ruta_tarqo = folder.path() + "/";
        // Each case has its own tool folder, with fpg.exe always there and the rest of the set
        // only when toolSet is true.
        writeFakeTool(folder.path(), "fpg.exe", FakeTool{{}, c.exitCode, {}});
        if (c.toolSet)
            writeFakeToolSet(folder.path(), FakeTool{{}, c.exitCode, {}});
        // The FPG is listed with three maps and then rewritten with one, so "uno" as the only row
        // after the command shows it was listed again in every outcome, cancel included.
        const QString path = list(QString("%1.fpg").arg(c.name), threeMapFpg(true));
        // Changed behind the window's back: the new listing shows it.
        file(QString("%1.fpg").arg(c.name), fpg(true, {threeMaps()[0]}));
        if (c.cancel)
            dialogs.cancel();
        else
            dialogs.choose(file("a.map", map8(1, 1)));
        // An answer is queued only when a prompt is expected; an unused one would be left over for
        // the next case.
        if (!c.message.isEmpty())
            prompts.answer(platform::ButtonOk);
        FUtil_Fpg->Aadirmap1->trigger();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            const QString expected = c.toolSet ? c.message : c.message + ruta_tarqo;
            expectOnePrompt(expected);
        }
        // fpg.exe runs only when the tool set is complete and a map was chosen.
        EXPECT_EQ(recordedArguments(folder.file("fpg.exe")).has_value(), c.toolSet && !c.cancel);
        EXPECT_EQ(rowNames(), QStringList{"uno"});
        EXPECT_EQ(FUtil_Fpg->archivoListado(), path);
        // Cleared so each case counts only its own prompt.
        prompts.shown.clear();
    }
}

TEST_F(FpgMapCommands, DeleteTheClickedRowKeepsTheOthersByteForByte)
{
    for (bool es8 : {false, true}) {
        SCOPED_TRACE(es8 ? "8 bits" : "16 bits");
        // Run for 8- and 16-bit gzipped FPGs: deleting the middle row leaves the first and last
        // maps byte for byte, still gzipped.
        const QString path = list(es8 ? "MAPAS.FPG" : "mapas16.FPG", threeMapFpg(es8), Packing::Gzip);
        clickRow(1);
        FUtil_Fpg->Borrarmap1->trigger();
        EXPECT_TRUE(prompts.shown.empty());
        const std::vector<FpgMap> maps = threeMaps();
        EXPECT_EQ(gunzipFile(path), fpg(es8, {maps[0], maps[2]}));
        EXPECT_EQ(rowNames(), (QStringList{"uno", "tres"}));
    }
    // Only the two FPGs are in the folder afterwards, so the delete leaves no other files behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"MAPAS.FPG", "mapas16.FPG"}));
}

TEST_F(FpgMapCommands, DeleteSeveralSelectedRowsAndTheLastOne)
{
    // Sixty-four trailing zero bytes follow the maps; after the Ctrl-click selects rows 0 and 2,
    // the result holds only map "dos" and the zeros are gone too.
    const QString path = list("t.fpg", withTrailingZeros(threeMapFpg(false), 64));
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    FUtil_Fpg->Borrarmap1->trigger();
    EXPECT_EQ(gunzipFile(path), fpg(false, {threeMaps()[1]}));   // the zero header went with the last map
    EXPECT_EQ(rowNames(), QStringList{"dos"});
    clickRow(0);
    FUtil_Fpg->Borrarmap1->trigger();
    // Deleting the last map leaves an empty FPG, and the total panel reads " fpg vacio".
    EXPECT_EQ(gunzipFile(path), emptyFpg(false));
    EXPECT_EQ(FUtil_Fpg->Panel_Total->text(), " fpg vacio");
}

TEST_F(FpgMapCommands, DeleteWithoutASelectionTouchesNothing)
{
    const QString path = list("t.fpg", threeMapFpg(true));
    // With no row selected the file keeps its bytes and the listing keeps its three rows.
    FUtil_Fpg->Borrarmap1->trigger();
    EXPECT_EQ(readFile(path), threeMapFpg(true));
    EXPECT_EQ(rowNames().size(), 3);
}

TEST_F(FpgMapCommands, ADeleteThatCannotBeDoneIsReportedAndLeavesTheFile)
{
    const QString path = list("t.fpg", threeMapFpg(true));
    std::vector<FpgMap> changed = threeMaps();
    // The file is changed after listing, so the header at the clicked row's place no longer
    // matches what was listed and the delete must refuse.
    changed[1].desc = "otro";   // the header at the listed place is another one now
    file("t.fpg", fpg(true, changed));
    clickRow(1);
    prompts.answer(platform::ButtonOk);
    FUtil_Fpg->Borrarmap1->trigger();
    expectOnePrompt("Error borrando map del fpg");
    EXPECT_EQ(readFile(path), fpg(true, changed));
    EXPECT_EQ(rowNames(), (QStringList{"uno", "otro", "tres"}));   // listed again
    // Listing hidden files too shows that the refused delete leaves no temporary file beside the
    // FPG.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.fpg"});
}

TEST_F(FpgMapCommands, ExtractWritesEveryListedMapWithTheReadersPalette)
{
    TempDir out;
    list("t.fpg", threeMapFpg(true), Packing::Gzip);
    // Every listed map is extracted, whichever rows are selected, each named after its
    // description.
    clickRow(1);   // the selection does not matter
    dialogs.choose(out.path());
    FUtil_Fpg->Extraermaps1->trigger();
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Folder);
    EXPECT_EQ(dialogs.calls[0].spec.title, "Elige la carpeta donde guardar los maps");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList{"dos.map", "tres.map", "uno.map"}));
    // testPalette()'s colour-range block holds A5 bytes; the extracted MAP carries zeros there.
    const QByteArray expected = QByteArray("map\x1A\x0D\x0A\x00\x00", 8) + QByteArray("\x03\x00\x02\x00\x02\x00\x00\x00", 8)
                                + field("dos", 32) + testPalette().left(768) + QByteArray(576, '\0')
                                + QByteArray(2, '\0') + pattern8(3, 2);
    EXPECT_EQ(gunzipFile(out.file("dos.map")), expected);
    // Extracting maps writes files only; the viewer stays hidden.
    EXPECT_FALSE(FVer_Map->isVisible());
}

TEST_F(FpgMapCommands, ExtractFolderChoiceOpensAtTheDesktopOrAtHomeWithoutOne)
{
    list("t.fpg", threeMapFpg(false));
    expectBrowserStartsAtTheDesktopOrAtHome(dialogs, [] { FUtil_Fpg->Extraermaps1->trigger(); });
}

TEST_F(FpgMapCommands, ExtractCancelledWritesNothingAndFailuresAreReported)
{
    TempDir out;
    list("t.fpg", threeMapFpg(false));
    dialogs.cancel();
    // With the dialog cancelled nothing is written to the folder.
    FUtil_Fpg->Extraermaps1->trigger();
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    // Folders named uno.map and tres.map block those two files; both errors come in one prompt
    // joined by "\r", and dos.map is still written.
    QDir(out.path()).mkdir("uno.map");
    QDir(out.path()).mkdir("tres.map");
    dialogs.choose(out.path());
    prompts.answer(platform::ButtonOk);
    FUtil_Fpg->Extraermaps1->trigger();
    expectOnePrompt("Cannot create file \"" + out.file("uno.map") + "\". Is a directory\rCannot create file \""
                    + out.file("tres.map") + "\". Is a directory");
    EXPECT_TRUE(QFileInfo(out.file("dos.map")).isFile());
}

TEST_F(FpgMapCommands, ExtractNamesEveryMapWrittenShortInOneMessage)
{
    // uno (10x10) whole, dos (3x2) whole, tres (7x5) cut: of its 35 pixel bytes 5 are there; and an
    // FPG cut in the pixels of dos, which then ends the listing.
    struct Case {
        const char* name;
        int chop;
        QStringList short_;
    };
    const Case cases[] = {
        {"tres.fpg", 30, {"tres.map"}},
        {"dos.fpg", 35 + 64 + 1, {"dos.map"}},
    };
    for (const Case& c : cases) {
        TempDir out;
        QByteArray bytes = threeMapFpg(true);
        // For tres.fpg, cutting 30 bytes leaves 5 of tres's 35 pixel bytes; for dos.fpg, 35 + 64 +
        // 1 removes tres's pixels, the 64 bytes before them and one of dos's 6 pixel bytes,
        // leaving 5.
        bytes.chop(c.chop);
        list(c.name, bytes, Packing::Gzip);
        prompts.shown.clear();
        dialogs.choose(out.path());
        prompts.answer(platform::ButtonOk);
        FUtil_Fpg->Extraermaps1->trigger();
        QString names;
        for (const QString& m : c.short_)
            names += "\r" + out.file(m);
        expectOnePrompt("Estos maps estan incompletos en el fpg y se han guardado solo con los datos que hay:" + names);
        // Written as far as the data goes: the complete maps as before.
        EXPECT_EQ(gunzipFile(out.file("uno.map")).size(), 1394 + 100) << c.name;
        EXPECT_EQ(gunzipFile(out.file(c.short_.back())).size(), 1394 + 5) << c.name;
    }
}

TEST_F(FpgMapCommands, ExtractNamesTheMapsItCouldNotKeep)
{
    // Builds a 2 x 2 map with the given code and description; the FPG file name field is the same
    // for all.
    const auto m = [](std::uint32_t code, const QByteArray& desc) { return FpgMap{code, desc, "f", 2, 2, {}}; };
    struct Case {
        const char* name;
        QByteArray fpg;
        bool readOnlyFolder;
        QString message;       // %1: the chosen folder, ending in "/"
        QStringList files;     // left in the folder
    };
    const QString replaced = "Estos maps se han sustituido por un map posterior con el mismo nombre de archivo:";
    // A later map with the same file name replaces an earlier one, and the message names the
    // earlier one with its code; empty descriptions and "-" all give ".map"; a map too large for a
    // MAP file is reported and not written.
    const Case cases[] = {
        {"two_of_one_name", fpg(false, {m(1, "igual"), m(2, "igual")}), false, replaced + "\r%1igual.map (codigo 1)",
         {"igual.map"}},
        {"empty_empty_dash", fpg(true, {m(1, ""), m(2, ""), m(3, "-")}), false,
         replaced + "\r%1.map (codigo 1)\r%1.map (codigo 2)", {".map"}},
        // 4 GiB of pixels declared, one byte there.
        {"too_large", fpg(false, {FpgMap{4, "grande", "g", 32768, 65536, QByteArray("x")}}), false,
         "Estos maps son demasiado grandes para un archivo map y no se han guardado:\r%1grande.map (32768 x 65536)", {}},
        {"read_only_folder", threeMapFpg(false), true,
         "Cannot create file \"%1uno.map\". Permission denied\rCannot create file \"%1dos.map\". Permission denied\r"
         "Cannot create file \"%1tres.map\". Permission denied",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        list(QString("%1.fpg").arg(c.name), c.fpg, Packing::Gzip);
        prompts.shown.clear();
        if (c.readOnlyFolder)
            QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::ExeOwner);
        dialogs.choose(out.path());
        prompts.answer(platform::ButtonOk);
        FUtil_Fpg->Extraermaps1->trigger();
        QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // %1 becomes the chosen folder with a trailing "/", matching how the message joins folder
        // and file name.
        expectOnePrompt(QString(c.message).replace("%1", out.path() + "/"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.files);
    }
}

TEST_F(FpgMapCommands, ExtractPaletteShowsTheViewerInPaletteMode)
{
    list("Colores.fpg", threeMapFpg(true));
    whileModal(FVer_Map, [] { FUtil_Fpg->Extraerpaleta1->trigger(); }, [] {
        // The title is "paleta: " and the FPG's name in lower case, and the colour panel shows
        // only in palette mode.
        EXPECT_EQ(FVer_Map->windowTitle(), "paleta: colores.fpg");
        EXPECT_TRUE(FVer_Map->Panel_Colores->isVisible());
    });
    // The global palette takes the first 768 bytes of the test palette, with zeros in the 576
    // bytes after them.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Paleta.data()), 768), testPalette().left(768));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Paleta.data()) + 768, 576), QByteArray(576, '\0'));
}

TEST_F(FpgMapCommands, NewFpgShowsTheCreatorModally)
{
    // The creator is made here and deleted after, with its global set back to null, so the menu
    // item has a window to open modally.
    FNuevo_Fpg = new TFNuevo_Fpg();
    whileModal(FNuevo_Fpg, [] { FUtil_Fpg->Nuevofpg2->trigger(); }, [] {});
    delete FNuevo_Fpg;
    FNuevo_Fpg = nullptr;
}

} // namespace
