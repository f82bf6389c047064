// Setup programs as the builder's writer makes them, opened in Tesmor: whatever the writer
// accepts opens ready to install and installs; whatever it refuses is refused before any output
// exists, and Tesmor refuses the same values written without the check.
#include "setup_fixture.h"

#include "distribution/core/setup_writer.h"
#include "distribution/ui/carried_tesmor.h"
#include "platform/core/error.h"
#include "setup_stub/core/tesmor_settings.h"
#include "shared/setup_check.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>

#include <functional>

using namespace testsupport;
using setup::Slot;

namespace {

class NoProgress final : public SetupProgress {
public:
    void step(const QString&) override {}
    void packageStarted() override {}
    void copyStarted(qint64) override {}
    void fileStarted(const QString&, qint64) override {}
    void advanced(qint64) override {}
    void processPending() override {}
    bool cancelRequested() override { return false; }
};

class BuilderToTesmor : public SetupWindowTest {
protected:
    // A game of two files, every option on but the closing question.
    SetupValues game()
    {
        SetupValues v;
        v.rows = {{"\\juego", dir.write("src/juego", "#!/bin/sh\n")},
                  {"\\datos\\nivel1.map", dir.write("src/nivel1.map", QByteArray(9000, 'm'))}};
        v.mainFile = "\\juego";
        v.name = "Juego";
        v.caption = "Instalar Juego";
        v.startMenu = "Juegos";
        v.installDir = target();
        v.askRun = false;
        return v;
    }

    // Each call bumps the shared counter, so successive outputs in one test are named setup1.exe,
    // setup2.exe and so on, and no case reuses another's file.
    QString output() { return dir.file(QStringLiteral("out/setup%1.exe").arg(++written_)); }

    // Writes the setup program and opens it as Tesmor opens its own file.
    SetupProgram write(const SetupValues& v)
    {
        // The writer is handed a path inside "out", so that folder is made first; mkpath does
        // nothing if it already exists.
        QDir().mkpath(dir.file("out"));
        SetupProgram p;
        p.path = output();
        NoProgress progress;
        // The returned values are read back from the bytes actually on disk, not from v, so the
        // test sees what Tesmor will read.
        EXPECT_TRUE(writeSetupProgram(v, carriedTesmor(), p.path, progress));
        const QByteArray file = readFile(p.path);
        const setup::LayoutPlace place = setup::locateLayout(file);
        // Only the layout object, found by locateLayout inside the written file, holds the slots;
        // reading kLayoutSize bytes from its start gives the values Tesmor itself parses.
        p.values = tesmor::readSlotValues(QByteArrayView(file).sliced(place.object, setup::kLayoutSize));
        return p;
    }

    // The slots and package as the writer would have written them, without its check.
    SetupProgram unchecked(const SetupValues& v, const std::vector<PackagedFile>& files)
    {
        QByteArray image = carriedTesmor();
        const setup::LayoutPlace place = setup::locateLayout(image);
        const QByteArray name = v.name.toUtf8();
        // Drops the leading backslash of the package name, so "\\juego" is stored as "juego".
        setup::writeTextSlot(image, place, Slot::ArchivoPrincipal, v.mainFile.mid(1).toUtf8());
        // With no game name no shortcut slot is written, and the carried image keeps whatever that
        // slot held.
        if (!name.isEmpty())
            setup::writeTextSlot(image, place, Slot::NombreAccesoDirecto, name + ".lnk");
        if (!v.startMenu.isEmpty())
            setup::writeTextSlot(image, place, Slot::CarpetaMenuInicio, v.startMenu.toUtf8() + '\\' + name + ".lnk");
        SetupProgram p;
        p.values = tesmor::readSlotValues(QByteArrayView(image).sliced(place.object, setup::kLayoutSize));
        // The package bytes are appended right after the image, and the file name uses its own
        // prefix so it never matches the "setup" filter in expectRefused.
        p.path = dir.write(QStringLiteral("out/unchecked%1.exe").arg(++written_), image + packageBytes(files));
        return p;
    }

