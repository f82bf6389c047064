// The installation run as the user drives it: Install, the copy, the shortcuts, the closing
// question, and Cancel, Exit and failures in the middle.
#include "setup_fixture.h"

#include "platform/core/atomic_file.h"
#include "platform/core/system_call.h"
#include "setup_stub/core/installation.h"
#include "shared/setup_package.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

using namespace testsupport;
using setup::Slot;

namespace {

// Helpers shared by the install tests: a listing of a folder, an action run once during the copy,
// a check for a single prompt, and filler bytes.
class SetupInstall : public SetupWindowTest {
protected:
    // Everything below a folder, relative, sorted ("" when it does not exist).
    static QStringList tree(const QString& folder)
    {
        QStringList out;
        // NoDotAndDotDot with Subdirectories yields every file and folder at any depth, hidden
        // ones included; a missing folder yields nothing, so the result is an empty list.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        // Sorting makes the listing independent of directory order, so it can be compared with a
        // literal list such as {"bin", "bin/motor"}.
        out.sort();
        return out;
    }

    // Runs `action` once, at the first progress the total bar shows.
    void midCopy(std::function<void()> action)
    {
        // The flag is shared by every copy of the lambda, and the connection is never removed, so
        // later value changes see it set and the action runs only once.
        auto fired = std::make_shared<bool>(false);
        QObject::connect(ins->ProgresoTotal, &QProgressBar::valueChanged, ins.get(), [this, fired, action](int v) {
            if (v > 0 && !*fired) {
                *fired = true;
                // The zero timer defers the action to the next pass of the event loop, so it runs
                // during the copy and not inside the valueChanged emission.
                QTimer::singleShot(0, ins.get(), action);
            }
        });
    }

    // The run showed exactly one prompt, this one.
    void expectOnlyPrompt(const char* caption, const char* text, platform::PromptIcon icon, int buttons)
    {
        // This is an ASSERT, so the indexing below never reads an empty list.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, caption);
        EXPECT_EQ(prompts.shown[0].text, text);
        EXPECT_EQ(prompts.shown[0].icon, icon);
        EXPECT_EQ(prompts.shown[0].buttons, buttons);
    }

    // The byte at i is seed + 7*i + i/251, wrapped to char; it changes with the position, so bytes
    // written at the wrong offset do not match.
    static QByteArray bytes(qsizetype n, char seed)
    {
        QByteArray b(n, '\0');
        for (qsizetype i = 0; i < n; ++i)
            b[i] = static_cast<char>(seed + i * 7 + i / 251);
        return b;
    }
};

// Several files of several blocks, so that a click can land between two of them.
std::vector<PackagedFile> bigFiles()
{
    // Each file holds kCopyBlock + 5 copies of one letter, 'a' to 'd', so it takes one full block
    // and then five bytes more.
    std::vector<PackagedFile> files;
    for (int i = 0; i < 4; ++i)
        files.push_back({"\\datos\\f" + QByteArray::number(i), QByteArray(tesmor::kCopyBlock + 5, 'a' + i)});
    return files;
}

} // namespace

