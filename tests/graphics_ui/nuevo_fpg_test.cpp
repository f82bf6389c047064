// The FPG creator driven as a user: the depth chosen with the radio buttons, the palette source
// browsed or typed, "Make fpg " with the save dialog answered; the files it writes, byte for byte.
#include "app/program.h"
#include "graphics/core/gz_file.h"
#include "graphics/ui/nuevo_fpg.h"
#include "graphics/ui/utilidad_map.h"
#include "platform/ui/window_frame.h"
#include "support/caption_fit.h"
#include "support/graphics_windows.h"
#include "support/graphics_fixtures.h"
#include "support/gzip_checks.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// The text the source field shows at creation; later tests compare against it to show that a
// refused browse left the field untouched.
const QString kInitialText = "Elige una paleta, map o fpg (necesario para escribir la paleta)";
// The refusal for a 16-bit or invalid source. It comes with no icon when browsing, and with the
// error icon when a typed source is refused at make time.
const QString kNot8Bits =
    "El archivo elegido es de 16 bits o es un archivo fpg no valido, necesitamos uno de 8 bits";


// Each test gets a fresh creator window, a fresh MAP utility and an empty palette. Prompts and
// dialogs are scripted, so their answers must be queued before the click that shows them.
class NuevoFpg : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProgramIcon();
        // Paleta is a global; clearing it stops a palette left by an earlier test from leaking in.
        // NuevoFpgRefused checks that it is still empty after a refusal.
        Paleta = {};
        FUtil_Map = new TFUtil_Map();
        window = new TFNuevo_Fpg();
        window->show();
        QApplication::setActiveWindow(window);
    }
    void TearDown() override
    {
        delete window;
        delete FUtil_Map;
        // Nulled after deletion, so no later code or test sees a dangling global.
        FUtil_Map = nullptr;
        Paleta = {};
    }

    // A click on a radio button's circle.
    void click(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
    // Only the 8-bit choice enables the source field and the browse button, so every 8-bit test
    // starts here.
    void choose8Bits() { click(window->Modo8); }
    // Browse with the open dialog answered by path (cancelled when empty).
    void browse(const QString& path)
    {
        if (path.isEmpty())
            dialogs.cancel();
        else
            dialogs.choose(path);
        QTest::mouseClick(window->Buscar, Qt::LeftButton);
    }
    void typeSource(const QString& text)
    {
        // Select all, then Delete, then type. The field then holds only the new text, entered
        // through key events as a user would.
        window->edRuta->setFocus();
        window->edRuta->selectAll();
        QTest::keyClick(window->edRuta, Qt::Key_Delete);
        QTest::keyClicks(window->edRuta, text);
    }
    // "Make fpg " with the save dialog answered by target (cancelled when empty).
    void make(const QString& target)
    {
        if (target.isEmpty())
            dialogs.cancel();
        else
            dialogs.choose(target);
        QTest::mouseClick(window->Crear_Fpg, Qt::LeftButton);
    }
    void expectOnePrompt(const QString& text, platform::PromptIcon icon)
    {
        testsupport::expectOnePrompt(prompts, text, icon);
    }

    // Sources and targets are written here. ACancelledSaveDialogWritesNothingAndStaysOpen relies
    // on it starting empty.
    TempDir dir;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    TFNuevo_Fpg* window = nullptr;
};

// Checks the 16-bit default with the source controls disabled and all captions fitting, then saves
// screenshots of both modes.
TEST_F(NuevoFpg, WindowAtCreation)
{
    EXPECT_EQ(window->windowTitle(), "Create a new fpg  ");
    EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), programIcon().pixmap(32).toImage());
    EXPECT_TRUE(window->Modo16->isChecked());
    EXPECT_EQ(window->Modo16->text(), "New fpg (16 bit)    ");
    EXPECT_EQ(window->Modo8->text(), "New fpg (8bit, need to choose the palette, a map or a fpg)       ");
    EXPECT_EQ(window->edRuta->text(), kInitialText);
    EXPECT_FALSE(window->edRuta->isEnabled());
    EXPECT_FALSE(window->Buscar->isEnabled());
    EXPECT_EQ(window->Buscar->text(), "...");
    EXPECT_EQ(window->Crear_Fpg->text(), "Make fpg ");
    // Lists every caption cut short; they are joined into the failure message.
    const QStringList cut = captionsThatDoNotFit(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
    saveScreenshot(window, "nuevo_fpg_16");
    choose8Bits();
    saveScreenshot(window, "nuevo_fpg_8");
}

