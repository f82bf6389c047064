// Drives the setup builder offscreen as a user does and writes a game's setup program with the
// carried Tesmor image, for the end-to-end test that installs it with the real Tesmor.
//   builder_setup GAME_DIR OUTPUT
// GAME_DIR holds bin/juego, datos/nivel1.map, leeme.txt and vacio.
#include "distribution/ui/progress_window.h"
#include "distribution/ui/setup_builder.h"
#include "distribution/ui/setup_preview.h"
#include "platform/core/app_info.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <deque>

namespace {

// The file dialogs answer from a queue; any message box ends the run as a failure.
class Answers final : public platform::DialogService, public platform::PromptService {
public:
    // Each openFiles call takes the next queued list in order; once the queue is empty it answers
    // as if cancelled.
    std::deque<QStringList> files;
    QString save;
    bool failed = false;
    int saveDialogs = 0;
    // While expectRefusal is set, prompts are collected here; otherwise any prompt sets failed.
    QStringList refusals;   // messages expected now, instead of a failure
    bool expectRefusal = false;

    std::optional<QString> openFile(QWidget*, const platform::FileDialogSpec&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(QWidget*, const platform::FileDialogSpec&) override
    {
        if (files.empty())
            return std::nullopt;
        QStringList f = files.front();
        files.pop_front();
        return f;
    }
    // Every save dialog answers with the same path and is counted, so a refusal before the dialog
    // leaves saveDialogs at 0.
    std::optional<QString> saveFile(QWidget*, const platform::FileDialogSpec&) override
    {
        ++saveDialogs;
        return save;
    }
    std::optional<QString> existingDirectory(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    int ask(const platform::Prompt& p) override
    {
        if (expectRefusal) {
            refusals << p.text;
            return platform::ButtonOk;
        }
        std::fprintf(stderr, "message: %s\n", qPrintable(p.text));
        failed = true;
        return platform::ButtonOk;
    }
};

// Ctrl+A first selects the existing text, so typing replaces it; with replace false the text is
// added at the cursor.
void type(QWidget* w, const QString& text, bool replace = true)
{
    w->setFocus();
    if (replace)
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
}

void rename(TFCrear_Instalacion* b, int row, const QString& text)
{
    QTreeWidgetItem* item = b->Lista->topLevelItem(row);
    // Clicking the row selects it, and F2 then opens its editor, which is found as the focus
    // widget.
    QTest::mouseClick(b->Lista->viewport(), Qt::LeftButton, {}, b->Lista->visualItemRect(item).center());
    b->Lista->setFocus();
    QTest::keyClick(b->Lista, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Processing events lets the finished edit reach the row before the next step.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application is constructed, so the offscreen setting
    // must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: builder_setup GAME_DIR OUTPUT\n");
        return 2;
    }
    const QDir game(QFile::decodeName(argv[1]));
    QTemporaryDir config;
    // Settings go to a file in a temporary folder, which is removed when config goes out of scope
    // at the end of main.
    Ruta_Config = config.filePath(QStringLiteral("Config.ini"));
    Answers answers;
    platform::setDialogService(&answers);
    platform::setPromptService(&answers);
    // The two Button2 clicks below take these two lists in this order, adding four rows.
    answers.files.push_back({game.filePath("bin/juego"), game.filePath("datos/nivel1.map")});
    answers.files.push_back({game.filePath("leeme.txt"), game.filePath("vacio")});
    answers.save = QFile::decodeName(argv[2]);

    auto* b = FCrear_Instalacion = new TFCrear_Instalacion();
    FPre_Inst = new TFPre_Inst();
    FProgreso_Inst = new TFProgreso_Inst(b);
    b->show();
    QApplication::setActiveWindow(b);

    type(b->Info, QStringLiteral("Un juego."));
    QTest::keyClick(b->Info, Qt::Key_Return);
    QTest::keyClicks(b->Info, QStringLiteral("Segunda linea."));
    type(b->edNombre, QStringLiteral("Juego de prueba"));
    type(b->edCaption, QStringLiteral("Juego de prueba"));
    type(b->edInicio, QStringLiteral("Juegos"));
    type(b->edRuta, QStringLiteral("~/Juegos/Mi juego/"));

    b->PageControl1->setCurrentWidget(b->Archivos);
    QTest::mouseClick(b->Button2, Qt::LeftButton);
    QTest::mouseClick(b->Button2, Qt::LeftButton);
    // The two renames use the two forms of path, without and with a leading backslash.
    rename(b, 0, QStringLiteral("bin\\juego"));
    rename(b, 1, QStringLiteral("\\datos\\nivel1.map"));
    b->Archivo_Principal->setFocus();
    QTest::keyClick(b->Archivo_Principal, Qt::Key_Home);

    // A start-menu folder the setup program would refuse: refused here, naming the field, before
    // the save dialog; nothing is written. Then the folder as it should be.
    {
        b->PageControl1->setCurrentWidget(b->Datos);
        type(b->edInicio, QStringLiteral("Juegos\\"));
        answers.expectRefusal = true;
        QTest::mouseClick(b->Crear_Inst, Qt::LeftButton);
        answers.expectRefusal = false;
        // Success here needs one refusal naming the start-menu folder, no save dialog and no
        // output file.
        if (answers.refusals.size() != 1 || !answers.refusals[0].startsWith(QStringLiteral("La carpeta del menu de inicio"))
            || answers.saveDialogs != 0 || QFileInfo::exists(answers.save)) {
            std::fprintf(stderr, "the start-menu folder \"Juegos\\\" was not refused before the save dialog: %s\n",
                         qPrintable(answers.refusals.join(QStringLiteral(" | "))));
            return 1;
        }
        type(b->edInicio, QStringLiteral("Juegos"));
        b->PageControl1->setCurrentWidget(b->Archivos);
    }

    QTest::mouseClick(b->Crear_Inst, Qt::LeftButton);
    // The executable bit on the output is the sign that the write finished; any prompt during it
    // shows in answers.failed.
    const bool written = QFileInfo(answers.save).isExecutable();
    delete b;
    delete FPre_Inst;
    if (answers.failed || !written) {
        std::fprintf(stderr, "no setup program written\n");
        return 1;
    }
    // The exit status is 2 for wrong arguments, 1 for any failure and 0 once the setup program is
    // written.
    return 0;
}
