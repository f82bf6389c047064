// A source file that another program changed, replaced, truncated or deleted after the editor
// read it, saved by each command that writes an editor's text: the user is asked before the
// other program's bytes are overwritten, and No keeps them.
#include "support/fake_tools.h"
#include "support/main_window_fixture.h"

#include "ide/core/source_text.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <functional>

using testsupport::readFile;
using testsupport::recordedArguments;
using testsupport::writeFakeToolSet;

namespace {

// Both files use CRLF line ends; a save after typing "x" at the start must keep them, which
// kEdited checks byte for byte.
const QByteArray kOriginal = "program x;\r\nbegin\r\nend\r\n";
const QByteArray kEdited = "xprogram x;\r\nbegin\r\nend\r\n";   // after typing "x"

enum class Change { InPlace, Renamed, Truncated, Deleted };

struct ChangeKind {
    const char* name;
    Change change;
    QByteArray left;   // what the other program left on disk
};

// The truncated and deleted cases both leave nothing; for a deletion this value is never compared,
// because the save always writes the file again.
const ChangeKind kChanges[] = {
    {"rewritten in place", Change::InPlace, "otro programa\n"},
    // Same size as the original: only the new inode tells.
    {"replaced by a rename", Change::Renamed, "program y;\r\nbegin\r\nend\r\n"},
    {"truncated", Change::Truncated, ""},
    {"deleted", Change::Deleted, ""},
};

void changeOnDisk(const QString& path, const ChangeKind& kind)
{
    switch (kind.change) {
    // Reopening the same file and cutting it to zero keeps its inode while changing both its size
    // and its bytes.
    case Change::InPlace: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(0));
        ASSERT_EQ(f.write(kind.left), kind.left.size());
        break;
    }
    // The new bytes go to a sibling file that rename() then puts over the path, so the path gets a
    // new inode with the original's size of 24 bytes.
    case Change::Renamed: {
        const QString temp = path + QStringLiteral(".tmp");
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(kind.left), kind.left.size());
        f.close();
        ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()), 0);
        break;
    }
    case Change::Truncated:
        ASSERT_TRUE(QFile::resize(path, 0));
        break;
    case Change::Deleted:
        ASSERT_TRUE(QFile::remove(path));
        break;
    }
}

class ChangedOnDisk : public testsupport::MainWindowTest {
protected:
    // Starts with the fake tool set and the save before compiling ticked, and opens a new file.
    THija* startAndOpen(int n)
    {
        tools = dir.path() + QStringLiteral("/tools");
        QDir().mkpath(tools);
        writeFakeToolSet(tools);
        // Removing the old argument record means compilerRan reports only a compile made in this
        // round.
        QFile::remove(tools + QStringLiteral("/tqc.exe.args"));
        // ruta_tarqo points the program at the fake tools, trailing slash included; guardar_prg=1
        // ticks the save before compiling.
        startWith("[config]\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\nguardar_prg=1\r\n");
        // A new name per round (a1.prg, a2.prg, ...) keeps each round from finding the previous
        // round's file.
        path = source(QStringLiteral("a%1.prg").arg(n), kOriginal);
        main->AbrirArchivo(path);
        activate();
        THija* h = main->activeEditor();
        h->Codigo->setFocus();
        return h;
    }
    bool compilerRan() const { return recordedArguments(tools + QStringLiteral("/tqc.exe")).has_value(); }
    QString tools;
    QString path;
};

enum class After { Stays, WindowCloses, ProgramEnds };

struct Command {
    const char* name;
    std::function<void(THija*, TFMain*, testsupport::ScriptedPrompts&)> run;
    After afterSave;   // what the command does once the file is saved
    bool compiles = false;
};

const Command kCommands[] = {
    {"Save (Ctrl+G)", [](THija* h, TFMain*, auto&) { QTest::keyClick(h->Codigo, Qt::Key_G, Qt::ControlModifier); }, After::Stays},
    {"Save All (Ctrl+T)", [](THija* h, TFMain*, auto&) { QTest::keyClick(h->Codigo, Qt::Key_T, Qt::ControlModifier); }, After::Stays},
    {"compile with the save before it (F11)", [](THija* h, TFMain*, auto&) { QTest::keyClick(h->Codigo, Qt::Key_F11); }, After::Stays, true},
    {"close query, Yes (Ctrl+F4)",
     [](THija* h, TFMain*, auto& prompts) {
         // push_front puts this Yes, for the close query, ahead of the changed-on-disk answer the
         // test has already queued, since the close query comes first.
         prompts.answers.push_front(platform::ButtonYes);
         QTest::keyClick(h->Codigo, Qt::Key_F4, Qt::ControlModifier);
     },
     After::WindowCloses},
    {"Exit's question, Yes",
     [](THija*, TFMain* main, auto& prompts) {
         // Exit asks its own save question first, so its Yes also goes to the front of the queue.
         prompts.answers.push_front(platform::ButtonYes);
         main->Salir->trigger();
     },
     After::ProgramEnds},
};

} // namespace