// Going back to 16 bits disables the source controls but keeps the typed text.
TEST_F(NuevoFpg, TheDepthChoiceEnablesTheSourceAndKeepsItsText)
{
    choose8Bits();
    EXPECT_TRUE(window->edRuta->isEnabled());
    EXPECT_TRUE(window->Buscar->isEnabled());
    typeSource("/x/a.pal");
    window->Modo8->setFocus();
    QTest::keyClick(window->Modo8, Qt::Key_Up);   // back to the 16-bit item by keyboard
    EXPECT_TRUE(window->Modo16->isChecked());
    EXPECT_FALSE(window->edRuta->isEnabled());
    EXPECT_FALSE(window->Buscar->isEnabled());
    EXPECT_EQ(window->edRuta->text(), "/x/a.pal");
}

// In 16-bit mode the field is ignored, even when it holds rubbish. The written file, once
// unzipped, is the 8-byte magic alone, and only the save dialog is opened.
TEST_F(NuevoFpg, SixteenBitsIsTheMagicAloneAndTheFieldIsIgnored)
{
    choose8Bits();
    typeSource("nothing");
    click(window->Modo16);
    make(dir.file("nuevo.fpg"));
    // The creator writes gzip-compressed output, so the comparison is done on the unzipped bytes.
    EXPECT_EQ(gunzipFile(dir.file("nuevo.fpg")), emptyFpg(false));
    EXPECT_EQ(gunzipFile(dir.file("nuevo.fpg")).size(), 8);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.shown.empty());
    // One call means no open dialog was used; it is the save dialog, with the fpg filter, default
    // suffix and overwrite check.
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Save);
    EXPECT_EQ(dialogs.calls[0].spec.filters, QStringList{"Archivos fpg (*.fpg)"});
    EXPECT_EQ(dialogs.calls[0].spec.defaultSuffix, "fpg");
    EXPECT_TRUE(dialogs.calls[0].spec.confirmOverwrite);
}

struct SourceCase {
    const char* name;
    const char* file;
    QByteArray bytes;
    QByteArray palette;   // the block the new FPG must carry
};

// Makes gtest print the case name instead of dumping the byte arrays.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

// Parameterised over three sources and two packings, for six runs.
class NuevoFpgSource : public NuevoFpg,
                       public ::testing::WithParamInterface<std::tuple<SourceCase, Packing>> {};

// The made file is the 8-byte magic followed by the palette block: 8 + 1344 = 1352 bytes. The
// block is 768 colour bytes plus 576 bytes of colour ranges.
TEST_P(NuevoFpgSource, EightBitsCarriesTheSourcesPalette)
{
    const auto& [c, packing] = GetParam();
    const QString source = writeGraphicsFile(dir.path(), c.file, c.bytes, packing);
    choose8Bits();
    browse(source);
    EXPECT_EQ(window->edRuta->text(), source);
    make(dir.file("nuevo.fpg"));
    const QByteArray made = gunzipFile(dir.file("nuevo.fpg"));
    EXPECT_EQ(made.size(), 1352);
    // The size argument is needed because the literal holds NUL bytes; without it the array would
    // stop at the first one, after 6 bytes.
    EXPECT_EQ(made, QByteArray("fpg\x1A\x0D\x0A\x00\x00", 8) + c.palette);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(window->isVisible());
    // Two calls: the open dialog from browsing and the save dialog from making.
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].spec.filterCaptions.first(), "Paletas, maps y fpgs (*.pal; *.map; *.fpg)");
}