TEST_F(SetupInstall, CopiesEveryFileByteForByteIntoTheFolderItMakes)
{
    // The data begins with the ELF header bytes; the checks below expect it to become executable,
    // as the "#!" script and the main file do.
    const QByteArray elf = "\x7f" "ELF" + bytes(100, 1);
    // Sizes a byte apart, an empty file, nested folders and a file three blocks long, so each ends
    // at a different place in its last block.
    const std::vector<PackagedFile> files = {
        {"\\vacio.txt", ""},
        {"\\a8192", bytes(8192, 'a')},
        {"\\datos\\niveles\\mapa1.map", bytes(8193, 'b')},
        {"\\datos\\b8194", bytes(8194, 'c')},
        {"\\bin\\motor", elf},
        {"\\bin\\lanzar.sh", "#!/bin/sh\necho hola\n"},
        {"\\juego", "main file"},
        {"\\grande", bytes(2 * tesmor::kCopyBlock + 17, 'd')},
    };
    open(files);
    // A file already in the folder is overwritten, not kept.
    dir.write(QStringLiteral("juegos/a8192"), "old contents, replaced");
    // The folder is typed without its trailing "/"; the check on edRuta below shows the run adds
    // it.
    typeFolder(target().chopped(1));   // no trailing "/": the run adds it
    // The scripted reply for the closing message, the only prompt this run shows.
    prompts.answer(platform::ButtonOk);
    clickInstall();

    expectOnlyPrompt("Instalacion completada", "La instalacion se completo con exito", platform::PromptIcon::Information,
                     platform::ButtonOk);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ins->edRuta->text(), target());
    EXPECT_EQ(ins->lblInfo->text(), "Instalacion completada");
    EXPECT_EQ(ins->ProgresoTotal->value(), TIns::kBarSteps);
    // PreguntarEjecutar is not set, so the run asks nothing at the end and starts nothing.
    EXPECT_TRUE(shell.started.isEmpty());

    for (const auto& [name, content] : files) {
        // mid(1) drops the leading "\" and nativePath turns the rest into a path below the folder:
        // "\datos\b8194" becomes "datos/b8194".
        const QString path = target(setup::nativePath(name.mid(1)));
        EXPECT_EQ(readFile(path), content) << path.toStdString();
    }
    // The folders the run made show in the listing too, and no other file or folder appears in it.
    EXPECT_EQ(tree(target()), (QStringList{"a8192", "bin", "bin/lanzar.sh", "bin/motor", "datos", "datos/b8194",
                                           "datos/niveles", "datos/niveles/mapa1.map", "grande", "juego",
                                           "vacio.txt"}));
    const auto exec = [&](const QString& n) { return QFileInfo(target(n)).permissions().testFlag(QFile::ExeOwner); };
    EXPECT_TRUE(exec("bin/motor"));
    EXPECT_TRUE(exec("bin/lanzar.sh"));
    EXPECT_TRUE(exec("juego")) << "the main file";
    // Plain data files, such as b8194 and a8192, do not get the owner's execute bit.
    EXPECT_FALSE(exec("datos/b8194"));
    EXPECT_FALSE(exec("a8192"));
    // No shortcut was asked for.
    EXPECT_TRUE(tree(dir.file("Desktop")).isEmpty());
    // openProgram made the Desktop folder; "data" is the parent of the applications folder, which
    // nothing has made.
    EXPECT_FALSE(QFileInfo::exists(dir.file("data")));
}

TEST_F(SetupInstall, AFolderThatIsNotAbsoluteIsRefusedAndTildeIsHome)
{
    open({{"\\a", "x"}});
    typeFolder("juegos/x");
    prompts.answer(platform::ButtonOk);
    clickInstall();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "La carpeta de instalacion tiene que ser una ruta absoluta");
    EXPECT_FALSE(ins->Instalando);
    EXPECT_EQ(ins->btnInstalar->text(), "Install! ");
    EXPECT_EQ(ended, 0);

    const QByteArray home = qgetenv("HOME");
    // HOME now points at the temporary folder, so "~/TGames" goes below it; it is restored at
    // once, because the run has already ended when clickInstall returns, as the checks after it
    // show.
    qputenv("HOME", dir.path().toUtf8());
    typeFolder("~/TGames");
    prompts.answer(platform::ButtonOk);
    clickInstall();
    qputenv("HOME", home);
    EXPECT_EQ(readFile(dir.file("TGames/a")), "x");
    EXPECT_EQ(ended, 1);
}

