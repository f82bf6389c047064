// The setup builder and the icon patcher given files that are no regular files: a FIFO that no
// one writes, /dev/zero, a folder and a unix socket. Each command returns at once with its
// refusal followed by the reason "Not a regular file", and nothing changes.
#include "builder_fixture.h"

#include "distribution/ui/cambiar_icono.h"
#include "platform/core/app_info.h"
#include "support/deadline.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

using namespace testsupport;

// Reason that ends each refusal; the two functions below build the whole message for a path.
const QString kNotRegular = QStringLiteral("Not a regular file");
// Refusal of a command that opens the file by name, quoting its path.
QString openRefusal(const QString& path) { return "Cannot open file \"" + path + "\". " + kNotRegular; }
// Refusal as an input/output error; the path is ignored so that both functions fit one
// function-pointer type.
QString inputOutputRefusal(const QString&) { return "File access denied: " + kNotRegular; }

// Fixture that runs one command under a time limit and collects the texts of the boxes it showed.
class NonRegularInputs : public BuilderTest {
protected:
    // The boxes that the command showed, the last (its error box) answered with OK.
    QStringList run(const std::string& what, const QString& fifo, const std::function<void()>& command)
    {
        // The OK is queued before the command so its closing error box is answered; a command that
        // asks a question first pushes its own answer in front of it.
        prompts.answer(platform::ButtonOk);
        {
            // The Deadline lives only while the command runs, so its limit covers that call alone;
            // it is given the FIFO path of the file under test.
            const Deadline limit(what, fifo);
            command();
        }
        QStringList out;
        for (const platform::Prompt& p : prompts.shown)
            out << p.text;
        // The check is guarded so that a command showing no box fails only on the list comparison
        // and never reads back() of an empty list.
        if (!prompts.shown.empty()) {
            EXPECT_EQ(prompts.shown.back().icon, platform::PromptIcon::Error);
        }
        // Both queues are emptied so that no box or unused answer carries into the next case.
        prompts.shown.clear();
        prompts.answers.clear();
        return out;
    }
};

// Every builder command meets every kind of non-regular file, and after each refusal the file
// list, main-file choices, picture path, icon path and memo must be as they were before the loop.
TEST_F(NonRegularInputs, TheBuilderRefusesThemAsGameFilesPictureIconAndText)
{
    b->show();
    // A non-empty memo makes Load text ask its question, and the picture field is set so that any
    // change to it would show.
    b->Info->setPlainText("kept");
    b->edImagen->setText("before");
    struct Case {
        const char* name;
        const char* ext;
        // command receives the fixture, but the lambdas work through the captured this; refusal
        // picks which of the two messages the command gives.
        std::function<void(BuilderTest& t, const QString& path)> command;
        QString (*refusal)(const QString& path);
    };
    // Add File, the picture and an .ico fail as input/output errors, while an executable's icon
    // and the text open the file by name and quote its path.
    const Case cases[] = {
        {"Add File", "exe",
         [this](BuilderTest&, const QString& p) {
             dialogs.chooseFiles({p});
             b->PageControl1->setCurrentWidget(b->Archivos);
             QTest::mouseClick(b->Button2, Qt::LeftButton);
         },
         inputOutputRefusal},
        {"picture", "bmp",
         [this](BuilderTest&, const QString& p) {
             dialogs.choose(p);
             b->PageControl1->setCurrentWidget(b->Datos);
             QTest::mouseClick(b->Abrir_Imagen, Qt::LeftButton);
         },
         inputOutputRefusal},
        {"icon file", "ico",
         [this](BuilderTest&, const QString& p) {
             dialogs.choose(p);
             b->PageControl1->setCurrentWidget(b->Datos);
             QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
         },
         inputOutputRefusal},
        {"icon of an executable", "exe",
         [this](BuilderTest&, const QString& p) {
             dialogs.choose(p);
             b->PageControl1->setCurrentWidget(b->Datos);
             QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
         },
         openRefusal},
        {"information text", "txt",
         [this](BuilderTest&, const QString& p) {
             dialogs.chooseFiles({p});
             // Goes in front of the OK queued by run, since the question comes before the refusal.
             prompts.answers.push_front(platform::ButtonYes);   // the text in the memo goes
             b->Cargartexto1->trigger();
         },
         openRefusal},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const NonRegular kind : kNonRegularKinds) {
            const std::string what = std::string(c.name) + " of a " + nonRegularName(kind);
            SCOPED_TRACE(what);
            // ++n gives each command and kind a file name of its own, numbered from 1, with the
            // extension its dialog expects.
            const QString path = dir.file(QStringLiteral("%1.%2").arg(++n).arg(QLatin1String(c.ext)));
            const NonRegularFile made(path, kind);
            const QStringList shown = run(what, made.fifo(), [&] { c.command(*this, path); });
            // The question before Load text, then the refusal.
            QStringList expected{c.refusal(path)};
            if (QLatin1String(c.ext) == QLatin1String("txt"))
                expected.prepend("Se va a borrar el texto actual\rContinuar?");
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(b->Lista->topLevelItemCount(), 0);
            EXPECT_EQ(b->Archivo_Principal->count(), 0);
            EXPECT_EQ(b->edImagen->text(), "before");
            EXPECT_TRUE(b->RutaIcono.isEmpty());
            EXPECT_EQ(b->Info->toPlainText(), "kept");
        }
    }
}