// testPalette()'s colour-range block holds A5 bytes: a PAL source carries it, the palette
// reader's buffer does not.
INSTANTIATE_TEST_SUITE_P(
    Sources, NuevoFpgSource,
    ::testing::Combine(
        ::testing::Values(SourceCase{"pal", "p.pal", palFile(), testPalette()},
                          SourceCase{"map", "m.map", map8(3, 3), testPalette().left(768) + QByteArray(576, '\0')},
                          SourceCase{"fpg", "f.fpg", threeMapFpg(true),
                                     testPalette().left(768) + QByteArray(576, '\0')}),
        ::testing::Values(Packing::Plain, Packing::Gzip)),
    [](const auto& info) {
        // Test names join the source name and the packing name with an underscore.
        return std::string(std::get<0>(info.param).name) + "_" + packingName(std::get<1>(info.param));
    });

// Uses the real QFileDialog. A timer polls every 20 ms for the modal dialog, reads its filter
// captions and its listing, then rejects it so the click returns.
TEST_F(NuevoFpg, BrowseDialogShowsEachFilterTextOnceAndItsFiles)
{
    // Of these five files, the test expects every name but d.txt to be listed.
    for (const char* name : {"a.pal", "bmap", "c.fpg", "d.txt", "e.map"})
        dir.write(name, "x");
    choose8Bits();
    // Gives the dialog a starting file in the temp folder, whose listing the poll then reads.
    window->DAbrirFileName = dir.file("a.pal");
    platform::setDialogService(nullptr);   // the program's own dialog
    QStringList shown;
    QStringList listed;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    // Runs inside the dialog's modal loop and does nothing until the dialog is the active modal
    // widget.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        auto* combo = d->findChild<QComboBox*>("fileTypeCombo");
        auto* list = d->findChild<QListView*>("listView");
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(list, nullptr);
        listed.clear();
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            listed << list->model()->index(r, 0, root).data().toString();
        // The listing fills after the dialog appears, so polling goes on until at least four
        // entries show or 5 s have passed.
        if (listed.size() < 4 && waited.elapsed() < 5000)
            return;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // Rejecting ends the modal loop; without it the mouse click below would never return.
        d->reject();
    });
    poll.start(20);
    QTest::mouseClick(window->Buscar, Qt::LeftButton);
    // Scripted dialogs come back for the fixture's TearDown and any later use.
    platform::setDialogService(&dialogs);
    EXPECT_EQ(shown, QStringList({"Paletas, maps y fpgs (*.pal; *.map; *.fpg)", "Paletas (*.pal)", "Maps (*.map)",
                                  "Fpgs (*.fpg)"}));
    // Sorted because the view's order is not what is being tested.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"a.pal", "bmap", "c.fpg", "e.map"}));
}

// A 16-bit source chosen by browsing is refused with an icon-less prompt, the field keeps its
// initial text and the window stays open.
TEST_F(NuevoFpg, BrowseRefusesASixteenBitSourceAndKeepsTheField)
{
    const QString source = writeGraphicsFile(dir.path(), "m16.map", map16(2, 2), Packing::Plain);
    choose8Bits();
    prompts.answer(platform::ButtonOk);
    browse(source);
    expectOnePrompt(kNot8Bits, platform::PromptIcon::None);
    EXPECT_EQ(window->edRuta->text(), kInitialText);
    EXPECT_TRUE(window->isVisible());
}

// A first browse that is cancelled empties the field. Make then asks for a source, and only the
// open dialog appears, never a save dialog.
TEST_F(NuevoFpg, BrowseCancelledBeforeAnyChoiceEmptiesTheFieldAndMakeAsksForASource)
{
    choose8Bits();
    browse({});
    EXPECT_EQ(window->edRuta->text(), "");
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(window->Crear_Fpg, Qt::LeftButton);
    expectOnePrompt("Es necesario elegir un archivo map, fpg, o pal", platform::PromptIcon::None);
    EXPECT_TRUE(dialogs.calls.size() == 1u);   // no save dialog
    EXPECT_TRUE(window->isVisible());
}