TEST_F(SetupInstall, ShortcutsAreValidDesktopEntriesWhereTheOptionsSay)
{
    const QByteArray script = "#!/bin/sh\nexit 0\n";
    // The slots give a main file in a subfolder, a shortcut and a start-menu folder (both with
    // ".lnk", which becomes ".desktop"), both shortcut options, and the question at the end.
    open({{"\\bin\\mi juego", script}, {"\\datos.txt", "d"}}, [](QByteArray& image, const setup::LayoutPlace& place) {
        setup::writeTextSlot(image, place, Slot::ArchivoPrincipal, "bin\\mi juego");
        setup::writeTextSlot(image, place, Slot::NombreAccesoDirecto, "Mi juego.lnk");
        setup::writeTextSlot(image, place, Slot::CarpetaMenuInicio, "Juegos\\Mi juego.lnk");
        setup::writeTextSlot(image, place, Slot::NombrePrograma, "Mi juego ahora?");
        setup::writeOption(image, place, Slot::AccesoEscritorio, true);
        setup::writeOption(image, place, Slot::AccesoMenuInicio, true);
        setup::writeOption(image, place, Slot::PreguntarEjecutar, true);
    });
    // A "$" and double quotes in the folder test the quoting in the Exec line.
    typeFolder(target("con $ y \"comillas\"/"));
    prompts.answer(platform::ButtonYes);
    clickInstall();

    // With PreguntarEjecutar set, the closing message adds a second line after "\r" with the
    // program name, and it offers Yes and No with a question icon.
    expectOnlyPrompt("Instalacion completada", "La instalacion se completo con exito\rQuieres ejecutar Mi juego ahora?",
                     platform::PromptIcon::Question, platform::ButtonYes | platform::ButtonNo);
    const QString main = target("con $ y \"comillas\"/bin/mi juego");
    // Answering Yes starts the main file with its own folder as the working folder.
    EXPECT_EQ(shell.started, QStringList{main + "||" + QFileInfo(main).path()});

    const QString desktop = dir.file("Desktop/Mi juego.desktop");
    const QString menu = dir.file("data/applications/Juegos/Mi juego.desktop");
    ASSERT_TRUE(QFileInfo::exists(desktop));
    ASSERT_TRUE(QFileInfo::exists(menu));
    const QByteArray entry = readFile(menu);
    // The desktop entry and the menu entry have the same bytes.
    EXPECT_EQ(readFile(desktop), entry);
    EXPECT_TRUE(entry.contains("Name=Mi juego\n"));
    // Inside the quoted Exec value, "$" and '"' take a backslash and that backslash is escaped
    // again, so the file holds `\\$` and `\\"`.
    EXPECT_TRUE(entry.contains(("Exec=\"" + target("con \\\\$ y \\\\\"comillas\\\\\"/bin/mi juego") + "\"\n").toUtf8()))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(("Path=" + QFileInfo(main).path() + "\n").toUtf8()));

    // The check with desktop-file-validate runs only where the tool is installed; otherwise the
    // test is skipped after the checks above.
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const QString& f : {desktop, menu}) {
        QProcess p;
        p.start(validate, {f});
        // A run that takes more than 20 s fails the test instead of hanging it.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << f.toStdString() << ": " << p.readAll().toStdString();
        EXPECT_TRUE(p.readAll().trimmed().isEmpty());
    }
}

TEST_F(SetupInstall, BoxesUntickedDuringTheCopyCountAndTheGameStartsThroughTheShell)
{
    // A main file that is not a program: the menu entry opens it with xdg-open and the answer Yes
    // opens it through the shell.
    std::vector<PackagedFile> files = bigFiles();
    files.push_back({"\\leeme.html", "<p>hola</p>"});
    open(files, [](QByteArray& image, const setup::LayoutPlace& place) {
        setup::writeTextSlot(image, place, Slot::ArchivoPrincipal, "leeme.html");
        setup::writeTextSlot(image, place, Slot::NombreAccesoDirecto, "Juego.lnk");
        setup::writeOption(image, place, Slot::AccesoEscritorio, true);
        setup::writeOption(image, place, Slot::AccesoMenuInicio, true);
        setup::writeOption(image, place, Slot::PreguntarEjecutar, true);
    });
    typeFolder(target());
    // During the copy, the shortcut boxes still take clicks while the folder field and Browse are
    // disabled and Install reads "Cancelar"; unticking the desktop box at that point means no
    // desktop entry is made.
    midCopy([this] {
        EXPECT_TRUE(ins->CheckEscritorio->isEnabled());
        EXPECT_FALSE(ins->edRuta->isEnabled());
        EXPECT_FALSE(ins->btnBuscar->isEnabled());
        EXPECT_EQ(ins->btnInstalar->text(), "Cancelar");
        QTest::mouseClick(ins->CheckEscritorio, Qt::LeftButton);
    });
    prompts.answer(platform::ButtonYes);
    clickInstall();
    EXPECT_FALSE(QFileInfo::exists(dir.file("Desktop/Juego.desktop")));
    // The untouched start-menu slot holds no "\": the entry lands in the applications folder.
    const QByteArray entry = readFile(dir.file("data/applications/Juego.desktop"));
    EXPECT_TRUE(entry.contains(("Exec=xdg-open \"" + target("leeme.html") + "\"\n").toUtf8())) << entry.toStdString();
    EXPECT_EQ(shell.opened, QStringList{target("leeme.html")});
    EXPECT_EQ(ended, 1);
}

