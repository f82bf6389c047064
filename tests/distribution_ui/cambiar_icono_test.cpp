/*
 * Drives the icon patcher window through its TQI menu, with scripted file dialogs and message
 * boxes, over a temporary folder that also holds the configuration file. The window takes an
 * interpreter only of kTqiSize bytes with MZ and a 24-bit image at kTqiIconAt. It takes a
 * 3262-byte 32x32 24-bit icon file, or an executable's icon saved as Icono.ico. Apply checks both
 * files again before writing the icon's 3240 image bytes over the interpreter's. Each expected
 * message box needs an OK answer queued by expectBoxes before the action, and boxes() reads and
 * clears what was shown.
 */
#include "app/program.h"
#include "distribution/core/icon_place.h"
#include "distribution/core/tqi_icon.h"
#include "distribution/core/pe_icons.h"
#include "distribution/ui/cambiar_icono.h"
#include "distribution/ui/icon_view.h"
#include "platform/core/app_info.h"
#include "ide/ui/main_window.h"
#include "platform/ui/window_frame.h"
#include "support/caption_fit.h"
#include "support/main_window_fixture.h"
#include "support/pe_fixtures.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

using testsupport::iconFile;
using testsupport::iconImage;
using testsupport::interpreterFile;
using testsupport::readFile;

namespace {

const QString kWrongVersion = QStringLiteral("El programa tqi tiene que ser de la version 0.73");
const QString kWrongIcon = QStringLiteral("El icono tiene que ser de 32x32·16 bits (3262 bytes)");

// Only the permission bits are kept; if stat fails, the zeroed struct yields 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void setMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

// Opens the menu "TQI" with a click on the menu bar and clicks the item, as a user does.
void clickItem(TFCambiar_Icono* w, QAction* item)
{
    // A failed ASSERT here returns only from clickItem; the calling test goes on.
    ASSERT_TRUE(w->isVisible());
    const QRect title = w->MainMenu1->actionGeometry(w->tqi1->menuAction());
    QTest::mouseClick(w->MainMenu1, Qt::LeftButton, Qt::NoModifier, title.center());
    // The menu opens as a popup, so the click on its item waits for it to show, for up to two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tqi1->isVisible(); }, 2000));
    QTest::mouseClick(w->tqi1, Qt::LeftButton, Qt::NoModifier, w->tqi1->actionGeometry(item).center());
    // The short wait lets the action's handling run before the caller looks at the result.
    QTest::qWait(1);
}

class IconPatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProgramIcon();
        // Config.ini in the temporary folder; Icono.ico is placed beside it.
        Ruta_Config = dir.file(QStringLiteral("Config.ini"));
        window = std::make_unique<TFCambiar_Icono>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Open tqi through the menu, the dialog answering with path.
    void openTqi(const QString& path)
    {
        dialogs.choose(path);
        clickItem(window.get(), window->Abrir1);
    }
    void openIcon(const QString& path)
    {
        dialogs.choose(path);
        clickItem(window.get(), window->Abriricono1);
    }
    void apply() { clickItem(window.get(), window->Aplicar1); }

    // The texts of the boxes shown since the last call, each answered with OK.
    QStringList boxes()
    {
        QStringList out;
        // Reads and clears the record, so each call sees only the boxes of the latest actions.
        for (const auto& p : prompts.shown)
            out << p.text;
        prompts.shown.clear();
        return out;
    }
    // Expect n boxes to come.
    void expectBoxes(int n)
    {
        // Each expected box needs its answer queued before the action that shows it.
        for (int i = 0; i < n; ++i)
            prompts.answer(platform::ButtonOk);
    }

    QString interpreter(const QString& name = QStringLiteral("tqi.exe"), qint64 size = distribution::kTqiSize)
    {
        return dir.write(name, interpreterFile(size));
    }
    QString goodIcon(const QString& name = QStringLiteral("new.ico"), int seed = 5)
    {
        return dir.write(name, iconFile({iconImage(32, 32, 24, seed)}));
    }

    testsupport::TempDir dir;
    testsupport::ScriptedPrompts prompts;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TFCambiar_Icono> window;
};

} // namespace