TEST_F(ChangedOnDisk, EveryCommandAsksBeforeOverwritingAndNoKeepsTheFile)
{
    int n = 0;
    for (const ChangeKind& kind : kChanges) {
        for (const Command& command : kCommands) {
            // Four changes, five commands and two answers give 40 rounds, each on a freshly
            // started main window.
            for (const int answer : {platform::ButtonYes, platform::ButtonNo}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + command.name + (answer == platform::ButtonYes ? ", Yes" : ", No"));
                TearDown();
                // A QPointer is used because the close and exit commands may delete the window.
                QPointer<THija> h = startAndOpen(++n);
                changeOnDisk(path, kind);
                QTest::keyClicks(h->Codigo, QStringLiteral("x"));
                // A deleted file has no bytes to lose, so no question is expected and the save
                // recreates the file.
                const bool asked = kind.change != Change::Deleted;
                if (asked)
                    prompts.answer(answer);
                command.run(h, main, prompts);
                // Posting deferred deletions now lets a closed window's QPointer read null below.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

                const bool written = !asked || answer == platform::ButtonYes;
                // Every queued answer must have been used up, so no question was skipped.
                EXPECT_TRUE(prompts.answers.empty());
                if (asked) {
                    ASSERT_FALSE(prompts.shown.empty());
                    const platform::Prompt& q = prompts.shown.back();
                    EXPECT_EQ(q.text, QStringLiteral("El archivo ") + path
                                          + QStringLiteral(" ha cambiado en el disco desde que se abrio o se "
                                                           "guardo. Guardar de todos modos?"));
                    EXPECT_EQ(q.icon, platform::PromptIcon::Question);
                    EXPECT_EQ(q.buttons, platform::ButtonYes | platform::ButtonNo);
                } else {
                    // Without the changed-on-disk question, only the close or exit "save changes"
                    // question may have appeared.
                    for (const platform::Prompt& p : prompts.shown)
                        EXPECT_TRUE(p.text.startsWith(QStringLiteral("Guardar cambios en "))) << p.text.toStdString();
                }
                EXPECT_EQ(readFile(path), written ? kEdited : kind.left);
                // A No keeps the window (and the program) open with its changes.
                EXPECT_EQ(h.isNull(), command.afterSave == After::WindowCloses && written);
                if (h) {
                    EXPECT_EQ(h->isModified(), !written);
                }
                // The main window stays visible unless Exit went on to write the file.
                EXPECT_EQ(main->isVisible(), command.afterSave != After::ProgramEnds || !written);
                if (command.compiles) {
                    EXPECT_EQ(compilerRan(), written);
                }
                // Once written, the file is the window's own again: the next save asks nothing.
                if (written && command.afterSave == After::Stays) {
                    prompts.shown.clear();
                    QTest::keyClicks(h->Codigo, QStringLiteral("y"));
                    QTest::keyClick(h->Codigo, Qt::Key_G, Qt::ControlModifier);
                    EXPECT_TRUE(prompts.shown.empty());
                    // The cursor stays after the first "x", so "y" lands next to it and the file
                    // starts "xy".
                    EXPECT_EQ(readFile(path), "xy" + kOriginal);
                }
                // Clearing both queues keeps this round's leftovers out of the next round's
                // checks.
                prompts.shown.clear();
                prompts.answers.clear();
            }
        }
    }
}

// One file open in two windows through two paths (a folder reached through a symbolic link):
// each window's save of the file as it read it asks once the other window has saved.
TEST_F(ChangedOnDisk, SecondWindowOnALinkedFolderAsks)
{
    start();
    QDir().mkpath(dir.file(QStringLiteral("real")));
    // A symbolic link to the folder gives the same file a second path.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("real")), dir.file(QStringLiteral("link"))));
    const QString real = source(QStringLiteral("real/a.prg"), "a\r\n");
    const QString linked = dir.file(QStringLiteral("link/a.prg"));
    main->AbrirArchivo(real);
    THija* first = main->activeEditor();
    main->AbrirArchivo(linked);
    THija* second = main->activeEditor();
    // Opening by the second path must give a second window, not reuse the first one.
    ASSERT_NE(first, second);
    activate();

    first->Codigo->setFocus();
    main->Mdi->setActiveSubWindow(first);
    QTest::keyClicks(first->Codigo, QStringLiteral("1"));
    QTest::keyClick(first->Codigo, Qt::Key_G, Qt::ControlModifier);
    // The first window's save asks nothing, because the file is unchanged since that window read
    // it.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(readFile(real), QByteArray("1a\r\n"));

    main->Mdi->setActiveSubWindow(second);
    second->Codigo->setFocus();
    QTest::keyClicks(second->Codigo, QStringLiteral("2"));
    prompts.answer(platform::ButtonNo);
    // The second window read the file before the first one saved, so it asks, and No leaves the
    // first window's bytes on disk.
    QTest::keyClick(second->Codigo, Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The question names the path this window opened, the linked one.
    EXPECT_EQ(prompts.shown[0].text, changedOnDiskQuestion(linked));
    EXPECT_EQ(readFile(real), QByteArray("1a\r\n"));
    EXPECT_TRUE(second->isModified());

    prompts.answer(platform::ButtonYes);
    QTest::keyClick(second->Codigo, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(prompts.shown.size(), 2u);
    // Yes writes the second window's own text, so the first window's "1" is gone.
    EXPECT_EQ(readFile(real), QByteArray("2a\r\n"));
    EXPECT_FALSE(second->isModified());
}
