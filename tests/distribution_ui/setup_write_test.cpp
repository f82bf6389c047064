/*
 * Tests the builder's Create button from the click to the written file. It covers the checks that
 * refuse with an error prompt before the save dialog, the save dialog's settings, the replace
 * question, refusing an output that is one of the sources, and the write with its progress window.
 * The fixture's dialogs and prompts record each call and answer from what a test queues with
 * choose, cancel and answer, so a dialogs.calls size of 1 means only addFiles' dialog ran.
 * duringWrite queues code on a zero timer that runs at the first event processing during the
 * write, which is how progress, cancel and close are exercised while it is under way.
 */
#include "builder_fixture.h"

#include "distribution/ui/carried_tesmor.h"
#include "shared/setup_layout.h"
#include "support/bitmap_fixtures.h"
#include "support/pe_fixtures.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Clicks a control the way the window system delivers a click: to its window, where a modal
// window that blocks it swallows the click.
void systemClick(QWidget* control)
{
    QWindow* window = control->window()->windowHandle();
    // A widget that has not been shown has no native window, and ASSERT_NE then ends this helper
    // with a failure.
    ASSERT_NE(window, nullptr);
    // The QWindow click takes coordinates in the top-level window, so the control's centre is
    // mapped there.
    const QPoint at = control->mapTo(control->window(), control->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

class SetupWrite : public BuilderTest {
protected:
    void clickCreate()
    {
        // Each create starts from the Datos page, so the result does not depend on the page an
        // earlier step left current.
        b->PageControl1->setCurrentWidget(b->Datos);
        QTest::mouseClick(b->Crear_Inst, Qt::LeftButton);
    }
    QString out() const { return dir.file("out/juego.exe"); }
    // The builder shown modally, as Ctrl+I shows it.
    void showModal()
    {
        // Application modality makes the builder block other windows, which the cancel test uses
        // to show that the progress window still takes clicks.
        b->setWindowModality(Qt::ApplicationModal);
        b->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    }
    // Runs during the first message processing of the write.
    void duringWrite(std::function<void()> fn)
    {
        // fn is copied into the functor; the timer only fires once clickCreate's work processes
        // events, so the code sees the write in progress.
        QTimer::singleShot(0, b, [fn] { fn(); });
    }
};

TEST_F(SetupWrite, NoFilesOrNoMainFileStopsBeforeTheDialog)
{
    prompts.answer(platform::ButtonOk);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 1u);
    // With no rows at all, the first check fails before any dialog, and the prompt's caption is
    // the application's name.
    EXPECT_EQ(prompts.shown[0].text, "Tienes que elegir al menos un archivo para instalar");
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompts.shown[0].caption, "Kestrune");

    addFiles({{"a.exe", 3}, {"b.dat", 4}});
    clickRow(0);
    QTest::mouseClick(b->Button3, Qt::LeftButton);   // the main file goes
    prompts.answer(platform::ButtonOk);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Hay que especificar un archivo principal");
    EXPECT_EQ(dialogs.calls.size(), 1u);   // the Add File dialog only
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(SetupWrite, WhatTheFormatCannotHoldIsRefusedBeforeTheDialog)
{
    addFiles({{"a.exe", 3}});
    // The 100 characters take 200 bytes; the limit in the message is in bytes, so a caption can be
    // too long with fewer characters than the limit.
    b->edCaption->setText(QString(100, QChar(0xF1)));   // 100 characters, 200 bytes
    prompts.answer(platform::ButtonOk);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "El titulo de la ventana ocupa 200 bytes, y el instalador admite 100");
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_FALSE(progress->isVisible());
}

// Values that the setup program would refuse as damaged are refused here, before the dialog,
// naming the field.
TEST_F(SetupWrite, ValuesTheSetupProgramRefusesAreRefusedBeforeTheDialogNamingTheField)
{
    // A trailing or leading backslash leaves an empty part of the path, while "/" and ".." are
    // refused by name. Clearing prompts.shown after each case keeps every message at index 0.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"Juegos\\", "La carpeta del menu de inicio no vale para el instalador: la ruta tiene una parte vacia"},
        {"Juegos/Arcade", "La carpeta del menu de inicio no vale para el instalador: la ruta contiene \"/\""},
        {"..", "La carpeta del menu de inicio no vale para el instalador: la ruta contiene \"..\""},
        {"\\abs", "La carpeta del menu de inicio no vale para el instalador: la ruta tiene una parte vacia"},
    };
    addFiles({{"a.exe", 3}});
    b->edNombre->setText("Juego");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        b->edInicio->setText(c.typed);
        prompts.answer(platform::ButtonOk);
        clickCreate();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        prompts.shown.clear();
    }
    b->edInicio->setText("Juegos");
    // Names containing either slash are refused; only the message's prefix is checked, since the
    // rest can differ by name.
    for (const char* name : {"AC/DC Tribute", "a\\b"}) {
        SCOPED_TRACE(name);
        b->edNombre->setText(name);
        prompts.answer(platform::ButtonOk);
        clickCreate();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.startsWith("El nombre del juego no vale para el instalador: "))
            << prompts.shown[0].text.toStdString();
        prompts.shown.clear();
    }
    EXPECT_EQ(dialogs.calls.size(), 1u) << "the save dialog never opened";
    EXPECT_FALSE(progress->isVisible());
}

