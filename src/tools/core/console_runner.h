#pragma once
// Running one console program of the tool set without a window and capturing its standard
// output into an output list.
#include "tools/core/output_splitter.h"

#include <QString>
#include <QStringList>
#include <functional>

// Called with the child's process id and the text of every line handed on.
using ConsoleLineCallback = std::function<void(qint64 processId, const QString& line)>;

// What the windows let the runner do while it runs a program. Core code never touches widgets;
// the application installs these once at start-up.
struct ConsoleRunnerHooks {
    // Called once per run, just before the child starts: let the application process the
    // messages waiting in its queue (so a log page chosen and an entry added just before show).
    std::function<void()> processMessages;
    // Optional. Called about every 50 ms while the child's output is awaited or read and during
    // the wait for its end, after the output list was flushed. Meant for repainting only (e.g.
    // processEvents with ExcludeUserInputEvents); it must not start another run.
    std::function<void()> idle;
};

void setConsoleRunnerHooks(ConsoleRunnerHooks hooks);

// Runs AppName with the arguments Params (each one argument, never through a shell) and returns
// its exit code, a 32-bit value the callers compare as a signed integer.
// - AppName: a path, or a bare name searched on PATH. Its extension must be empty, ".EXE" or
//   ".COM" (letter case ignored); a name without one is searched with ".EXE" (then ".exe")
//   added.
// - ELF programs and "#!" scripts start directly; a Windows console program starts through
//   "wine" when wine is on PATH; anything else is refused.
// - The child gets the pipe as standard output, /dev/null as standard input and error, and no
//   other descriptor; it runs in the program's environment and current folder.
// - Output: the list receiving the entries (see OutputSplitter), or null to read and drop the
//   output. OnLine: optional, given every line handed on.
// - The run reads until the output ends or the child itself has ended; then it reads what is
//   still waiting in the pipe for at most a few hundred milliseconds, so a helper the child left
//   holding the pipe (it keeps running) does not hold the run.
// - When the output ends the runner waits at most 5000 ms for the child: a child still running
//   then gives 259 and is reaped later in the background. Death by signal n gives 128 + n. On
//   this system a normal exit gives 0 to 255 only, so no code is ever negative.
// Throws platform::Error: "%s has invalid file extension" (also ".BAT" and ".CMD"), "Could not
// find file %s", "Executable image is not a supported type", the header reader's errors
// (GetExecutableKind), and "Win32 Error.  Code: %d.\n%s" when the pipe or the process cannot be
// made. Nothing is added to Output when it throws.
qint32 RunConsoleProgram(const QString& AppName, const QStringList& Params, ConsoleOutput* Output,
                         const ConsoleLineCallback& OnLine = {});

// Ends the run in progress (called from one of its hooks, e.g. when the main window closed): its
// program gets SIGTERM at once and SIGKILL when it is still there kEndGraceMs later; the run then
// stops reading and returns without waiting for the rest of the output. Asked during the pass of
// messages before the start, the run starts nothing and gives 128 + SIGTERM. Nothing happens
// between runs.
void endRunningConsoleProgram();
inline constexpr int kEndGraceMs = 2000;

// Exit code reported for a child still running after the wait.
inline constexpr qint32 kStillActive = 259;
// Wait for the child after its output ended.
inline constexpr int kExitWaitMs = 5000;

// Children given up by earlier runs (259) that have not been reaped yet.
int abandonedChildCount();
