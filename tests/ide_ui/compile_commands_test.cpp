// F10, F11, F12 and the compiler log's click, against fake tools written as shell scripts.
#include "support/deadline.h"
#include "support/fake_tools.h"
#include "support/main_window_fixture.h"

#include "platform/core/app_info.h"
#include "ide/core/compile_commands.h"
#include "tools/core/tool_set.h"
#include "ide/ui/config_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include <signal.h>

using testsupport::FakeTool;
using testsupport::readFile;
using testsupport::recordedArguments;
using testsupport::writeFakeTool;
using testsupport::writeFakeToolSet;

namespace {

// Collects each item's text in row order, so a test can compare a whole log against one expected
// QStringList, with the command line first and then the output lines.
QStringList entries(const QListWidget* log)
{
    QStringList out;
    for (int i = 0; i < log->count(); ++i)
        out << log->item(i)->text();
    return out;
}

QByteArray numberedLines(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    return out;
}

int firstVisibleLine(const QsciScintilla* editor)
{
    // The const_cast is needed because SendScintilla is not const; the result counts from 0, so
    // the first line is 0.
    return int(const_cast<QsciScintilla*>(editor)->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}

// Exact prompt text expected when a compile command refuses a window that has no file name.
const QString kMissing = QStringLiteral("Tienes que guardar el proyecto antes de compilarlo");

// Base fixture for these tests: it sets up a temp folder of fake tools, starts the main window on
// a config that points to it, and gives helpers to rewrite the compiler and to check which tools
// ran.
class Compile : public testsupport::MainWindowTest {
protected:
    // Starts with fake tools in <temp>/tools; extra lines go into [config].
    void startWithTools(const QByteArray& extra = "guardar_prg=0\r\n")
    {
        // The tool folder sits inside the fixture's temp dir, so every test gets its own fresh
        // set.
        tools = dir.path() + QStringLiteral("/tools");
        QDir().mkpath(tools);
        // Writes the whole fake tool set first; tqc.exe and tqi.exe are then rewritten with known
        // output, so their log lines ("compilado", "jugando") can be asserted.
        writeFakeToolSet(tools);
        writeFakeTool(tools, QStringLiteral("tqc.exe"), FakeTool{"compilado\r\n", 0, {}});
        writeFakeTool(tools, QStringLiteral("tqi.exe"), FakeTool{"jugando\r\n", 0, {}});
        // The config names the folder with a trailing slash, and [config] lines in `extra` follow
        // it; by default guardar_prg=0, so nothing is saved before compiling.
        startWith("[config]\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\n" + extra);
        // Checks that the config really was read: ruta_tarqo must hold the folder with its
        // trailing slash.
        ASSERT_EQ(ruta_tarqo, tools + QLatin1Char('/'));
    }
    QString tool(const char* name) const { return tools + QLatin1Char('/') + QLatin1String(name); }
    // Replaces the compiler script; a test calls this after startWithTools, which has already
    // written its default compiler.
    void compiler(const FakeTool& t) { writeFakeTool(tools, QStringLiteral("tqc.exe"), t); }
    void forgetRuns()
    {
        // Deleting the .args recordings makes ran() report only runs that happen after this call.
        QFile::remove(tool("tqc.exe") + ".args");
        QFile::remove(tool("tqi.exe") + ".args");
    }
    // recordedArguments gives a value only when the fake tool wrote its .args file, that is, only
    // when it was started since the last forgetRuns.
    bool ran(const char* name) const { return recordedArguments(tool(name)).has_value(); }
    // A saved source of `lines` lines open in an editor window, shown in a visible main window.
    THija* openSource(const QString& name = QStringLiteral("juego.prg"), int lines = 200)
    {
        // Size and show come first because the error jump depends on the editor's real height on
        // screen.
        main->resize(900, 700);
        main->show();
        main->AbrirArchivo(source(name, numberedLines(lines)));
        THija* h = main->activeEditor();
        EXPECT_NE(h, nullptr);
        // Lets layout and paint events settle, so the editor height used by the jump is the shown
        // one.
        QApplication::processEvents();
        return h;
    }
    // Absolute tools folder without a trailing slash; set by startWithTools.
    QString tools;
};

// ---------------------------------------------------------------------------------------------
// The exit-code table

enum class Command { F10, F11, F12 };

// One row of the exit-code table: what the compiler prints and how it ends, and what F10, F11 or
// F12 should do afterwards.
struct ExitCase {
    const char* name;
    Command command;
    QByteArray output;
    int exitCode;
    // Shell lines the fake tool runs after printing, such as a kill of its own shell; empty means
    // none.
    QByteArray script;        // e.g. death by a signal
    bool compilerRuns;
    bool interpreterRuns;
    bool jumps;
};

// Runs InterpreterJumpAndLogs once per ExitCase row below.
class CompileExitCodes : public Compile, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CompileExitCodes, InterpreterJumpAndLogs)
{
    const ExitCase& c = GetParam();
    startWithTools();
    THija* h = openSource();
    const QString src = h->caption();
    // The game file is the source with its last three characters swapped for "dcb": "juego.prg"
    // becomes "juego.dcb".
    const QString dcb = src.left(src.size() - 3) + QStringLiteral("dcb");
    compiler(FakeTool{c.output, c.exitCode, c.script});
    forgetRuns();
    // F10 maps to ComplarEjecutar, F11 to Compilar and F12 to Ejecutar.
    QAction* action = c.command == Command::F10 ? main->ComplarEjecutar
                    : c.command == Command::F11 ? main->Compilar
                                                : main->Ejecutar;
    action->trigger();