// A picture typed into the picture field, and an icon changed since it was chosen, are refused
// when the setup program is written, with the messages of choosing them; nothing is written.
TEST_F(SetupWrite, APictureOrIconThatChangedIsRefusedAtWritingTime)
{
    addFiles({{"a.exe", 3}});
    QDir().mkpath(dir.file("out"));
    // The file is 40000 bytes, not the size the message asks for. Although a save answer is
    // queued, no output appears.
    b->edImagen->setText(dir.write("typed.bmp", QByteArray(40000, 'p')));
    dialogs.choose(out());
    prompts.answer(platform::ButtonOk);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8("La imagen tiene que ser de 116x290\xc2\xb7" "256 colores (34718 bytes)"));
    EXPECT_FALSE(QFileInfo::exists(out()));

    b->edImagen->clear();
    const QString icon = dir.write("i.ico", testsupport::iconFile({testsupport::iconImage(32, 32, 4, 5)}));
    dialogs.choose(icon);
    b->PageControl1->setCurrentWidget(b->Datos);
    // Clicking the icon opens the chooser, which takes the queued 32 x 32 icon and stores its path
    // in RutaIcono.
    QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
    ASSERT_EQ(b->RutaIcono, icon);
    // The file is rewritten at the same path after it was accepted, so only a check at writing
    // time can refuse it.
    dir.write("i.ico", testsupport::iconFile({testsupport::iconImage(32, 32, 8, 5)}));   // 256 colours now
    dialogs.choose(out());
    prompts.answer(platform::ButtonOk);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, QString::fromUtf8("El icono tiene que ser de 32x32\xc2\xb7" "16 colores (766 bytes)"));
    EXPECT_FALSE(QFileInfo::exists(out()));
    EXPECT_FALSE(progress->isVisible());
    // After a refusal the builder is enabled again, with no progress window left showing.
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(SetupWrite, ACancelledSaveDialogWritesNothing)
{
    addFiles({{"a.exe", 3}});
    // The cancelled answer makes the save dialog return no file; calls[1] is that save dialog,
    // after addFiles' call.
    dialogs.cancel();
    clickCreate();
    ASSERT_EQ(dialogs.calls.size(), 2u);
    const platform::FileDialogSpec& spec = dialogs.calls[1].spec;
    EXPECT_EQ(dialogs.calls[1].kind, testsupport::DialogCall::Save);
    EXPECT_EQ(spec.filters, QStringList({"Archivos ejecutables (*.exe)"}));
    EXPECT_EQ(spec.defaultSuffix, "exe");
    // The builder asks before replacing a file itself, after refusing one of its sources.
    EXPECT_FALSE(spec.confirmOverwrite);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(SetupWrite, AnExistingOutputIsReplacedOnlyAfterYes)
{
    addFiles({{"a.exe", 3}});
    QDir().mkpath(dir.file("out"));
    dir.write("out/juego.exe", "old setup");
    // The question must match exactly, including its "\r" line break.
    const QString question = "El archivo \"" + out() + "\" ya existe.\rQuieres reemplazarlo?";
    dialogs.choose(out());
    // Answering No leaves the old file's bytes as they were, and the progress window is never
    // shown.
    prompts.answer(platform::ButtonNo);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, question);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Question);
    EXPECT_EQ(prompts.shown[0].buttons, platform::ButtonYes | platform::ButtonNo);
    EXPECT_EQ(testsupport::readFile(out()), "old setup");
    EXPECT_FALSE(progress->isVisible());

    dialogs.choose(out());
    prompts.answer(platform::ButtonYes);
    clickCreate();
    EXPECT_EQ(prompts.shown.size(), 2u);
    // With Yes, the old text is replaced by the carried image followed by the written data for the
    // single 3-byte source.
    EXPECT_EQ(testsupport::readFile(out()).size(), carriedTesmor().size() + 5 + 9 + 6 + 3);
}