TEST_F(IconPatcherTest, WindowMenuAndDialogs)
{
    TFCambiar_Icono* w = window.get();
    // The title and the menu captions keep their trailing spaces.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Change TQI icon     "));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QStringList items;
    for (QAction* a : w->tqi1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : captionOf(a));
    EXPECT_EQ(items, (QStringList{"Open tqi ", "Open Icon  ", "Apply  ", "Save a copy       ", "-",
                                  "Close Window  "}));
    EXPECT_EQ(w->tqi1->title(), QStringLiteral("TQI"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Version:"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Tamaño:"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Icon: "));
    EXPECT_TRUE(w->Label1->font().bold());
    EXPECT_TRUE(w->lblVersion->text().isEmpty());
    const QStringList unfit = testsupport::captionsThatDoNotFit(w);
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join("\n").toStdString();

    dialogs.cancel();
    clickItem(w, w->Abrir1);
    dialogs.cancel();
    clickItem(w, w->Abriricono1);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].spec.filters, QStringList{"Exes de tqi (*.exe)"});
    // The tqi dialog does not require an existing file, so a missing path reaches the window's own
    // open check and its error box.
    EXPECT_FALSE(dialogs.calls[0].spec.mustExist);
    EXPECT_EQ(dialogs.calls[1].spec.title, QStringLiteral("Abrir icono (32x32·24 bits)"));
    EXPECT_EQ(dialogs.calls[1].spec.filters, QStringList{"Iconos (*.ico)"});
    EXPECT_TRUE(dialogs.calls[1].spec.mustExist);
    EXPECT_TRUE(boxes().isEmpty());

    // Save a copy does nothing; Close Window closes.
    clickItem(w, w->Guardarcomocopia1);
    EXPECT_TRUE(w->isVisible());
    clickItem(w, w->Cerrar1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(IconPatcherTest, OnlyTheVersion073InterpreterIsTaken)
{
    const QString good = interpreter();
    openTqi(good);
    EXPECT_TRUE(boxes().isEmpty());
    // 503808 bytes is kTqiSize, the only size taken.
    EXPECT_EQ(window->lblVersion->text(), QStringLiteral("Tarqo 0.73"));
    EXPECT_EQ(window->lblTamanyo->text(), QStringLiteral("503808 bytes"));
    ASSERT_FALSE(window->Imagen->pixmap().isNull());
    EXPECT_EQ(window->Imagen->pixmap().size(), QSize(32, 32));
    const qint64 shownKey = window->Imagen->pixmap().cacheKey();

    QByteArray noMz = interpreterFile(distribution::kTqiSize);
    noMz[0] = 'X';
    QByteArray noIconThere = interpreterFile(distribution::kTqiSize);
    noIconThere[distribution::kTqiIconAt + 14] = 8;   // 8 bits per pixel at the patch position
    // Each refusal is one byte short or long, a changed first byte, the wrong bit depth at the
    // patch position, or a missing file; all but the last give the version message.
    const struct {
        const char* name;
        QString path;
        QString message;
    } refused[] = {
        {"503807 bytes", interpreter("short.exe", 503807), kWrongVersion},
        {"503809 bytes", interpreter("long.exe", 503809), kWrongVersion},
        {"no MZ", dir.write("nomz.exe", noMz), kWrongVersion},
        {"no 24-bit image at the patch position", dir.write("other.exe", noIconThere), kWrongVersion},
        {"missing", dir.file("missing.exe"), QStringLiteral("Error al abrir el archivo")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        expectBoxes(1);
        openTqi(c.path);
        // An interpreter refusal uses the error icon.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(boxes(), QStringList{c.message});
        // The labels and the picture keep what they showed.
        EXPECT_EQ(window->lblVersion->text(), QStringLiteral("Tarqo 0.73"));
        EXPECT_EQ(window->lblTamanyo->text(), QStringLiteral("503808 bytes"));
        EXPECT_EQ(window->Imagen->pixmap().cacheKey(), shownKey);
    }
    // A refused choice leaves nothing to patch, even after an interpreter passed before it.
    const QString noMzPath = dir.file("nomz.exe");
    expectBoxes(1);
    openTqi(noMzPath);
    EXPECT_EQ(boxes(), QStringList{kWrongVersion});
    openIcon(goodIcon());
    expectBoxes(1);
    apply();
    EXPECT_EQ(boxes(), QStringList{kWrongVersion});
    EXPECT_EQ(readFile(noMzPath), noMz);
}

TEST_F(IconPatcherTest, OnlyAThreeThousandByteTwentyFourBitIconIsTaken)
{
    const QString good = goodIcon();
    openIcon(good);
    EXPECT_TRUE(boxes().isEmpty());
    ASSERT_FALSE(window->Imagen->pixmap().isNull());
    const qint64 shownKey = window->Imagen->pixmap().cacheKey();

    QByteArray halfHigh = iconFile({iconImage(32, 16, 24)});
    // Padded to 3262 bytes, so only its height, not its length, differs from a good icon.
    halfHigh.resize(3262, '\0');
    QByteArray twoImages = iconFile({iconImage(32, 32, 24), iconImage(16, 16, 4)});
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"16 colours, 766 bytes", iconFile({iconImage(32, 32, 4)})},
        {"3262 bytes of 32 x 16", halfHigh},
        {"two images", twoImages},
        {"32 x 32 of 32 bits", iconFile({iconImage(32, 32, 32)})},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        expectBoxes(1);
        openIcon(dir.write("refused.ico", c.bytes));
        ASSERT_EQ(prompts.shown.size(), 1u);
        // A wrong icon is reported with the information icon, unlike the error icon for an
        // interpreter or for a file that is no icon.
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Information);
        EXPECT_EQ(boxes(), QStringList{kWrongIcon});
        EXPECT_EQ(window->Imagen->pixmap().cacheKey(), shownKey);
    }

    // Not an icon at all: the error box, nothing else changes.
    expectBoxes(1);
    openIcon(dir.write("text.ico", QByteArray(3262, 'x')));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(boxes(), QStringList{"Icon image is not valid"});
    EXPECT_EQ(window->Imagen->pixmap().cacheKey(), shownKey);

    // Letter case counts: "EXE" is an icon file's extension like any other.
    openIcon(dir.write("capital.EXE", iconFile({iconImage(32, 32, 24, 9)})));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_NE(window->Imagen->pixmap().cacheKey(), shownKey);
    // The .EXE file is read as an icon file, not searched as an executable, so no Icono.ico is
    // written.
    EXPECT_FALSE(QFile::exists(distribution::iconFilePath(Ruta_Config)));
}