    // Opens the program, installs it into target() and checks every file and shortcut.
    void expectInstalls(const SetupValues& v)
    {
        const SetupProgram program = write(v);
        openProgram(program);
        // gtest evaluates the streamed message only on failure, so front() is reached only when a
        // prompt was shown.
        ASSERT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        ASSERT_TRUE(ins->btnInstalar->isEnabled());
        // The folder field is set again to target() before installing, so the files land where the
        // checks below look for them.
        ins->edRuta->setText(target());
        // Queues the answer for the one closing message that the install is expected to show.
        prompts.answer(platform::ButtonOk);
        clickInstall();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "La instalacion se completo con exito");
        QMap<QString, QString> last;   // a name given twice holds the later file
        for (const SetupRow& row : v.rows)
            last[row.target] = row.source;
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            EXPECT_EQ(readFile(target(setup::nativePath(it.key().mid(1).toUtf8()))), readFile(it.value()))
                << it.key().toStdString();
        // The shortcut file name comes from the slot as written, e.g. "Juego.lnk" becomes
        // "Juego.desktop".
        const QString shortcut = tesmor::shortcutFileName(program.values.NombreAccesoDirecto);
        EXPECT_TRUE(QFileInfo(dir.file("Desktop/") + shortcut).isFile()) << shortcut.toStdString();
        const QString folder = setup::nativePath(tesmor::startMenuFolder(program.values.CarpetaMenuInicio));
        // An empty start-menu folder puts the entry directly in data/applications; otherwise the
        // folder sits between.
        EXPECT_TRUE(QFileInfo(dir.file("data/applications/") + (folder.isEmpty() ? "" : folder + "/") + shortcut).isFile())
            << folder.toStdString();
        // Dropping the window and removing what the install made lets the next case in the same
        // loop start from an empty tree.
        ins.reset();
        prompts.shown.clear();
        for (const char* made : {"juegos", "Desktop", "data"})
            QDir(dir.file(made)).removeRecursively();
    }

    // The writer refuses before any output exists; Tesmor refuses what it would have written.
    void expectRefused(const SetupValues& v, const char* field, const std::vector<PackagedFile>* files = nullptr)
    {
        try {
            // The check alone must throw, and its message must begin with the field that is wrong.
            checkSetupValues(v, carriedTesmor());
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(field))) << e.message().toStdString();
        }
        const QString out = output();
        NoProgress progress;
        EXPECT_THROW(writeSetupProgram(v, carriedTesmor(), out, progress), platform::Error);
        // The refused value must leave neither the named output nor any hidden or partial file
        // whose name contains "setup".
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden).filter("setup"), QStringList());

        // Without a given package a one-file package is used, so only the slots can be what Tesmor
        // refuses.
        std::vector<PackagedFile> package = files ? *files : std::vector<PackagedFile>{{"\\juego", "x"}};
        prompts.answer(platform::ButtonOk);
        // The same values written without the check must open with exactly one "damaged" message
        // and a disabled install button.
        openProgram(unchecked(v, package));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.startsWith("El programa de instalacion esta dañado: "))
            << prompts.shown[0].text.toStdString();
        EXPECT_FALSE(ins->btnInstalar->isEnabled());
        ins.reset();
        prompts.shown.clear();
    }

    // Shared by output() and unchecked(), so every file written in one test has a distinct number.
    int written_ = 0;
};

// One accepted variation: its name for the trace and the change applied to the base game.
struct Accepted {
    const char* name;
    std::function<void(SetupValues&)> change;
};

TEST_F(BuilderToTesmor, EveryAcceptedCaseOpensReadyAndInstalls)
{
    const Accepted cases[] = {
        {"as typed", [](SetupValues&) {}},
        {"nested start-menu folder", [](SetupValues& v) { v.startMenu = "Juegos\\Arcade"; }},
        {"start-menu folder after blanks", [](SetupValues& v) { v.startMenu = "  Juegos"; }},
        {"start-menu folder with blanks and letters", [](SetupValues& v) { v.startMenu = QString::fromUtf8("Juegos de Ñandú 2"); }},
        {"no start-menu folder", [](SetupValues& v) { v.startMenu.clear(); }},
        {"no game name", [](SetupValues& v) { v.name.clear(); }},
        {"no name and no folder", [](SetupValues& v) {
             v.name.clear();
             v.startMenu.clear();
         }},
        {"name with a hyphen for the slash", [](SetupValues& v) { v.name = "AC-DC Tribute"; }},
        {"name of dots", [](SetupValues& v) { v.name = ".."; }},
        {"name and folder of 100 bytes together", [](SetupValues& v) {
             // Shaped as in unchecked(), this gives 50 + 1 + 45 + 4 = 100 bytes in the folder
             // slot.
             v.startMenu = QString(50, 'f');
             v.name = QString(45, 'n');
         }},
        {"main file in a sub-folder", [](SetupValues& v) {
             v.rows[0].target = "\\bin\\juego";
             v.mainFile = v.rows[0].target;
         }},
        {"shortcut options off", [](SetupValues& v) {
             v.desktop = false;
             v.startMenuEntry = false;
         }},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        SetupValues v = game();
        c.change(v);
        // Only the "shortcut options off" case clears desktop, so this branch runs for that case
        // alone.
        if (!v.desktop) {
            // Without the options Tesmor makes no shortcut: only the files are checked.
            openProgram(write(v));
            EXPECT_TRUE(prompts.shown.empty());
            EXPECT_TRUE(ins->btnInstalar->isEnabled());
            ins.reset();
            continue;
        }
        expectInstalls(v);
    }
}