TEST_F(SetupInstall, CancelMidCopyLeavesNothingAndTheNextRunStartsAfresh)
{
    open(bigFiles(), [](QByteArray& image, const setup::LayoutPlace& place) {
        setup::writeOption(image, place, Slot::AccesoEscritorio, true);
    });
    // The run has to make two folders, uno and dos, below juegos, which holds a file made before
    // the run.
    typeFolder(target("uno/dos"));
    dir.write("juegos/ya_estaba", "kept");
    // The click lands on Install, which reads "Cancelar" during the copy.
    midCopy([this] { QTest::mouseClick(ins->btnInstalar, Qt::LeftButton); });
    clickInstall();

    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(ended, 0);
    // Only the folders and files this run made are removed; juegos and the file in it were already
    // there, so they stay.
    EXPECT_EQ(tree(target()), QStringList{"ya_estaba"}) << "what the run made is gone";
    EXPECT_TRUE(tree(dir.file("Desktop")).isEmpty());
    EXPECT_FALSE(ins->Instalando);
    // Cancel brings back "Instalar!", not the slot text "Install! " the window opened with.
    EXPECT_EQ(ins->btnInstalar->text(), "Instalar!");
    EXPECT_TRUE(ins->edRuta->isEnabled());
    EXPECT_TRUE(ins->btnBuscar->isEnabled());
    EXPECT_TRUE(ins->lblNArchivos->isVisible());
    EXPECT_FALSE(ins->ProgresoTotal->isVisible());
    EXPECT_EQ(ins->ProgresoTotal->value(), 0);
    EXPECT_TRUE(ins->lblInfo->text().isEmpty());

    prompts.answer(platform::ButtonOk);
    clickInstall();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(readFile(target("uno/dos/datos/f3")), bigFiles()[3].second);
    // The desktop option is set but the shortcut slot is untouched, so the shortcut takes the
    // slot's text as it stands, trailing spaces included.
    EXPECT_TRUE(QFileInfo::exists(dir.file("Desktop/NOMBRE_ADIRECTO" + QString(90, ' ') + ".desktop")));
}

TEST_F(SetupInstall, ExitMidCopyAsksAndYesStopsUndoesAndEnds)
{
    open(bigFiles());
    typeFolder(target());
    midCopy([this] { QTest::mouseClick(ins->btnSalir, Qt::LeftButton); });
    // Exit during the copy asks first; Yes stops the copy, removes the folder the run made and
    // ends the program once.
    prompts.answer(platform::ButtonYes);
    clickInstall();
    expectOnlyPrompt("Exit ", "Cancel installation and exit?", platform::PromptIcon::Question,
                     platform::ButtonYes | platform::ButtonNo);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(SetupInstall, ExitMidCopyAnsweredNoLetsTheCopyFinish)
{
    open(bigFiles());
    typeFolder(target());
    midCopy([this] { QTest::mouseClick(ins->btnSalir, Qt::LeftButton); });
    // The replies are used in order: No to the exit question, then OK to the closing message of
    // the copy that goes on.
    prompts.answer(platform::ButtonNo);
    prompts.answer(platform::ButtonOk);
    clickInstall();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].caption, "Instalacion completada");
    EXPECT_EQ(readFile(target("datos/f2")), bigFiles()[2].second);
    EXPECT_EQ(ended, 1);
}