// Cancelling after an earlier choice restores the last browsed file over the typed text. The
// second open dialog also starts on that file.
TEST_F(NuevoFpg, BrowseCancelledAfterAChoiceBringsBackTheLastFile)
{
    const QString source = writeGraphicsFile(dir.path(), "p.pal", palFile(), Packing::Plain);
    choose8Bits();
    browse(source);
    typeSource("/otra/cosa.pal");
    browse({});
    EXPECT_EQ(window->edRuta->text(), source);
    EXPECT_EQ(dialogs.calls[1].spec.fileName, source);
}

// A typed upper-case ".PAL" counts as another extension: the prompt, whose two lines are split by
// \r, is shown, nothing is written, and the window still closes.
TEST_F(NuevoFpg, ATypedSourceWithAnotherExtensionWritesNothingAndCloses)
{
    const QString source = writeGraphicsFile(dir.path(), "PALETA.PAL", palFile(), Packing::Plain);
    choose8Bits();
    typeSource(source);
    prompts.answer(platform::ButtonOk);
    make(dir.file("nuevo.fpg"));
    expectOnePrompt("Los ficheros de 8 bits requieren una paleta\relige un fichero .pal, .map o .fpg para extraer la paleta",
                    platform::PromptIcon::None);
    EXPECT_FALSE(QFile::exists(dir.file("nuevo.fpg")));
    EXPECT_FALSE(window->isVisible());
}

// In the default 16-bit mode, cancelling the save dialog leaves the folder empty and the window
// open.
TEST_F(NuevoFpg, ACancelledSaveDialogWritesNothingAndStaysOpen)
{
    make({});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

struct RefusedCase {
    const char* name;
    const char* file;
    QByteArray bytes;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class NuevoFpgRefused : public NuevoFpg, public ::testing::WithParamInterface<RefusedCase> {};

// A short or refused source, typed in: an error box, no file, and the older file stays.
TEST_P(NuevoFpgRefused, ShowsAnErrorAndWritesNothing)
{
    const RefusedCase& c = GetParam();
    const QString source = writeGraphicsFile(dir.path(), c.file, c.bytes, Packing::Plain);
    const QString target = dir.write("viejo.fpg", "old bytes");
    choose8Bits();
    typeSource(source);
    prompts.answer(platform::ButtonOk);
    make(target);
    expectOnePrompt(c.message, platform::PromptIcon::Error);
    EXPECT_EQ(readFile(target), "old bytes");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Paleta, PaletteBlock{});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NuevoFpgRefused,
    ::testing::Values(
        RefusedCase{"short_pal", "p.pal", palFile().chopped(1), "El archivo de paleta elegido no es valido"},
        RefusedCase{"empty_pal", "vacia.pal", {}, "El archivo de paleta elegido no es valido"},
        RefusedCase{"short_map", "m.map", map8(1, 1).left(48 + 700), "El archivo de paleta elegido no es valido"},
        RefusedCase{"sixteen_bit_map", "m.map", map16(20, 20),
                    "El archivo elegido es de 16 bits o es un archivo fpg no valido, necesitamos uno de 8 bits"},
        RefusedCase{"sixteen_bit_fpg", "f.fpg", withTrailingZeros(emptyFpg(false), 800),
                    "El archivo elegido es de 16 bits o es un archivo fpg no valido, necesitamos uno de 8 bits"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder named like the target cannot be created as a file. The error names the path with the
// reason "Is a directory", and the window still closes.
TEST_F(NuevoFpg, ATargetThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.fpg"));
    prompts.answer(platform::ButtonOk);
    make(dir.file("carpeta.fpg"));
    expectOnePrompt("Cannot create file \"" + dir.file("carpeta.fpg") + "\". Is a directory", platform::PromptIcon::Error);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