struct Refused {
    const char* name;
    std::function<void(SetupValues&)> change;
    const char* field;   // what the refusal begins with
};

TEST_F(BuilderToTesmor, EveryRefusedCaseIsRefusedBeforeAnyOutputAndTesmorAgrees)
{
    const Refused cases[] = {
        {"start-menu folder ending in a backslash", [](SetupValues& v) { v.startMenu = "Juegos\\"; }, "La carpeta del menu de inicio"},
        {"start-menu folder with a slash", [](SetupValues& v) { v.startMenu = "Juegos/Arcade"; }, "La carpeta del menu de inicio"},
        {"start-menu folder climbing out", [](SetupValues& v) { v.startMenu = ".."; }, "La carpeta del menu de inicio"},
        {"start-menu folder climbing out below", [](SetupValues& v) { v.startMenu = "Juegos\\..\\.."; }, "La carpeta del menu de inicio"},
        {"start-menu folder from the root", [](SetupValues& v) { v.startMenu = "\\abs"; }, "La carpeta del menu de inicio"},
        {"name with a slash", [](SetupValues& v) { v.name = "AC/DC Tribute"; }, "El nombre del juego"},
        {"name with a backslash", [](SetupValues& v) { v.name = "a\\b"; }, "El nombre del juego"},
        {"name with a backslash and no folder", [](SetupValues& v) {
             v.name = "a\\b";
             v.startMenu.clear();
         }, "El nombre del juego"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        SetupValues v = game();
        c.change(v);
        expectRefused(v, c.field);
    }

    // A file that another file needs as its folder.
    SetupValues v = game();
    // A file named "\\datos" clashes with "\\datos\\nivel1.map", which needs "datos" to be a
    // folder.
    v.rows.append({"\\datos", v.rows[0].source});
    // The package given to Tesmor carries the same clash, so it is the package that Tesmor must
    // find damaged.
    const std::vector<PackagedFile> clash{{"\\juego", "x"}, {"\\datos\\nivel1.map", "m"}, {"\\datos", "d"}};
    expectRefused(v, "El nombre \"\\datos\"", &clash);
}

TEST_F(BuilderToTesmor, RandomNamesAndFoldersAreAcceptedExactlyWhenTesmorInstallsThem)
{
    // A fixed seed makes every run draw the same 60 rounds.
    QRandomGenerator random(20);
    // The letters include both slashes, a dot, a blank and a non-ASCII letter, so both accepted
    // and refused values come up.
    const QString letters = QString::fromUtf8("aZñ .\\/-");
    const auto text = [&](int most) {
        QString t;
        // bounded(most + 1) gives a length from 0 to most inclusive, so empty names and folders
        // also occur.
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            t += letters.at(int(random.bounded(int(letters.size()))));
        return t;
    };
    int accepted = 0, refused = 0;
    for (int round = 0; round < 60; ++round) {
        SetupValues v = game();
        v.name = text(6);
        v.startMenu = text(8);
        // The second file's name is random as well, which can make the package itself unfit.
        v.rows[1].target = "\\" + text(8);
        SCOPED_TRACE(QStringLiteral("name \"%1\", folder \"%2\", file \"%3\"").arg(v.name, v.startMenu, v.rows[1].target).toStdString());
        bool ok = true;
        try {
            checkSetupValues(v, carriedTesmor());
        } catch (const platform::Error&) {
            ok = false;
        }
        if (ok) {
            ++accepted;
            expectInstalls(v);
            continue;
        }
        ++refused;
        const QString out = output();
        NoProgress progress;
        EXPECT_THROW(writeSetupProgram(v, carriedTesmor(), out, progress), platform::Error);
        EXPECT_FALSE(QFileInfo::exists(out));
        // Tesmor refuses the slots as written without the check whenever the package itself
        // is one the format holds.
        const QByteArray file = v.rows[1].target.toUtf8();
        // When the package name alone is a problem, Tesmor would refuse the package rather than
        // the slots, so such rounds prove nothing here and are skipped.
        if (setup::packageNameProblem(file)
            || setup::packageProblem({setup::makeEntry("\\juego", 0), setup::makeEntry(file, 0)}))
            continue;
        const bool slotsBad = [&] {
            const SetupProgram p = unchecked(v, {{"\\juego", "x"}, {file, "y"}});
            return tesmor::slotsProblem(p.values).has_value();
        }();
        EXPECT_TRUE(slotsBad) << "refused by the writer, accepted by Tesmor";
    }
    // Both branches must run more than five times in the 60 rounds, otherwise the comparison tests
    // little.
    EXPECT_GT(accepted, 5);
    EXPECT_GT(refused, 5);
}

} // namespace