// The output chosen is one of the files to install, by its own name or through a link: the
// builder names it, asks nothing else, and the file stays as it was.
TEST_F(SetupWrite, AnOutputThatIsOneOfTheSourcesIsRefusedInsteadOfTheReplaceQuestion)
{
    addFiles({{"a.exe", 3}, {"b.dat", 4}});
    // The link makes enlace another path to the test folder, so enlace/b.dat is b.dat under
    // another name. The message then adds the source's own path in quotes.
    ASSERT_TRUE(QFile::link(dir.path(), dir.file("enlace")));
    const QByteArray before = testsupport::readFile(dir.file("b.dat"));
    const struct {
        QString chosen;
        QString named;
    } cases[] = {{dir.file("b.dat"), ""}, {dir.file("enlace/b.dat"), " (\"" + dir.file("b.dat") + "\")"}};
    // For each path, the refusal replaces the replace question, b.dat keeps its bytes, and the
    // builder is left enabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        prompts.shown.clear();
        dialogs.choose(c.chosen);
        prompts.answer(platform::ButtonOk);
        clickCreate();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "No se puede escribir el programa de instalacion sobre \"" + c.chosen
                                             + "\": es uno de los archivos que instala" + c.named);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(testsupport::readFile(dir.file("b.dat")), before);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(SetupWrite, WritesTheSetupProgramAndHidesTheProgressWindow)
{
    addFiles({{"a.exe", 20000}, {"b.dat", 5}});
    b->edNombre->setText("Juego");
    QDir().mkpath(dir.file("out"));
    dialogs.choose(out());
    // Showing the builder modally checks that the progress window still appears and is hidden
    // again under a modal builder.
    showModal();
    bool shownDuring = false;
    QString destino, info1;
    // These values are captured while the write runs, because after it ends the labels are reset,
    // as the checks that follow show.
    duringWrite([&] {
        shownDuring = progress->isVisible();
        destino = progress->lblDestino->text();
        info1 = progress->Info1->text();
    });
    clickCreate();
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(destino, out());
    EXPECT_EQ(info1, "->");
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->Info1->text(), "Origen:");
    EXPECT_EQ(progress->Info3->text(), "Escribiendo archivos..");
    EXPECT_EQ(progress->ProgresoTotal->value(), progress->ProgresoTotal->maximum());
    EXPECT_TRUE(b->isEnabled());
    const QByteArray written = testsupport::readFile(out());
    ASSERT_EQ(written.size(), carriedTesmor().size() + 5 + 9 + 6 + 9 + 6 + 20000 + 5);
    // The output is marked executable as well as written.
    EXPECT_TRUE(QFileInfo(out()).isExecutable());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SetupWrite, CancelFromTheProgressWindowWhileTheBuilderIsModalLeavesTheOldFile)
{
    addFiles({{"a.exe", 3 * 8193}});
    QDir().mkpath(dir.file("out"));
    dir.write("out/juego.exe", "old setup");
    dialogs.choose(out());
    prompts.answer(platform::ButtonYes);   // replace it
    showModal();
    bool builderEnabled = true;
    duringWrite([&] {
        builderEnabled = b->isEnabled();
        // A second write cannot start: the builder takes no click now.
        systemClick(b->Crear_Inst);
        // The builder's Create click is swallowed under the modal progress, as shown by only two
        // dialog calls, while the progress window's Button1 takes the click and cancels.
        systemClick(progress->Button1);
    });
    clickCreate();
    EXPECT_FALSE(builderEnabled);
    EXPECT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(testsupport::readFile(out()), "old setup");
    // No other file is left in out after cancelling, and the old output keeps its contents.
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files), QStringList({"juego.exe"}));
    EXPECT_FALSE(progress->isVisible());
    // The fixture's Cancelar_Inst flag reads false once the cancel has been handled.
    EXPECT_FALSE(Cancelar_Inst);
    EXPECT_TRUE(b->isEnabled());
    // The builder keeps its values, and the next write starts with the cancel cleared.
    EXPECT_EQ(captions(), QStringList({"\\a.exe"}));
    // A second write with Yes completes, producing more than the carried image alone.
    dialogs.choose(out());
    prompts.answer(platform::ButtonYes);
    clickCreate();
    EXPECT_GT(testsupport::readFile(out()).size(), carriedTesmor().size());
}

TEST_F(SetupWrite, TheProgressWindowsCloseBoxHidesItWithoutStopping)
{
    addFiles({{"a.exe", 3 * 8193}});
    QDir().mkpath(dir.file("out"));
    dialogs.choose(out());
    showModal();
    // Closing the progress window only hides it; the output still reaches its full size.
    duringWrite([&] { progress->close(); });
    clickCreate();
    EXPECT_EQ(testsupport::readFile(out()).size(), carriedTesmor().size() + 5 + 9 + 6 + 3 * 8193);
}

TEST_F(SetupWrite, AMissingSourceLeavesNoOutputAndHidesTheProgressWindow)
{
    addFiles({{"a.exe", 3}, {"b.dat", 4}});
    // b.dat is deleted after it was added, so the write fails at that source with "File not found"
    // and leaves no output behind.
    QFile::remove(dir.file("b.dat"));
    QDir().mkpath(dir.file("out"));
    dialogs.choose(out());
    prompts.answer(platform::ButtonOk);
    clickCreate();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "File not found");
    EXPECT_FALSE(QFileInfo::exists(out()));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(b->isEnabled());
}

} // namespace