    EXPECT_EQ(ran("tqc.exe"), c.compilerRuns);
    EXPECT_EQ(ran("tqi.exe"), c.interpreterRuns);
    // map.exe is part of the fake set but no command may start it.
    EXPECT_FALSE(ran("map.exe"));
    // Expected compiler log: the command line, then one entry per non-blank output line, trimmed
    // and prefixed; "compilando\r\n" plus kErrorLine gives three entries, and the empty piece
    // after the last \n is skipped.
    QStringList tqc;
    if (c.compilerRuns) {
        tqc << QStringLiteral("tqc.exe ") + src;
        for (const QByteArray& line : c.output.split('\n'))
            if (!line.trimmed().isEmpty())
                tqc << QStringLiteral("tqc.exe -> ") + QString::fromUtf8(line.trimmed());
    }
    EXPECT_EQ(entries(main->Log_TQC), tqc);
    const QStringList tqi = c.interpreterRuns
        ? QStringList{QStringLiteral("tqi.exe ") + dcb, QStringLiteral("tqi.exe -> jugando")}
        : QStringList{};
    EXPECT_EQ(entries(main->Log_TQI), tqi);
    // After a run of the interpreter, page 1 of Paginas is shown; otherwise page 0 stays current.
    EXPECT_EQ(main->Paginas->currentIndex(), c.interpreterRuns ? 1 : 0);
    if (c.interpreterRuns) {
        // The interpreter gets the .dcb path as its only argument when no switches are set.
        EXPECT_EQ(*recordedArguments(tool("tqi.exe")), QStringList{dcb});
    }
    // The error lines name line 100 of 200.
    if (c.jumps)
        EXPECT_EQ(firstVisibleLine(h->Codigo), errorJumpTopLine(100, h->Codigo->height()) - 1);
    else
        EXPECT_EQ(firstVisibleLine(h->Codigo), 0);
}

// The error entry is "tqc.exe -> " + this text.
const QByteArray kErrorLine = "Error en linea 100: se esperaba ;\r\n";

// The interpreter runs only on exit 0 or 1, even when an error line was printed. The jump happens
// only on exit 2 with the error line as the last non-blank line. Exit 3, or death by a signal,
// does neither. F12 never starts the compiler.
INSTANTIATE_TEST_SUITE_P(
    Compile, CompileExitCodes,
    ::testing::Values(
        ExitCase{"F10_exit0_runs", Command::F10, "ok\r\n", 0, {}, true, true, false},
        ExitCase{"F10_exit1_runs", Command::F10, "aviso\r\n", 1, {}, true, true, false},
        ExitCase{"F10_exit1_with_error_line_runs", Command::F10, kErrorLine, 1, {}, true, true, false},
        ExitCase{"F10_exit2_error_line_jumps", Command::F10, "compilando\r\n" + kErrorLine, 2, {}, true, false, true},
        ExitCase{"F10_exit2_without_error_line", Command::F10, "fallo\r\n", 2, {}, true, false, false},
        ExitCase{"F10_exit2_error_line_not_last", Command::F10, kErrorLine + "fin\r\n", 2, {}, true, false, false},
        ExitCase{"F10_exit3_error_line", Command::F10, kErrorLine, 3, {}, true, false, false},
        ExitCase{"F10_killed", Command::F10, kErrorLine, 0, "kill -KILL $$\n", true, false, false},
        ExitCase{"F10_interrupted", Command::F10, kErrorLine, 0, "kill -INT $$\n", true, false, false},
        ExitCase{"F11_exit0", Command::F11, "ok\r\n", 0, {}, true, false, false},
        ExitCase{"F11_exit2_error_line_jumps", Command::F11, kErrorLine, 2, {}, true, false, true},
        ExitCase{"F11_exit3", Command::F11, kErrorLine, 3, {}, true, false, false},
        // A native tool ends its lines with LF alone: each is an entry, and the error line is last.
        ExitCase{"F11_lf_lines_error_line_jumps", Command::F11,
                 "A\nCompilando juego.prg\nError en linea 100: se esperaba ;\n", 2, {}, true, false, true},
        ExitCase{"F10_lf_lines_exit0_runs", Command::F10, "A\nCompilando juego.prg\n", 0, {}, true, true, false},
        ExitCase{"F12_runs_only_the_interpreter", Command::F12, kErrorLine, 2, {}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---------------------------------------------------------------------------------------------
// Command lines, switches and options

namespace {

// The source path holds blanks yet reaches the tool as one argument, after the switches; the log
// joins everything with single spaces and adds no quotes.
TEST_F(Compile, PathWithBlanksIsOneArgumentAndSwitchesAreSeparate)
{
    // -a and -c are compiler switches and -w and -b are interpreter switches, as the recorded
    // arguments below show.
    startWithTools("guardar_prg=0\r\n-a=1\r\n-c=1\r\n-w=1\r\n-b=1\r\n");
    THija* h = openSource(QStringLiteral("mi juego/demo uno.prg"));
    const QString src = h->caption();
    ASSERT_TRUE(src.contains(QLatin1Char(' ')));
    const QString dcb = src.left(src.size() - 3) + QStringLiteral("dcb");
    main->ComplarEjecutar->trigger();
    EXPECT_EQ(*recordedArguments(tool("tqc.exe")), (QStringList{"-a", "-c", src}));
    EXPECT_EQ(*recordedArguments(tool("tqi.exe")), (QStringList{"-w", "-b", dcb}));
    EXPECT_EQ(entries(main->Log_TQC),
              (QStringList{"tqc.exe -a -c " + src, "tqc.exe -> compilado"}));
    EXPECT_EQ(entries(main->Log_TQI), (QStringList{"tqi.exe -w -b " + dcb, "tqi.exe -> jugando"}));
}

// The options window's check boxes are read again at every command, not only once at startup.
TEST_F(Compile, SwitchesAreReadAtEachCommand)
{
    startWithTools();
    THija* h = openSource();
    const QString src = h->caption();
    main->Compilar->trigger();
    EXPECT_EQ(entries(main->Log_TQC).value(0), "tqc.exe " + src);
    EXPECT_EQ(*recordedArguments(tool("tqc.exe")), QStringList{src});
    // CheckG adds -g to the compiler and CheckF adds -f to the interpreter, as the checks below
    // show.
    FConfig->CheckG->setChecked(true);
    FConfig->CheckF->setChecked(true);
    main->ComplarEjecutar->trigger();
    EXPECT_EQ(entries(main->Log_TQC).value(0), "tqc.exe -g " + src);
    EXPECT_EQ(*recordedArguments(tool("tqc.exe")), (QStringList{"-g", src}));
    EXPECT_EQ(entries(main->Log_TQI).value(0), "tqi.exe -f " + src.left(src.size() - 3) + "dcb");
}

TEST_F(Compile, SaveBeforeCompilingWritesTheFileFirst)
{
    // With -a and -c set, the source is the compiler's third argument, which is why the script
    // below copies "$3".
    startWithTools("guardar_prg=1\r\n-a=1\r\n-c=1\r\n");
    THija* h = openSource(QStringLiteral("s.prg"), 3);
    const QString src = h->caption();
    const QString seen = dir.file(QStringLiteral("seen.prg"));
    // The compiler copies the file it is given, so the copy shows what was on disk at its start.
    compiler(FakeTool{"ok\r\n", 0, "cp \"$3\" " + testsupport::shellQuote(seen) + "\n"});
    // The edit is placed at the cursor, at the start of the text, so the saved file begins with
    // it.
    h->Codigo->insert(QStringLiteral("// nuevo\r\n"));
    ASSERT_TRUE(h->isModified());
    main->Compilar->trigger();
    // The copy taken while the compiler ran holds the edit, so the save came before the compiler
    // started.
    EXPECT_EQ(readFile(seen), "// nuevo\r\n" + numberedLines(3));
    EXPECT_EQ(readFile(src), readFile(seen));
    EXPECT_FALSE(h->isModified());
    EXPECT_EQ(entries(main->Log_TQC),
              (QStringList{"Guardando prg.. (" + src + ")", "tqc.exe -a -c " + src, "tqc.exe -> ok"}));

    // Unchanged text is saved again all the same.
    QFile::remove(src);
    main->Compilar->trigger();
    EXPECT_EQ(readFile(src), readFile(seen));
}

// With guardar_prg=0 the disk keeps the old text, the editor stays modified, and the compiler
// still gets the path.
TEST_F(Compile, WithoutSaveBeforeCompilingTheFileStaysAsItWas)
{
    startWithTools("guardar_prg=0\r\n");
    THija* h = openSource(QStringLiteral("s.prg"), 3);
    h->Codigo->insert(QStringLiteral("// nuevo\r\n"));
    main->Compilar->trigger();
    EXPECT_EQ(readFile(h->caption()), numberedLines(3));
    EXPECT_TRUE(h->isModified());
    EXPECT_EQ(entries(main->Log_TQC).value(0), "tqc.exe " + h->caption());
}

TEST_F(Compile, FailedSaveStopsBeforeTheCompiler)
{
    startWithTools("guardar_prg=1\r\n");
    THija* h = openSource(QStringLiteral("ro.prg"), 3);
    h->Codigo->insert(QStringLiteral("x"));
    // A read-only file makes the save fail.
    QFile::setPermissions(h->caption(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    forgetRuns();
    // Queues the answer for the error box that the failed save raises.
    prompts.answer(platform::ButtonOk);
    main->ComplarEjecutar->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_FALSE(ran("tqc.exe"));
    EXPECT_FALSE(ran("tqi.exe"));
    EXPECT_TRUE(h->isModified());
    EXPECT_EQ(readFile(h->caption()), numberedLines(3));
    // The log is empty because the save failed before the command line was logged.
    EXPECT_TRUE(entries(main->Log_TQC).isEmpty());
}

// With borrar_logs=1 every command empties both logs first. With =0 the entries pile up: one
// "antes" plus 2 per run gives 1 + 2 + 2 = 5.
TEST_F(Compile, ClearingTheLogsIsAnOption)
{
    struct Case {
        QByteArray option;
        int compilerEntries;
        int interpreterEntries;
    };
    for (const Case& c : {Case{"borrar_logs=1\r\n", 2, 2}, Case{"borrar_logs=0\r\n", 5, 5}}) {
        startWithTools("guardar_prg=0\r\n" + c.option);
        openSource();
        main->Log_TQC->addItem(QStringLiteral("antes"));
        main->Log_TQI->addItem(QStringLiteral("antes"));
        main->ComplarEjecutar->trigger();
        main->ComplarEjecutar->trigger();
        EXPECT_EQ(main->Log_TQC->count(), c.compilerEntries) << c.option.constData();
        EXPECT_EQ(main->Log_TQI->count(), c.interpreterEntries) << c.option.constData();
        // F12 clears both logs too.
        main->Ejecutar->trigger();
        // F12 also empties the compiler log when the option is on; otherwise only the interpreter
        // log grows, from 5 to 7.
        EXPECT_EQ(main->Log_TQC->count(), c.option.contains("=1") ? 0 : 5);
        EXPECT_EQ(main->Log_TQI->count(), c.option.contains("=1") ? 2 : 7);
        // Ends this round's window, so the next round starts again from a fresh config.
        TearDown();
    }
}

TEST_F(Compile, RelativeToolFolderRunsTheToolsThere)
{
    // An empty folder names the tools in the current folder; they run from there, not from PATH.
    startWithTools();
    const QString before = QDir::currentPath();
    // The current folder must hold the tools, since an empty ruta_tarqo leaves the tool names
    // relative.
    ASSERT_TRUE(QDir::setCurrent(tools));
    // Cleared after startup, so only the command code reads the empty value.
    ruta_tarqo.clear();
    openSource();
    main->ComplarEjecutar->trigger();
    // The old folder is restored before the checks, so a failed check does not leave the process
    // in the tools folder.
    QDir::setCurrent(before);
    EXPECT_TRUE(ran("tqc.exe"));
    EXPECT_TRUE(ran("tqi.exe"));
    EXPECT_EQ(entries(main->Log_TQC).value(1), "tqc.exe -> compilado");
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(Compile, UnsavedWindowIsRefusedByCompileButRunByExecute)
{
    // guardar_prg=1 and borrar_logs=1 are both on, to show that the refusal comes after the logs
    // are cleared and that nothing is saved.
    startWithTools("guardar_prg=1\r\nborrar_logs=1\r\n");
    main->show();
    unnamedEditor(QStringLiteral("Nuevo 1"));
    // F10 and F11 are tested alike; each round starts from a fresh "antes" entry and fresh
    // recordings.
    for (QAction* a : {main->ComplarEjecutar, main->Compilar}) {
        main->Log_TQC->addItem(QStringLiteral("antes"));
        forgetRuns();
        prompts.answer(platform::ButtonOk);
        a->trigger();
        ASSERT_EQ(prompts.shown.size(), 1u) << a->objectName().toStdString();
        EXPECT_EQ(prompts.shown[0].text, kMissing);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Kestrune"));
        prompts.shown.clear();
        EXPECT_FALSE(ran("tqc.exe"));
        EXPECT_FALSE(ran("tqi.exe"));
        // The logs were emptied before the refusal.
        EXPECT_EQ(main->Log_TQC->count(), 0);
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Nuevo 1"))));
    }
    main->Ejecutar->trigger();
    // F12 takes the caption as the source path: "Nuevo 1" has 7 characters, left(4) is "Nuev", and
    // "dcb" is added, which gives "Nuevdcb".
    EXPECT_EQ(*recordedArguments(tool("tqi.exe")), QStringList{"Nuevdcb"});
    EXPECT_EQ(entries(main->Log_TQI), (QStringList{"tqi.exe Nuevdcb", "tqi.exe -> jugando"}));
}

// With no editor window, every command, the tool button included, leaves the tools, the log and
// the prompts untouched.
TEST_F(Compile, NoEditorWindowDoesNothing)
{
    startWithTools();
    main->Log_TQC->addItem(QStringLiteral("antes"));
    for (QAction* a : {main->ComplarEjecutar, main->Compilar, main->Ejecutar})
        a->trigger();
    main->ToolButton15->click();
    EXPECT_FALSE(ran("tqc.exe"));
    EXPECT_FALSE(ran("tqi.exe"));
    EXPECT_EQ(entries(main->Log_TQC), QStringList{"antes"});
    EXPECT_TRUE(prompts.shown.empty());
}

// A tool set missing fpg.exe stops all three commands with one error each, before the log is
// cleared, before the save and before any tool starts.
TEST_F(Compile, IncompleteToolFolderStopsEveryCommandBeforeTheLogs)
{
    startWithTools("guardar_prg=1\r\nborrar_logs=1\r\n");
    THija* h = openSource();
    h->Codigo->insert(QStringLiteral("x"));
    // fpg.exe is written by writeFakeToolSet; removing it makes the set incomplete.
    ASSERT_TRUE(QFile::remove(tool("fpg.exe")));
    main->Log_TQC->addItem(QStringLiteral("antes"));
    for (QAction* a : {main->ComplarEjecutar, main->Compilar, main->Ejecutar}) {
        prompts.answer(platform::ButtonOk);
        a->trigger();
    }
    ASSERT_EQ(prompts.shown.size(), 3u);
    for (const auto& p : prompts.shown) {
        // The message names the configured folder with its trailing slash.
        EXPECT_EQ(p.text, toolSetMissingMessage(tools + QLatin1Char('/')));
        EXPECT_EQ(p.icon, platform::PromptIcon::Error);
    }
    EXPECT_FALSE(ran("tqc.exe"));
    EXPECT_FALSE(ran("tqi.exe"));
    EXPECT_EQ(entries(main->Log_TQC), QStringList{"antes"});
    EXPECT_TRUE(h->isModified());
}

// When the compiler cannot be started, an error box is shown, the command line already logged
// stays, and nothing further runs.
TEST_F(Compile, RunnerErrorKeepsTheCommandLineInTheLog)
{
    startWithTools();
    THija* h = openSource();
    // A file that is neither a program nor a script.
    dir.write(QStringLiteral("tools/tqc.exe"), "esto no es un programa\n", true);
    // Clears the recordings, so ran() below sees only this command.
    forgetRuns();
    prompts.answer(platform::ButtonOk);
    main->ComplarEjecutar->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(entries(main->Log_TQC), QStringList{"tqc.exe " + h->caption()});
    EXPECT_FALSE(ran("tqi.exe"));
}

// ---------------------------------------------------------------------------------------------
// The jump to an error line

struct JumpCase {
    // Editor height in pixels, and the line number printed in the error line.
    int height;
    int number;
    int top;   // first visible line expected, counted from 0
};

class CompileJump : public Compile, public ::testing::WithParamInterface<JumpCase> {};

// The jump only scrolls: selection, cursor and focus stay as the user left them.
TEST_P(CompileJump, FirstVisibleLineOnAFixedSizeEditor)
{
    const JumpCase& c = GetParam();
    startWithTools();
    THija* h = openSource(QStringLiteral("j.prg"), 400);
    h->Codigo->setFixedHeight(c.height);
    QApplication::processEvents();
    ASSERT_EQ(h->Codigo->height(), c.height);
    h->Codigo->setSelection(6, 2, 7, 1);
    h->Codigo->setFocus();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    compiler(FakeTool{"Error en linea " + QByteArray::number(c.number) + ": x\r\n", 2, {}});
    main->Compilar->trigger();
    const long linesOnScreen = h->Codigo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    // The expected top is clamped by the scroll range: with 400 lines and 20 rows on screen, no
    // top can pass 380.
    EXPECT_EQ(firstVisibleLine(h->Codigo), std::min<long>(c.top, 400 - linesOnScreen));
    int lineFrom, indexFrom, lineTo, indexTo;
    h->Codigo->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ((std::vector<int>{lineFrom, indexFrom, lineTo, indexTo}), (std::vector<int>{6, 2, 7, 1}));
    int line, index;
    h->Codigo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(QApplication::focusWidget(), focus);
}

// These heights give 14 px a row (280 px is 20 rows). The top aims at the error line less half the
// rows, as a 0-based index; 140 px is 10 rows, so 100 - 5 - 1 = 94, index 93.
INSTANTIATE_TEST_SUITE_P(
    Compile, CompileJump,
    ::testing::Values(JumpCase{280, 100, 88},    // 20 rows: 100 - 10 - 1 = 89, line 89 is index 88
                      JumpCase{293, 100, 88},    // still 20 rows
                      JumpCase{294, 100, 88},    // 21 rows: half is 10
                      JumpCase{308, 100, 87},    // 22 rows
                      JumpCase{140, 100, 93},    // 10 rows
                      JumpCase{280, 12, 0},      // 12 - 10 - 1 = 1
                      JumpCase{280, 5, 0},       // kept at the first line
                      JumpCase{280, 0, 0},
                      JumpCase{280, -40, 0},
                      JumpCase{280, 399, 388},
                      JumpCase{280, 5000, 4988}));  // kept within the scrolling range

// A number that is not an integer ends the run with a conversion error box and no jump. A trailing
// blank such as "12 " counts as not an integer.
TEST_F(Compile, ErrorLinesWhoseNumberIsNoInteger)
{
    struct Case {
        QByteArray output;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"Error en linea\r\n", "'' is not a valid integer value"},
        {"Error en linea 12 : x\r\n", "'12 ' is not a valid integer value"},
        {"Error en linea doce: x\r\n", "'doce' is not a valid integer value"},
    };
    startWithTools();
    THija* h = openSource();
    // The window and the log are reused, so each case clears the shown prompts after its checks.
    for (const Case& c : cases) {
        compiler(FakeTool{c.output, 2, {}});
        prompts.answer(platform::ButtonOk);
        main->ComplarEjecutar->trigger();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.message;
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Kestrune"));
        prompts.shown.clear();
        EXPECT_EQ(firstVisibleLine(h->Codigo), 0);
        EXPECT_FALSE(ran("tqi.exe"));
    }
}

TEST_F(Compile, HexadecimalLineNumbersAreAccepted)
{
    startWithTools();
    THija* h = openSource();
    h->Codigo->setFixedHeight(280);
    QApplication::processEvents();
    compiler(FakeTool{"Error en linea $64: x\r\n", 2, {}});
    main->Compilar->trigger();
    EXPECT_EQ(firstVisibleLine(h->Codigo), 88);
}

// ---------------------------------------------------------------------------------------------
// Clicks on the compiler log

TEST_F(Compile, ClickingAnErrorEntryJumpsInTheActiveWindow)
{
    startWithTools();
    THija* a = openSource(QStringLiteral("a.prg"));
    compiler(FakeTool{kErrorLine, 2, {}});
    main->Compilar->trigger();
    ASSERT_EQ(main->Log_TQC->count(), 2);
    const int jumped = firstVisibleLine(a->Codigo);
    ASSERT_GT(jumped, 0);
    // Scrolls back to the top, so the click's effect can be seen.
    a->Codigo->setFirstVisibleLine(0);
    QApplication::processEvents();

    // Clicks the middle of the row's rectangle in the viewport, which sends a real mouse click
    // rather than a direct signal.
    auto click = [&](int row) {
        QListWidgetItem* item = main->Log_TQC->item(row);
        QTest::mouseClick(main->Log_TQC->viewport(), Qt::LeftButton, {},
                          main->Log_TQC->visualItemRect(item).center());
    };
    // Page 0 shows the compiler log; its items must be visible to be clicked.
    main->Paginas->setCurrentIndex(0);
    QApplication::processEvents();
    // Row 0 is the command line: the click selects it but does not scroll.
    click(0);   // the command line: nothing
    EXPECT_EQ(main->Log_TQC->currentRow(), 0);
    EXPECT_EQ(firstVisibleLine(a->Codigo), 0);
    click(1);
    EXPECT_EQ(firstVisibleLine(a->Codigo), jumped);

    // Another window made active moves instead.
    THija* b = openSource(QStringLiteral("b.prg"));
    ASSERT_EQ(main->activeEditor(), b);
    ASSERT_EQ(firstVisibleLine(b->Codigo), 0);
    a->Codigo->setFirstVisibleLine(0);
    // The click scrolls the active window b, not a, the window the log came from.
    click(1);
    EXPECT_EQ(firstVisibleLine(a->Codigo), 0);
    EXPECT_GT(firstVisibleLine(b->Codigo), 0);

    // With no window open a click does nothing.
    for (THija* h : main->editors())
        h->close();
    QApplication::processEvents();
    ASSERT_TRUE(main->editors().isEmpty());
    // With every window closed, clicks on both rows neither scroll nor show a prompt.
    click(0);
    click(1);
    EXPECT_TRUE(prompts.shown.empty());
}

// Moving the current row with the keyboard jumps; setting it from code does not.
TEST_F(Compile, KeyboardSelectionOfAnErrorEntryJumps)
{
    startWithTools();
    THija* h = openSource();
    compiler(FakeTool{kErrorLine, 2, {}});
    main->Compilar->trigger();
    h->Codigo->setFirstVisibleLine(0);
    // The window must be active for the key clicks to reach the log.
    activate();
    main->Log_TQC->setFocus();
    main->Log_TQC->setCurrentRow(1);   // the error entry, not chosen from the keyboard: nothing
    EXPECT_EQ(firstVisibleLine(h->Codigo), 0);
    QTest::keyClick(main->Log_TQC, Qt::Key_Up);
    EXPECT_EQ(main->Log_TQC->currentRow(), 0);
    EXPECT_EQ(firstVisibleLine(h->Codigo), 0);
    // Down returns to row 1, the error entry, and this time the editor scrolls.
    QTest::keyClick(main->Log_TQC, Qt::Key_Down);
    EXPECT_EQ(main->Log_TQC->currentRow(), 1);
    EXPECT_GT(firstVisibleLine(h->Codigo), 0);
}

// A click parses the text after "Error en linea", whatever put the entry in the log; "x1" gives
// the same conversion error box as a bad compiler line.
TEST_F(Compile, ClickOnAnErrorEntryWithABadNumberShowsTheConversionError)
{
    startWithTools();
    openSource();
    main->Log_TQC->addItem(QStringLiteral("tqc.exe -> Error en linea x1: y"));
    main->Log_TQC->setCurrentRow(0);
    prompts.answer(platform::ButtonOk);
    // Emits the signal directly, so the test does not depend on the item's place on screen.
    emit main->Log_TQC->itemClicked(main->Log_TQC->item(0));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("'x1' is not a valid integer value"));
}

// ---------------------------------------------------------------------------------------------
// Keys, tool button and popup; no second run inside the first

TEST_F(Compile, KeysToolButtonAndPopupItems)
{
    startWithTools();
    THija* h = openSource();
    activate();
    h->Codigo->setFocus();
    struct Case {
        std::function<void()> press;
        bool compiler;
        bool interpreter;
    };
    // Finds a popup item by its objectName; nullptr when there is none.
    auto item = [&](const char* name) {
        for (QAction* a : main->PopTarqo->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const std::vector<Case> cases = {
        {[&] { QTest::keyClick(h->Codigo, Qt::Key_F10); }, true, true},
        {[&] { QTest::keyClick(h->Codigo, Qt::Key_F11); }, true, false},
        {[&] { QTest::keyClick(h->Codigo, Qt::Key_F12); }, false, true},
        {[&] { main->ToolButton15->click(); }, true, true},
        {[&] { item("Compilaryejecutar1")->trigger(); }, true, true},
        {[&] { item("Compilar1")->trigger(); }, true, false},
        {[&] { item("Ejecutar1")->trigger(); }, false, true},
    };
    // Each press starts from cleared recordings; the index streamed on failure names the case.
    for (size_t i = 0; i < cases.size(); ++i) {
        forgetRuns();
        cases[i].press();
        EXPECT_EQ(ran("tqc.exe"), cases[i].compiler) << i;
        EXPECT_EQ(ran("tqi.exe"), cases[i].interpreter) << i;
    }
}

// The compiler starts a helper that keeps its output open for 20 s and ends after 0.03 s: F11
// is over soon after, with the jump, and the editor takes keys again.
TEST_F(Compile, AHelperHoldingTheCompilersOutputDoesNotHoldTheWindow)
{
    startWithTools();
    THija* h = openSource();
    activate();
    h->Codigo->setFocus();
    QApplication::processEvents();
    const QString pidFile = dir.file(QStringLiteral("helper"));
    // The background sleep inherits the compiler's output and keeps it open 20 s; its pid is saved
    // for the end, and the compiler itself exits 2 after 0.03 s.
    compiler(FakeTool{"A\nError en linea 100: x\n", 2,
                      "(sleep 20) &\necho $! > " + testsupport::shellQuote(pidFile) + "\nsleep 0.03\n"});
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QElapsedTimer t;
    t.start();
    {
        const testsupport::Deadline limit("F11 with a helper holding the output", {}, std::chrono::seconds(5));
        QTest::keyClick(focus, Qt::Key_F11);
    }
    // Well under one second, far below the helper's 20 s, so the end of the compiler process ends
    // the command, not the end of its output.
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(entries(main->Log_TQC).last(), QStringLiteral("tqc.exe -> Error en linea 100: x"));
    EXPECT_EQ(firstVisibleLine(h->Codigo), errorJumpTopLine(100, h->Codigo->height()) - 1);
    const QString before = h->Codigo->text();
    // Typing a key adds one character, which shows the editor takes input again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    EXPECT_EQ(h->Codigo->text().size(), before.size() + 1);
    const qint64 helper = readFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(helper, 0);
    // The helper outlives the command, and it is killed here so it does not outlast the test.
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(helper))) << "the helper keeps running";
    ::kill(pid_t(helper), SIGKILL);
}

TEST_F(Compile, CommandsArrivingDuringARunAreIgnored)
{
    startWithTools();
    openSource();
    // The compiler takes 0.4 s, so the 100 ms timer below fires during the run.
    compiler(FakeTool{"ok\r\n", 0, "sleep 0.4\n"});
    forgetRuns();
    bool fired = false;
    // Timers still fire while the compiler runs (the window repaints); the command they give
    // must not start a second run inside the first.
    QTimer::singleShot(100, main, [&] {
        fired = true;
        main->Ejecutar->trigger();
        main->ComplarEjecutar->trigger();
    });
    main->Compilar->trigger();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(ran("tqi.exe"));
    // Only the first run's command line and "ok" are logged; the F12 and F10 given inside it left
    // no trace.
    EXPECT_EQ(main->Log_TQC->count(), 2);
    EXPECT_EQ(main->Log_TQI->count(), 0);
}

// Visible top-level widgets, so a window opened during the run can be caught by comparing sets.
QSet<QWidget*> shownTopLevels()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

// While a game runs under the interpreter the window repaints, so key events, clicks and menu
// entries can reach it; none of them may act before the run is over.
TEST_F(Compile, NoCommandActsWhileAToolRuns)
{
    startWithTools();
    THija* h = openSource();
    activate();
    h->Codigo->setFocus();
    const QString text = h->Codigo->text();
    const QString done = dir.file(QStringLiteral("tqi.done"));
    // The interpreter runs 2 s, prints one last line, then touches the done file, which marks its
    // real end.
    writeFakeTool(tools, QStringLiteral("tqi.exe"),
                  FakeTool{"jugando\r\n", 0,
                           "sleep 2\nprintf 'Fin del programa\\r\\n'\n: > " + testsupport::shellQuote(done) + "\n"});

    QList<QToolButton*> buttons;
    for (QAction* a : main->Barra_Botones->actions())
        if (auto* b = qobject_cast<QToolButton*>(main->Barra_Botones->widgetForAction(a)))
            buttons << b;
    // The counts pin the set of controls tried, so a button or shortcut added later cannot go
    // untested by mistake.
    ASSERT_EQ(buttons.size(), 15);
    QList<QAction*> items;
    for (QAction* m : main->menuBar()->actions())
        for (QAction* a : m->menu()->actions())
            if (!a->isSeparator())
                items << a;
    items << main->PopTarqo->actions();
    // Every main-menu shortcut, and the editor window's own Close key (Ctrl+F4).
    QList<QKeySequence> keys = main->menuShortcuts();
    // The editor window's own shortcuts are added after the main-menu ones, without duplicates.
    ASSERT_EQ(keys.size(), 19);
    for (QAction* a : h->findChildren<QAction*>())
        if (!a->shortcut().isEmpty() && !keys.contains(a->shortcut()))
            keys << a->shortcut();
    ASSERT_TRUE(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
    // Exit comes last, by key, button and menu item.
    auto isExit = [&](QAction* a) { return a == main->Salir || a->objectName() == QLatin1String("ToolButton16"); };
    // Exit is moved to the end of each list in stable order, so no earlier item is skipped if an
    // exit acted.
    std::stable_partition(items.begin(), items.end(), [&](QAction* a) { return !isExit(a); });
    std::stable_partition(buttons.begin(), buttons.end(), [&](QToolButton* b) {
        return !(b->defaultAction() && isExit(b->defaultAction()));
    });

    const QSet<QWidget*> before = shownTopLevels();
    const int promptsBefore = int(prompts.shown.size());
    const size_t dialogsBefore = dialogs.calls.size();
    bool sent = false;
    // At 300 ms the interpreter is still within its 2 s, so every input below arrives during the
    // run.
    QTimer::singleShot(300, main, [&] {
        sent = true;
        for (const QKeySequence& k : keys) {
            // Alt+F4 is left out here and sent once at the very end, after every other input.
            if (k == QKeySequence(Qt::ALT | Qt::Key_F4))
                continue;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : h->Codigo, k[0].key(), k[0].keyboardModifiers());
        }
        for (QToolButton* b : buttons)
            QTest::mouseClick(b, Qt::LeftButton);
        // A click on a menu entry activates its item.
        for (QAction* a : items)
            a->trigger();
        // Files dropped on the window: a source file, and one of another kind (an error box).
        for (const QString& name : {QStringLiteral("otro.prg"), QStringLiteral("otro.txt")}) {
            QFile f(dir.file(name));
            // Gives both files the same small program text, so any open of them would have content
            // to show.
            if (f.open(QIODevice::WriteOnly))
                f.write("program otro;\r\nbegin\r\nend\r\n");
            f.close();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(dir.file(name))});
            // Dropped at the middle of the main window, as a drag from outside would be.
            QDropEvent drop(QPointF(main->width() / 2, main->height() / 2), Qt::CopyAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(main, &drop);
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : h->Codigo, Qt::Key_F4, Qt::AltModifier);
    });
    // Watches for a window opened inside the run, and whether the tool's last line reached the
    // log soon after it ended; a window still open once the tool has ended is closed.
    bool windowOpened = false;
    bool lineLate = false;
    QElapsedTimer started;
    started.start();
    QElapsedTimer sinceDone;
    QTimer watch;
    watch.setInterval(20);
    // Every 20 ms this notes when the done file appears, flags the last line as late if it is
    // still missing from the log one second after that, and records any modal or popup window.
    // Such a window is closed once the tool has ended, or after 8 s, so the test cannot hang.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceDone.isValid() && QFile::exists(done))
            sinceDone.start();
        const bool over = sinceDone.isValid() && sinceDone.elapsed() > 1000;
        if (over && !entries(main->Log_TQI).contains(QStringLiteral("tqi.exe -> Fin del programa")))
            lineLate = true;
        QWidget* open = QApplication::activeModalWidget();
        if (!open)
            open = QApplication::activePopupWidget();
        if (open) {
            windowOpened = true;
            if (over || started.elapsed() > 8000)
                open->close();
        }
    });
    watch.start();
    // F12 returns only after the interpreter run is over, so the checks below see the final state.
    QTest::keyClick(h->Codigo, Qt::Key_F12);
    watch.stop();

    EXPECT_TRUE(sent);
    ASSERT_TRUE(QFile::exists(done)) << "the tool ran to its end";
    // The interpreter's last line is the last log entry, so nothing was logged after it.
    EXPECT_EQ(entries(main->Log_TQI).value(main->Log_TQI->count() - 1), QStringLiteral("tqi.exe -> Fin del programa"));
    EXPECT_FALSE(lineLate);
    EXPECT_FALSE(windowOpened);
    // No top-level window, prompt or file dialog appeared, no editor opened or closed, and the
    // text is unchanged.
    EXPECT_EQ(shownTopLevels(), before);
    EXPECT_EQ(int(prompts.shown.size()), promptsBefore);
    EXPECT_EQ(dialogs.calls.size(), dialogsBefore);
    EXPECT_EQ(main->editors(), QList<THija*>{h});
    EXPECT_EQ(h->Codigo->text(), text);
    EXPECT_FALSE(h->Codigo->isModified());
    EXPECT_TRUE(main->isVisible());
    // No toggle was flipped and no panel hidden by the menu items or shortcuts sent during the
    // run.
    for (QAction* toggle : {main->Mostrar_Ventana_Errores, main->Mostrar_Barra_Botones, main->Mostrar_Lista_Procesos})
        EXPECT_TRUE(toggle->isChecked()) << toggle->objectName().toStdString();
    EXPECT_TRUE(main->Panel_Errores->isVisible());
    EXPECT_TRUE(main->Panel_Procesos->isVisible());
    EXPECT_EQ(main->Log_TQC->count(), 0) << "nothing was compiled";
}

// The window system's close request still works in the middle of a run: the tool is ended and
// the window closes.
TEST_F(Compile, ClosingTheMainWindowDuringARunEndsTheTool)
{
    startWithTools();
    openSource();
    const QString finished = dir.file(QStringLiteral("tqi.finished"));
    // The interpreter would sleep 20 s before touching its marker file, so a marker means the run
    // was waited for.
    writeFakeTool(tools, QStringLiteral("tqi.exe"),
                  FakeTool{"jugando\r\n", 0, "sleep 20\n: > " + testsupport::shellQuote(finished) + "\n"});
    bool asked = false;
    QTimer::singleShot(300, main, [&] {
        asked = true;
        QCloseEvent close;
        // The close event goes to the native window handle, as the window system's request would.
        QCoreApplication::sendEvent(main->windowHandle(), &close);
    });
    // Runs the interpreter directly; the call returns once the close has ended the run.
    main->EjecutarClick();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(main->isVisible());
    // The marker is missing, so the tool was stopped within its 20 s sleep and not left to finish.
    EXPECT_FALSE(QFile::exists(finished)) << "the tool was ended, not waited for";
}

} // namespace