TEST_F(SetupInstall, ClosingTheWindowMidCopyIsExit)
{
    open(bigFiles());
    typeFolder(target());
    // Closing the window goes the same way as Exit: the same question, and Yes undoes the run.
    midCopy([this] { ins->close(); });
    prompts.answer(platform::ButtonYes);
    clickInstall();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Cancel installation and exit?");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(SetupInstall, AFailedFolderIsReportedAndUndoneThenCancelRestoresTheWindow)
{
    open({{"\\primero", "1"}, {"\\nivel\\dos", "2"}, {"\\tercero", "3"}});
    // A file named "nivel" sits where the package needs a folder, so making that folder fails with
    // ENOTDIR.
    dir.write("juegos/nivel", "a file where a folder must go");
    typeFolder(target());
    prompts.answer(platform::ButtonOk);
    clickInstall();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompts.shown[0].text,
              "No se puede crear la carpeta " + target("nivel") + ": " + QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    // "primero" is listed first in the package, but it is absent afterwards: the run leaves only
    // the file that was there before it.
    EXPECT_EQ(tree(target()), QStringList{"nivel"}) << "nothing is written";
    EXPECT_FALSE(ins->Instalando);
    // After the error the run is over, yet Install still reads "Cancelar"; the click below puts
    // the window back as it was before the run.
    EXPECT_EQ(ins->btnInstalar->text(), "Cancelar");
    EXPECT_EQ(ended, 0);

    clickInstall();
    EXPECT_EQ(ins->btnInstalar->text(), "Instalar!");
    EXPECT_TRUE(ins->lblNArchivos->isVisible());
    EXPECT_TRUE(ins->edRuta->isEnabled());
}

TEST_F(SetupInstall, APackageOfNoFilesMakesTheFolderAndTheShortcuts)
{
    // An empty file list still yields the folder and the desktop shortcut.
    open({}, [](QByteArray& image, const setup::LayoutPlace& place) {
        setup::writeTextSlot(image, place, Slot::NombreAccesoDirecto, "Nada.lnk");
        setup::writeOption(image, place, Slot::AccesoEscritorio, true);
    });
    typeFolder(target());
    prompts.answer(platform::ButtonOk);
    clickInstall();
    EXPECT_TRUE(QFileInfo(target()).isDir());
    EXPECT_TRUE(QFileInfo::exists(dir.file("Desktop/Nada.desktop")));
    EXPECT_EQ(ended, 1);
}

namespace {

// How the two shortcut places are found, what the closing message says after its first line,
// and which shortcuts exist afterwards. Each line of `leftOut` begins the message's line.
struct ShortcutPlaceCase {
    const char* name;
    // Changes the temporary folder after the window opens and before the run, for example by
    // removing Desktop.
    std::function<void(const TempDir& dir)> arrange;
    int writerFailure;   // errno for every write of a Desktop Entry, 0 for none
    // Message prefixes, one for each shortcut not made, in order; {D} and {A} stand for the
    // desktop and applications folders and are filled in by the test.
    QStringList leftOut;
    QStringList shortcuts;   // below the temporary folder
};

// Lets gtest print a case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const ShortcutPlaceCase& c) { return os << c.name; }

const QString kDesktopLink = QStringLiteral("Desktop/Juego.desktop");
const QString kMenuLink = QStringLiteral("data/applications/Juegos/Juego.desktop");

std::vector<ShortcutPlaceCase> shortcutPlaceCases()
{
    // The system's text for ENOTDIR, the error the run reports when a file stands where a folder
    // must be made.
    const QString notDir = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // Removes the Desktop folder that openProgram made, so the desktop shortcut has no folder to
    // go in.
    const auto noDesktop = [](const TempDir& d) { QDir(d.file("Desktop")).removeRecursively(); };
    const auto desktopFile = [](const TempDir& d) {
        QDir(d.file("Desktop")).removeRecursively();
        d.write("Desktop", "not a folder");
    };
    // A file at data/applications makes the menu entry fail when its folder is made.
    const auto applicationsFile = [](const TempDir& d) { d.write("data/applications", "not a folder"); };
    return {
        {"both_places_usable", [](const TempDir&) {}, 0, {}, {kDesktopLink, kMenuLink}},
        {"desktop_missing", noDesktop, 0,
         {"No se creo el acceso directo del escritorio {D}/Juego.desktop: no existe la carpeta {D}"}, {kMenuLink}},
        {"desktop_is_a_file", desktopFile, 0,
         {"No se creo el acceso directo del escritorio {D}/Juego.desktop: {D} no es una carpeta"}, {kMenuLink}},
        {"applications_is_a_file", applicationsFile, 0,
         {"No se creo el acceso directo del menu de inicio {A}/Juegos/Juego.desktop: No se puede crear la carpeta {A}: "
          + notDir},
         {kDesktopLink}},
        {"both_left_out",
         [=](const TempDir& d) {
             noDesktop(d);
             applicationsFile(d);
         },
         0,
         {"No se creo el acceso directo del escritorio {D}/Juego.desktop: no existe la carpeta {D}",
          "No se creo el acceso directo del menu de inicio {A}/Juegos/Juego.desktop: No se puede crear la carpeta {A}: "
              + notDir},
         {}},
        // The folders made for an entry that could not be written go again.
        {"entries_cannot_be_written", [](const TempDir&) {}, ENOSPC,
         {"No se creo el acceso directo del escritorio {D}/Juego.desktop: ",
          "No se creo el acceso directo del menu de inicio {A}/Juegos/Juego.desktop: "},
         {}},
    };
}

class ShortcutPlaces : public SetupInstall, public ::testing::WithParamInterface<ShortcutPlaceCase> {};

TEST_P(ShortcutPlaces, AShortcutLeftOutIsNamedAndTheGameStays)
{
    const ShortcutPlaceCase& c = GetParam();
    open({{"\\juego", "main file"}, {"\\datos\\a.txt", "a"}}, [](QByteArray& image, const setup::LayoutPlace& place) {
        setup::writeTextSlot(image, place, Slot::NombreAccesoDirecto, "Juego.lnk");
        setup::writeTextSlot(image, place, Slot::CarpetaMenuInicio, "Juegos\\Juego.lnk");
        setup::writeOption(image, place, Slot::AccesoEscritorio, true);
        setup::writeOption(image, place, Slot::AccesoMenuInicio, true);
    });
    // Runs after open(), so it changes the folders the window already points at.
    c.arrange(dir);
    // The hook is set only for the failing case and cleared right after the run, so it affects no
    // other part of the test; it fails each "open" call with the case's errno.
    if (c.writerFailure)
        platform::testing::setSystemCallHook(
            [&](const char* call) { return std::strcmp(call, "open") == 0 ? c.writerFailure : 0; });
    typeFolder(target());
    prompts.answer(platform::ButtonOk);
    clickInstall();
    platform::testing::setSystemCallHook({});

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Instalacion completada");
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Information);
    // The message's lines are split on "\r": the success line first, then one line for each
    // shortcut left out.
    const QStringList lines = prompts.shown[0].text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), c.leftOut.size() + 1) << prompts.shown[0].text.toStdString();
    EXPECT_EQ(lines[0], "La instalacion se completo con exito");
    for (qsizetype i = 0; i < c.leftOut.size(); ++i) {
        QString expected = c.leftOut[i];
        expected.replace("{D}", dir.file("Desktop")).replace("{A}", dir.file("data/applications"));
        EXPECT_TRUE(lines[i + 1].startsWith(expected)) << lines[i + 1].toStdString();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(readFile(target("juego")), "main file");
    EXPECT_EQ(readFile(target("datos/a.txt")), "a");
    // Each shortcut must exist exactly when the case lists it.
    for (const QString& link : {kDesktopLink, kMenuLink})
        EXPECT_EQ(QFileInfo(dir.file(link)).isFile(), c.shortcuts.contains(link)) << link.toStdString();
    // When no menu entry was made and no file was put in its place, "data" must be gone too: the
    // folders made for the entry are removed again.
    if (!c.shortcuts.contains(kMenuLink) && !QFileInfo(dir.file("data/applications")).isFile()) {
        EXPECT_FALSE(QFileInfo::exists(dir.file("data"))) << "made for the entry left out";
    }
}

// Each instance is named after its case, such as
// States/ShortcutPlaces.AShortcutLeftOutIsNamedAndTheGameStays/desktop_missing.
INSTANTIATE_TEST_SUITE_P(States, ShortcutPlaces, ::testing::ValuesIn(shortcutPlaceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