TEST_F(IconPatcherTest, ApplyWritesTheIconImageAndNothingElse)
{
    const QString tqi = interpreter();
    // An unusual mode that the patch must keep.
    setMode(tqi, 0751);
    const QByteArray before = readFile(tqi);
    const QString ico = goodIcon();
    const QByteArray icon = readFile(ico);
    openTqi(tqi);
    const QImage oldIcon = window->Imagen->pixmap().toImage();
    openIcon(ico);
    apply();
    EXPECT_TRUE(boxes().isEmpty());
    const QByteArray after = readFile(tqi);
    ASSERT_EQ(after.size(), before.size());
    // The icon's image starts after its 22-byte header; exactly those 3240 bytes land at
    // kTqiIconAt, and the bytes on either side match the old file.
    EXPECT_EQ(after.mid(distribution::kTqiIconAt, 3240), icon.mid(22, 3240));
    EXPECT_EQ(after.left(distribution::kTqiIconAt), before.left(distribution::kTqiIconAt));
    EXPECT_EQ(after.mid(distribution::kTqiIconAt + 3240), before.mid(distribution::kTqiIconAt + 3240));
    EXPECT_NE(after, before);
    EXPECT_EQ(modeOf(tqi), mode_t(0751));
    // The patched interpreter shows its new icon when opened again.
    openTqi(tqi);
    EXPECT_TRUE(boxes().isEmpty());
    const QImage newIcon = window->Imagen->pixmap().toImage();
    // The shown icon is the one read back out of the patched bytes.
    EXPECT_EQ(newIcon, distribution::pixmapOfIcon(distribution::extractFirstIcon(after).icoFile).toImage());
    EXPECT_NE(newIcon, oldIcon);
}

TEST_F(IconPatcherTest, ApplyRefusesMissingAndChangedFiles)
{
    // Nothing chosen yet.
    expectBoxes(1);
    // With nothing chosen, the interpreter is checked first, so its message comes before any about
    // the icon.
    apply();
    EXPECT_EQ(boxes(), QStringList{"El archivo TQI ya no existe!"});
    // boxes() cleared the record, so none is left over.
    EXPECT_EQ(prompts.shown.size(), 0u);

    const QString tqi = interpreter();
    openTqi(tqi);
    expectBoxes(1);
    // An interpreter but no icon gives the icon's message.
    apply();
    EXPECT_EQ(boxes(), QStringList{"El icono seleccionado ya no existe!"});

    const QString ico = goodIcon();
    openIcon(ico);
    QFile::remove(ico);
    expectBoxes(1);
    apply();
    EXPECT_EQ(boxes(), QStringList{"El icono seleccionado ya no existe!"});

    // Files changed after they passed are checked again.
    goodIcon();
    QByteArray changed = readFile(tqi);
    changed[0] = 'Z';
    dir.write("tqi.exe", changed);
    expectBoxes(1);
    apply();
    // Apply reads the interpreter again, finds the first byte changed and writes nothing.
    EXPECT_EQ(boxes(), QStringList{kWrongVersion});
    EXPECT_EQ(readFile(tqi), changed);

    dir.write("tqi.exe", interpreterFile(distribution::kTqiSize));
    // A 16-colour icon at the chosen path is refused in Apply as it would be when chosen.
    dir.write("new.ico", iconFile({iconImage(32, 32, 4)}));
    expectBoxes(1);
    apply();
    EXPECT_EQ(boxes(), QStringList{kWrongIcon});
    EXPECT_EQ(readFile(tqi), interpreterFile(distribution::kTqiSize));

    // An interpreter that has vanished is reported like one never chosen.
    QFile::remove(tqi);
    expectBoxes(1);
    apply();
    EXPECT_EQ(boxes(), QStringList{"El archivo TQI ya no existe!"});
}

