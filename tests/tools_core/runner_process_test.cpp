// Running programs through the console runner: fake tools as shell scripts, a fake wine.
#include "tools/core/console_runner.h"
#include "platform/core/error.h"
#include "support/deadline.h"
#include "support/fake_tools.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::FakeTool;
using testsupport::recordedArguments;
using testsupport::writeFakeTool;

namespace {

// Unlike the header reader's test, this does not grow the buffer, so every offset passed must
// already lie inside it.
void put16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// A minimal "PE" header of the given subsystem.
QByteArray peImage(quint16 subsystem)
{
    // Same layout as the header reader's test, 376 bytes: the header pointer at 60 says 0x80, and
    // the characteristics 0x0102 make an executable that is not a library.
    QByteArray b(0x80 + 4 + 20 + 224, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put16(b, 60, 0x80);
    b.replace(0x80, 4, QByteArray("PE\0\0", 4));
    put16(b, 0x80 + 4 + 18, 0x0102);
    put16(b, 0x80 + 24 + 68, subsystem);
    return b;
}

class RunnerTest : public ::testing::Test {
protected:
    // PATH is saved before each test so prependToPath and the wine tests can change it freely.
    void SetUp() override { savedPath_ = qgetenv("PATH"); }
    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        // Empty hooks undo what a test installed with setConsoleRunnerHooks, so the next test runs
        // without them.
        setConsoleRunnerHooks({});
    }
    void prependToPath(const QString& folder)
    {
        // The folder goes first so its fake tools win over any real program of the same name.
        qputenv("PATH", QFile::encodeName(folder) + ':' + savedPath_);
    }
    QString tool(const QString& name, const FakeTool& t) { return writeFakeTool(dir.path(), name, t); }
    // Runs the program expecting a throw. The list must stay empty, so a refused program writes
    // nothing to the log.
    QString errorOf(const QString& app, const QStringList& params = {})
    {
        StringListOutput out;
        try {
            RunConsoleProgram(app, params, &out);
        } catch (const platform::Error& e) {
            EXPECT_TRUE(out.entries.isEmpty());
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    testsupport::TempDir dir;
    QByteArray savedPath_;
};

TEST_F(RunnerTest, ArgumentsArriveAsTheyAre)
{
    const QString tqc = tool(QStringLiteral("tqc.exe"), {});
    // Trailing blanks, an empty string, a path with a space and shell metacharacters must all
    // reach the program unchanged, with no shell expansion or splitting.
    const QStringList params = {QStringLiteral("-a "), QStringLiteral("-c "),
                                QStringLiteral("/home/me/my game/juego.prg"), QString(),
                                QStringLiteral("$HOME \"q\" 'x' `id` *")};
    EXPECT_EQ(RunConsoleProgram(tqc, params, nullptr), 0);
    EXPECT_EQ(recordedArguments(tqc), params);
}

TEST_F(RunnerTest, OutputBecomesEntries)
{
    // The fake tool's fields are its output, its exit code and an optional script. "10%\r20%\r\n"
    // is one progress line: the bare CR rewrites it, so "20%" replaces the last entry without the
    // prefix.
    const QString tqc = tool(QStringLiteral("tqc.exe"), {"abc\r\ndef\r\n10%\r20%\r\nlast", 0, {}});
    StringListOutput out;
    // An entry already in the list stays in place, and the program's lines are appended after it.
    out.entries << QStringLiteral("tqc.exe juego.prg");
    EXPECT_EQ(RunConsoleProgram(tqc, {}, &out), 0);
    EXPECT_EQ(out.entries, (QStringList{"tqc.exe juego.prg", "tqc.exe -> abc", "tqc.exe -> def",
                                        "20%", "tqc.exe -> last"}));
}

struct ExitCase {
    const char* name;
    QByteArray script;
    qint32 expected;
};

// Reuses RunnerTest's PATH restore and temporary folder for every exit code.
class ExitCodeTest : public RunnerTest, public ::testing::WithParamInterface<ExitCase> {};

// A normal exit gives 0..255 on this system; "exit -1" gives 255, never a negative code.
TEST_P(ExitCodeTest, ReturnsTheExitCode)
{
    const QString prg = tool(QStringLiteral("tqc.exe"), {"out\r\n", 0, GetParam().script});
    StringListOutput out;
    // A child killed by signal N gives 128 + N, for example 143 for SIGTERM, the same as a shell
    // reports.
    EXPECT_EQ(RunConsoleProgram(prg, {}, &out), GetParam().expected);
    EXPECT_EQ(out.entries, QStringList{"tqc.exe -> out"});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExitCodeTest,
    ::testing::Values(ExitCase{"zero", "exit 0", 0}, ExitCase{"one", "exit 1", 1},
                      ExitCase{"two", "exit 2", 2}, ExitCase{"three", "exit 3", 3},
                      ExitCase{"highest", "exit 255", 255},
                      ExitCase{"sigterm", "kill -TERM $$", 128 + 15},
                      ExitCase{"sigkill", "kill -KILL $$", 128 + 9},
                      ExitCase{"sigsegv", "kill -SEGV $$", 128 + 11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, WithoutListAllOutputIsReadAndDropped)
{
    // Far more than the pipe holds: a runner that stopped reading would hang here.
    const QString fpg = tool(QStringLiteral("fpg.exe"), {QByteArray(1 << 20, 'z') + "\r\n", 3, {}});
    EXPECT_EQ(RunConsoleProgram(fpg, {QStringLiteral("-x")}, nullptr), 3);
}

TEST_F(RunnerTest, StandardInputAndErrorAreNullAndNoDescriptorLeaks)
{
    // A descriptor of ours without close-on-exec, high enough not to meet the shell's own.
    const QString marker = dir.write(QStringLiteral("marker"), "m");
    const int fd = ::open(QFile::encodeName(marker).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // F_DUPFD gives the lowest free descriptor at 200 or above, and it does not set close-on-exec,
    // so the child inherits it unless the runner closes it.
    const int high = ::fcntl(fd, F_DUPFD, 200);
    ::close(fd);
    ASSERT_GE(high, 200);
    const QString report = dir.file(QStringLiteral("fds"));
    // The script reports where its standard input and error point, writes to standard error (which
    // must not reach the list), and lists its open descriptors into the report.
    const QString prg = tool(QStringLiteral("tqi.exe"), {{}, 0, R"sh(
printf 'in=%s\r\n' "$(readlink /proc/$$/fd/0)"
printf 'err=%s\r\n' "$(readlink /proc/$$/fd/2)"
echo 'hidden' >&2
ls -l /proc/$$/fd/ > )sh" + testsupport::shellQuote(report)});
    StringListOutput out;
    EXPECT_EQ(RunConsoleProgram(prg, {}, &out), 0);
    ::close(high);
    // Only the two printf lines appear, so "hidden" went to /dev/null and not into the output
    // pipe.
    EXPECT_EQ(out.entries, (QStringList{"tqi.exe -> in=/dev/null", "tqi.exe -> err=/dev/null"}));
    // The shell's descriptors (the shell keeps its standard output aside while ls writes the
    // report): no marker, and one pipe only, the write end; the read end stayed with us.
    const QString fds = QString::fromLocal8Bit(testsupport::readFile(report));
    ASSERT_TRUE(fds.contains(QLatin1String(" 0 -> /dev/null"))) << fds.toStdString();
    EXPECT_FALSE(fds.contains(marker)) << fds.toStdString();
    // The descriptor at 200 was still open in this process while the child ran, so finding none
    // there shows the runner closed inherited descriptors.
    EXPECT_FALSE(fds.contains(QLatin1String(" 200 -> "))) << fds.toStdString();
    EXPECT_EQ(fds.count(QLatin1String("pipe:")), 1) << fds.toStdString();
}

TEST_F(RunnerTest, CallbackGetsTheChildAndItsLines)
{
    const QString prg = tool(QStringLiteral("tqi.exe"), {{}, 0, "printf '%s\\r\\n' $$ two"});
    QList<qint64> pids;
    QStringList lines;
    // The callback gets the child's pid with each line, even when no list is given.
    RunConsoleProgram(prg, {}, nullptr, [&](qint64 pid, const QString& line) {
        pids << pid;
        lines << line;
    });
    ASSERT_EQ(lines.size(), 2);
    // The first line is the shell's own $$, so the pid passed to the callback is the process that
    // runs the script.
    EXPECT_EQ(lines[0].toLongLong(), pids[0]);
    EXPECT_EQ(pids[1], pids[0]);
    EXPECT_EQ(lines[1], QStringLiteral("two"));
}

TEST_F(RunnerTest, HooksRunBeforeTheChildAndWhileItRuns)
{
    const QString prg = tool(QStringLiteral("tqc.exe"), {"x\r\n", 0, "sleep 0.3"});
    int before = 0;
    bool childSeenBefore = false;
    int idle = 0;
    setConsoleRunnerHooks({[&] {
                               ++before;
                               // The fake tool records its arguments only when it runs, so none
                               // recorded yet means the before hook ran ahead of the start.
                               childSeenBefore = recordedArguments(prg).has_value();
                           },
                           [&] { ++idle; }});
    StringListOutput out;
    EXPECT_EQ(RunConsoleProgram(prg, {}, &out), 0);
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(childSeenBefore);
    // The child sleeps 0.3 s, long enough for the idle hook to be called at least twice while the
    // run waits.
    EXPECT_GE(idle, 2);
    EXPECT_EQ(out.entries, QStringList{"tqc.exe -> x"});
}

// Checks the process table of a Linux system, so it fails once the process is gone and reaped.
bool processExists(qint64 pid) { return QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

struct HelperCase {
    const char* name;
    QByteArray output;         // what the program prints before it starts its helper
    QStringList entries;
};

class HelperHoldingTheOutputTest : public RunnerTest, public ::testing::WithParamInterface<HelperCase> {};

// The program starts a helper that keeps the pipe open for 20 s and ends after 0.03 s: the run
// returns soon after with the program's code and all it printed; the helper keeps running.
TEST_P(HelperHoldingTheOutputTest, RunEndsWithTheProgram)
{
    const HelperCase& c = GetParam();
    const QString pidFile = dir.file(QStringLiteral("helper"));
    // The script puts a 20 s sleep in the background, which inherits the output pipe, saves its
    // pid, then prints "bye" after 0.03 s and exits with 4.
    const QString prg = tool(QStringLiteral("tqc.exe"),
                             {c.output, 4,
                              "(sleep 20) &\necho $! > " + testsupport::shellQuote(pidFile)
                                  + "\nsleep 0.03\nprintf 'bye\\n'"});
    StringListOutput out;
    QElapsedTimer t;
    t.start();
    {
        // If the runner waited for the pipe to close, it would wait 20 s, and the deadline would
        // report the hang after 5 s instead.
        const testsupport::Deadline limit("a run whose helper holds the output", {}, std::chrono::seconds(5));
        EXPECT_EQ(RunConsoleProgram(prg, {}, &out), 4);
    }
    // Well under the helper's 20 s: the run ends when the program ends, not when the pipe closes.
    EXPECT_LT(t.elapsed(), 1000);
    QStringList expected = c.entries;
    expected << QStringLiteral("tqc.exe -> bye");
    EXPECT_TRUE(out.entries == expected) << out.entries.size() << " entries, " << expected.size() << " expected";
    EXPECT_EQ(abandonedChildCount(), 0);   // the program itself was reaped

    const qint64 helper = testsupport::readFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(helper, 0);
    // The runner does not kill what the program left behind, so the test kills the helper itself.
    EXPECT_TRUE(processExists(helper));
    ::kill(pid_t(helper), SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, HelperHoldingTheOutputTest,
    ::testing::Values(HelperCase{"one_line", "first\n", {"tqc.exe -> first"}},
                      // More than one read (300 KB): all of it waits in the pipe when the program ends.
                      HelperCase{"large_output", QByteArray("x\n").repeated(150000),
                                 QStringList(150000, QStringLiteral("tqc.exe -> x"))}),
    [](const auto& info) { return std::string(info.param.name); });

// A list that now and then is slow to take an entry (a busy machine): all that the program wrote
// before it ended (more than one read) is still read, however long that takes after the end.
class SlowListOutput final : public ConsoleOutput {
public:
    void addEntry(const QString& text) override
    {
        // The sizes 0, 50000 … 250000 each sleep 350 ms, six pauses and 2.1 s in all for 300000
        // entries, most of them after the program has ended.
        if (entries.size() % 50000 == 0)
            QThread::msleep(350);
        entries.append(text);
    }
    // Only here for the interface: the output has no bare CR, so nothing is replaced.
    void replaceLastEntry(const QString& text) override { entries.last() = text; }
    int entryCount() const override { return int(entries.size()); }
    QStringList entries;
};

TEST_F(RunnerTest, AllThatTheProgramWroteIsReadWhenTheListIsSlowAfterItsEnd)
{
    const QString pidFile = dir.file(QStringLiteral("helper"));
    const QString prg = tool(QStringLiteral("tqc.exe"),
                             {QByteArray("x\n").repeated(300000), 0,
                              "(sleep 20) &\necho $! > " + testsupport::shellQuote(pidFile) + "\nsleep 0.03"});
    SlowListOutput out;
    {
        const testsupport::Deadline limit("a run whose helper holds the output", {}, std::chrono::seconds(10));
        // The longer 10 s deadline allows for the 2.1 s of pauses in the slow list.
        EXPECT_EQ(RunConsoleProgram(prg, {}, &out), 0);
    }
    EXPECT_EQ(out.entries.size(), 300000);
    EXPECT_EQ(out.entries.count(QStringLiteral("tqc.exe -> x")), out.entries.size());
    const qint64 helper = testsupport::readFile(pidFile).trimmed().toLongLong();
    if (helper > 0)
        ::kill(pid_t(helper), SIGKILL);
}

QByteArray processState(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    // In /proc/<pid>/stat the state letter comes after ") ". The last ')' is used because the
    // command name may itself contain one.
    return stat.mid(stat.lastIndexOf(')') + 2, 1);
}

TEST_F(RunnerTest, ChildStillRunningAfterTheWaitGives259AndIsReapedLater)
{
    const QString pidFile = dir.file(QStringLiteral("pid"));
    const QString prg = tool(QStringLiteral("tqi.exe"),
                             {"before\r\n", 0,
                              "echo $$ > " + testsupport::shellQuote(pidFile)
                                  + "\nexec >&-\nexec sleep 5.6"});
    StringListOutput out;
    QElapsedTimer t;
    t.start();
    // A child still running when the wait gives up yields kStillActive, the 259 of the test's
    // name, instead of an exit code.
    EXPECT_EQ(RunConsoleProgram(prg, {}, &out), kStillActive);
    // 50 ms of slack allows for timer granularity.
    EXPECT_GE(t.elapsed(), kExitWaitMs - 50);
    EXPECT_EQ(out.entries, QStringList{"tqi.exe -> before"});

    const qint64 pid = testsupport::readFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(processState(pid), "S");   // the child keeps running
    // The still-running child is counted as abandoned until a reaper collects it.
    EXPECT_EQ(abandonedChildCount(), 1);
    // Once it ends it is reaped: no zombie stays behind.
    for (int i = 0; i < 300 && processExists(pid); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(processExists(pid)) << "state " << processState(pid).constData();
    // The reaper counts the child off just after its wait returns, which is when the process is gone.
    for (int i = 0; i < 100 && abandonedChildCount() != 0; ++i)
        QThread::msleep(10);
    EXPECT_EQ(abandonedChildCount(), 0);
}

TEST_F(RunnerTest, ProgramIsFoundOnPath)
{
    const QString bin = dir.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    writeFakeTool(bin, QStringLiteral("mytool.exe"), {"found\r\n", 7, {}});
    // Only a bare name is passed, so the program must be found through PATH.
    prependToPath(bin);
    StringListOutput out;
    EXPECT_EQ(RunConsoleProgram(QStringLiteral("mytool.exe"), {}, &out), 7);
    EXPECT_EQ(out.entries, QStringList{"mytool.exe -> found"});
}

TEST_F(RunnerTest, NameWithoutExtensionIsLookedForWithExe)
{
    const QString prg = tool(QStringLiteral("tqc.exe"), {"ok\r\n", 0, {}});
    StringListOutput out;
    // "tqc" does not exist, but "tqc.exe" next to it does. The prefix still uses the name as
    // given.
    EXPECT_EQ(RunConsoleProgram(dir.file(QStringLiteral("tqc")), {}, &out), 0);
    EXPECT_EQ(out.entries, QStringList{"tqc -> ok"});
    // Letter case of the extension does not matter for the rule.
    tool(QStringLiteral("Other.Exe"), {"ok2\r\n", 0, {}});
    // "Other.Exe" is accepted as given, so the extension check ignores letter case.
    EXPECT_EQ(RunConsoleProgram(dir.file(QStringLiteral("Other.Exe")), {}, &out), 0);
    EXPECT_EQ(out.entries.last(), QStringLiteral("Other.Exe -> ok2"));
}

TEST_F(RunnerTest, RefusedPrograms)
{
    const QString gui = dir.write(QStringLiteral("gui.exe"), peImage(2));
    const QString console = dir.write(QStringLiteral("console.exe"), peImage(3));
    // A .com file is refused as unsupported without reading further than its two bytes.
    const QString com = dir.write(QStringLiteral("old.com"), "\xCD\x20");
    const QString bat = tool(QStringLiteral("build.bat"), {});
    const QString cmd = tool(QStringLiteral("build.CMD"), {});
    // Text saved with a .exe name and the executable bit fails on the missing "MZ".
    const QString text = dir.write(QStringLiteral("notes.exe"), QByteArray(80, 'n'), true);
    // A script with no executable bit passes the checks but fails when started, giving a system
    // error message.
    const QString noExec = dir.write(QStringLiteral("noexec.exe"), "#!/bin/sh\nexit 0\n");
    // A folder with a program's name counts as a file that cannot be found.
    QDir().mkpath(dir.file(QStringLiteral("folder.exe")));
    // PATH points to a folder that does not exist, so no wine can be found and Windows programs
    // are refused.
    qputenv("PATH", QFile::encodeName(dir.file(QStringLiteral("empty"))));   // no wine

    const QString unsupported = QStringLiteral("Executable image is not a supported type");
    EXPECT_EQ(errorOf(dir.file(QStringLiteral("readme.txt"))),
              dir.file(QStringLiteral("readme.txt")) + QStringLiteral(" has invalid file extension"));
    EXPECT_EQ(errorOf(bat), bat + QStringLiteral(" has invalid file extension"));
    EXPECT_EQ(errorOf(cmd), cmd + QStringLiteral(" has invalid file extension"));
    // The dot in the folder name "a.b" does not count, and the trailing dot leaves "tool." with an
    // empty extension.
    EXPECT_EQ(errorOf(dir.file(QStringLiteral("a.b/tool."))),
              dir.file(QStringLiteral("a.b/tool.")) + QStringLiteral(" has invalid file extension"));
    EXPECT_EQ(errorOf(dir.file(QStringLiteral("missing.exe"))),
              QStringLiteral("Could not find file ") + dir.file(QStringLiteral("missing.exe")));
    EXPECT_EQ(errorOf(dir.file(QStringLiteral("folder.exe"))),
              QStringLiteral("Could not find file ") + dir.file(QStringLiteral("folder.exe")));
    EXPECT_EQ(errorOf(QStringLiteral("nowhere.exe")), QStringLiteral("Could not find file nowhere.exe"));
    EXPECT_EQ(errorOf(gui), unsupported);
    EXPECT_EQ(errorOf(console), unsupported);
    EXPECT_EQ(errorOf(com), unsupported);
    EXPECT_EQ(errorOf(text), QStringLiteral("Dos signature not present"));
    EXPECT_TRUE(errorOf(noExec).startsWith(QStringLiteral("Win32 Error.  Code: 13.\n")))
        << errorOf(noExec).toStdString();
}

TEST_F(RunnerTest, WindowsConsoleProgramRunsThroughWine)
{
    const QString bin = dir.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString wine =
        writeFakeTool(bin, QStringLiteral("wine"), {"wine ran\r\n", 5, {}});
    prependToPath(bin);
    // The path has a space in it, so it must reach wine as a single argument.
    const QString game = dir.write(QStringLiteral("my tools/tqi.exe"), peImage(3));
    const QString gui = dir.write(QStringLiteral("gui.exe"), peImage(2));

    StringListOutput out;
    EXPECT_EQ(RunConsoleProgram(game, {QStringLiteral("-w "), QStringLiteral("my game.dcb")}, &out), 5);
    // Wine receives the program's full path and then the parameters unchanged.
    EXPECT_EQ(recordedArguments(wine),
              (QStringList{game, QStringLiteral("-w "), QStringLiteral("my game.dcb")}));
    // The prefix names the Windows program, not wine.
    EXPECT_EQ(out.entries, QStringList{"tqi.exe -> wine ran"});
    // A graphical program is refused even with wine at hand.
    EXPECT_EQ(errorOf(gui), QStringLiteral("Executable image is not a supported type"));
}

} // namespace