// The preview must refuse a FIFO, a device and a socket with the input/output error and stay
// hidden.
TEST_F(NonRegularInputs, ThePreviewRefusesThemAsItsPicture)
{
    b->show();
    int n = 0;
    // A folder is no picture file: the preview shows its own picture (the writer likewise).
    for (const NonRegular kind : {NonRegular::Fifo, NonRegular::Device, NonRegular::Socket}) {
        const std::string what = std::string("preview picture of a ") + nonRegularName(kind);
        SCOPED_TRACE(what);
        const QString path = dir.file(QStringLiteral("%1.bmp").arg(++n));
        const NonRegularFile made(path, kind);
        // The path goes straight into the picture field, so the preview itself meets the file and
        // the picture dialog is never used.
        b->edImagen->setText(path);
        const QStringList shown =
            run(what, made.fifo(), [&] { QTest::mouseClick(b->Previsualizar_Inst, Qt::LeftButton); });
        EXPECT_EQ(shown, QStringList{inputOutputRefusal(path)});
        EXPECT_FALSE(preview->isVisible());
    }
}

// Opens the menu "TQI" with a click on the menu bar and clicks the item, as a user does.
void clickItem(TFCambiar_Icono* w, QAction* item)
{
    // Clicks the middle of the menu's title on the bar, waits up to 2000 ms for the menu to show,
    // then clicks the middle of the item; qWait(1) lets work queued by the item run. An ASSERT
    // here returns only from this function.
    const QRect title = w->MainMenu1->actionGeometry(w->tqi1->menuAction());
    QTest::mouseClick(w->MainMenu1, Qt::LeftButton, Qt::NoModifier, title.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tqi1->isVisible(); }, 2000));
    QTest::mouseClick(w->tqi1, Qt::LeftButton, Qt::NoModifier, w->tqi1->actionGeometry(item).center());
    QTest::qWait(1);
}

// The patcher's Abrir1 and Abriricono1 items must refuse each kind of file, and a refused
// interpreter leaves the version label empty.
TEST_F(NonRegularInputs, TheIconPatcherRefusesThemAsInterpreterAndIcon)
{
    TFCambiar_Icono patcher;
    patcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patcher));
    int n = 0;
    for (const NonRegular kind : kNonRegularKinds) {
        // The interpreter and icon runs below put their own prefix before this text.
        const std::string what = std::string(" of a ") + nonRegularName(kind);
        SCOPED_TRACE(what);
        const QString tqi = dir.file(QStringLiteral("tqi%1.exe").arg(++n));
        const NonRegularFile interpreter(tqi, kind);
        dialogs.choose(tqi);
        EXPECT_EQ(run("interpreter" + what, interpreter.fifo(), [&] { clickItem(&patcher, patcher.Abrir1); }),
                  QStringList{"Error al abrir el archivo: " + kNotRegular});
        EXPECT_TRUE(patcher.lblVersion->text().isEmpty());

        // The icon file reuses n from the interpreter of the same kind.
        const QString ico = dir.file(QStringLiteral("icono%1.ico").arg(n));
        const NonRegularFile icon(ico, kind);
        dialogs.choose(ico);
        EXPECT_EQ(run("icon" + what, icon.fifo(), [&] { clickItem(&patcher, patcher.Abriricono1); }),
                  QStringList{openRefusal(ico)});
    }
}

} // namespace