TEST_F(IconPatcherTest, ReadOnlyInterpreterReportsTheFailureAndStaysUnchanged)
{
    const QString tqi = interpreter();
    const QByteArray before = readFile(tqi);
    openTqi(tqi);
    openIcon(goodIcon());
    // Made read-only after both choices passed, so only the write in Apply fails.
    setMode(tqi, 0444);
    expectBoxes(1);
    apply();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(boxes(), QStringList{"Unable to write to " + tqi + ": Permission denied"});
    EXPECT_EQ(readFile(tqi), before);
    EXPECT_EQ(modeOf(tqi), mode_t(0444));

    // Chosen while read-only: it cannot be opened for writing.
    expectBoxes(1);
    // The open check opens the file for writing, so a read-only interpreter is refused as soon as
    // it is chosen.
    openTqi(tqi);
    EXPECT_EQ(boxes(), QStringList{"Error al abrir el archivo"});
    setMode(tqi, 0644);
}

TEST_F(IconPatcherTest, AnExecutablesIconIsShownButNeverPatchedFrom)
{
    const QString icono = distribution::iconFilePath(Ruta_Config);
    // Icono.ico lies beside Config.ini in the temporary folder.
    EXPECT_EQ(icono, dir.file("Icono.ico"));
    const QString tqi = interpreter();
    const QByteArray before = readFile(tqi);
    openTqi(tqi);
    const qint64 tqiIconKey = window->Imagen->pixmap().cacheKey();

    const QByteArray four = iconImage(32, 32, 4, 3);
    // An executable's 32x32 16-colour icon is saved as a 766-byte Icono.ico holding the same image
    // and is shown, but Apply still needs a 24-bit icon, so the interpreter keeps its bytes.
    openIcon(dir.write("game.exe", testsupport::peExecutable({{four}}).bytes));
    EXPECT_TRUE(boxes().isEmpty());
    ASSERT_TRUE(QFile::exists(icono));
    EXPECT_EQ(readFile(icono).size(), 766);
    EXPECT_EQ(readFile(icono).mid(22), four);
    EXPECT_NE(window->Imagen->pixmap().cacheKey(), tqiIconKey);
    expectBoxes(1);
    apply();
    EXPECT_EQ(boxes(), QStringList{kWrongIcon});
    EXPECT_EQ(readFile(tqi), before);

    // An executable without a 32 x 32 icon: the message, and no Icono.ico is left.
    const qint64 shownKey = window->Imagen->pixmap().cacheKey();
    expectBoxes(1);
    openIcon(dir.write("small.exe", testsupport::peExecutable({{iconImage(16, 16, 4)}}).bytes));
    EXPECT_EQ(boxes(), QStringList{kWrongIcon});
    // Icono.ico from game.exe existed a moment ago; the refused executable removes it.
    EXPECT_FALSE(QFile::exists(icono));
    EXPECT_EQ(window->Imagen->pixmap().cacheKey(), shownKey);

    // No icon at all: the error box, no Icono.ico.
    expectBoxes(1);
    openIcon(dir.write("plain.exe", testsupport::peExecutable({}).bytes));
    EXPECT_EQ(boxes(), QStringList{"Icon image is not valid"});
    EXPECT_FALSE(QFile::exists(icono));
}

class IconPatcherStartTest : public testsupport::MainWindowTest {};

TEST_F(IconPatcherStartTest, CreatedAtStartAndOpenedByTheHiddenMenuItem)
{
    start();
    ASSERT_NE(FCambiar_Icono, nullptr);
    // The menu item that opens the window is hidden, so the test reaches it with trigger.
    EXPECT_FALSE(main->Cambiariconoaltqi1->isVisible());
    bool wasModal = false;
    // The window runs modally, so this single shot is what runs inside its loop: it records
    // whether the window is modal, closes it through the menu, and rejects it in any case.
    QTimer::singleShot(0, [&] {
        wasModal = FCambiar_Icono->isVisible() && FCambiar_Icono->isModal();
        if (FCambiar_Icono->isVisible())
            clickItem(FCambiar_Icono, FCambiar_Icono->Cerrar1);
        FCambiar_Icono->reject();   // never leave the modal loop running
    });
    main->Cambiariconoaltqi1->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(FCambiar_Icono->isVisible());
}

TEST_F(IconPatcherTest, Screenshot)
{
    const QString out = qEnvironmentVariable("KESTRUNE_SCREENSHOT_DIR");
    // Skipped unless the environment variable names a folder for the picture.
    if (out.isEmpty())
        GTEST_SKIP() << "set KESTRUNE_SCREENSHOT_DIR to save the window's picture";
    openTqi(interpreter());
    window->grab().save(out + QStringLiteral("/icon_patcher.png"));
}
