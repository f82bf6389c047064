#include "tools/core/console_runner.h"

#include "tools/core/executable_kind.h"
#include "platform/core/error.h"
#include "platform/core/system_call.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kIdleIntervalMs = 50;
// How often the program's end is looked at while its output is awaited, and how long what is
// waiting in the pipe is read after it ended.
constexpr int kEndLookMs = 50;
constexpr int kDrainMs = 300;
constexpr int kPipeSize = 1 << 20;
constexpr size_t kReadSize = 256 * 1024;

ConsoleRunnerHooks g_hooks;

// The run in progress, its child, and when it was asked to end.
bool g_runActive = false;
pid_t g_runningPid = -1;
bool g_endAsked = false;
std::chrono::steady_clock::time_point g_endAskedAt;

// SIGKILL once the grace time after SIGTERM is over; true when the run should stop reading.
bool endDue()
{
    if (!g_endAsked)
        return false;
    if (std::chrono::steady_clock::now() - g_endAskedAt < std::chrono::milliseconds(kEndGraceMs))
        return false;
    ::kill(g_runningPid, SIGKILL);
    return true;
}

class ActiveRun {
public:
    ActiveRun()
    {
        g_runActive = true;
        g_runningPid = -1;
        g_endAsked = false;
    }
    ~ActiveRun()
    {
        g_runActive = false;
        g_runningPid = -1;
        g_endAsked = false;
    }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;
};

// Abandoned children: each is waited for by a detached thread, so none stays a zombie. When no
// thread can be had, the child is kept in a list and reaped at the start of a later run.
std::atomic<int> g_abandoned{0};
std::mutex g_leftMutex;
std::vector<pid_t> g_left;

void reapLeftChildren()
{
    std::lock_guard lock(g_leftMutex);
    std::erase_if(g_left, [](pid_t pid) {
        int status;
        pid_t r;
        do
            r = ::waitpid(pid, &status, WNOHANG);
        while (r < 0 && errno == EINTR);
        if (r == 0)
            return false;
        --g_abandoned;
        return true;
    });
}

void reapLater(pid_t pid)
{
    ++g_abandoned;
    try {
        std::thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            --g_abandoned;
        }).detach();
    } catch (...) {
        std::lock_guard lock(g_leftMutex);
        g_left.push_back(pid);
    }
}

[[noreturn]] void systemError(int error)
{
    throw platform::Error(QStringLiteral("Win32 Error.  Code: %1.\n%2")
                              .arg(error)
                              .arg(qt_error_string(error)));
}

using platform::Descriptor;

// Moves a descriptor above the standard ones so that giving it to the child as 0, 1 or 2 never
// lands on itself.
void liftAboveStandard(Descriptor& fd)
{
    if (fd.get() > 2)
        return;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0)
        systemError(errno);
    fd.reset(moved);
}

// Extension from the last point after the last "/", point included, letters a-z in upper case.
QString upperExtension(const QString& appName)
{
    const qsizetype dot = appName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < appName.lastIndexOf(QLatin1Char('/')))
        return {};
    QString ext = appName.mid(dot);
    for (QChar& c : ext)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return ext;
}

bool isFileEntry(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isExecutableFile(const QString& path)
{
    return isFileEntry(path) && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

// A name with a "/" is taken as it is; a bare name is looked for in the PATH folders.
QString searchPath(const QString& name, bool (*accept)(const QString&))
{
    if (name.contains(QLatin1Char('/')))
        return accept(name) ? QFileInfo(name).absoluteFilePath() : QString();
    const QStringList dirs =
        QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::KeepEmptyParts);
    for (const QString& dir : dirs) {
        const QString candidate = (dir.isEmpty() ? QStringLiteral(".") : dir) + QLatin1Char('/') + name;
        if (accept(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

QString findProgram(const QString& appName, const QString& ext)
{
    if (!ext.isEmpty())
        return searchPath(appName, isFileEntry);
    QString found = searchPath(appName + QLatin1String(".EXE"), isFileEntry);
    if (found.isEmpty())
        found = searchPath(appName + QLatin1String(".exe"), isFileEntry);
    return found;
}

void sleepMs(double ms)
{
    timespec ts{time_t(ms / 1000), long(std::fmod(ms, 1000.0) * 1e6)};
    while (::nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
}

qint32 exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

// The started child: handed to the background reaper unless its end was taken.
struct Child {
    pid_t pid = -1;
    bool ended = false;
    qint32 code = 0;     // once ended
    ~Child()
    {
        if (pid > 0 && !ended)
            reapLater(pid);
    }
};

void flushAndIdle(ConsoleOutput* output, const ConsoleRunnerHooks& hooks)
{
    if (output)
        output->flush();
    hooks.idle();
}

using Clock = std::chrono::steady_clock;

// The command line that starts AppName: the program itself (native kinds) or wine and the
// program (a Windows console program), then the parameters.
QStringList commandFor(const QString& AppName, const QStringList& Params)
{
    const QString ext = upperExtension(AppName);
    if (!ext.isEmpty() && ext != QLatin1String(".EXE") && ext != QLatin1String(".COM"))
        throw platform::Error(
            platform::formatMessage(QStringLiteral("%s has invalid file extension"), AppName));
    const QString path = findProgram(AppName, ext);
    if (path.isEmpty())
        throw platform::Error(
            platform::formatMessage(QStringLiteral("Could not find file %s"), AppName));
    const ExecutableKind kind =
        ext == QLatin1String(".COM") ? ExecutableKind{KindDos, 0} : GetExecutableKind(path);

    QStringList argv;
    if (kind.kind == KindElf || kind.kind == KindScript) {
        argv << path;
    } else {
        const QString wine = kind.kind == KindWin32 && kind.subsystem == SubsystemWindowsConsole
                                 ? searchPath(QStringLiteral("wine"), isExecutableFile)
                                 : QString();
        if (wine.isEmpty())
            throw platform::Error(QStringLiteral("Executable image is not a supported type"));
        argv << wine << path;
    }
    return argv << Params;
}

// How the child starts: standard input and error on /dev/null, standard output the pipe's write
// end, no other descriptor, default signal dispositions and an empty signal mask.
class SpawnSetup {
public:
    explicit SpawnSetup(int outputFd)
    {
        if (int e = posix_spawn_file_actions_init(&actions_))
            systemError(e);
        if (int e = posix_spawnattr_init(&attr_)) {
            posix_spawn_file_actions_destroy(&actions_);
            systemError(e);
        }
        int e = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (!e)
            e = posix_spawn_file_actions_adddup2(&actions_, outputFd, 1);
        if (!e)
            e = posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Descriptors opened elsewhere without close-on-exec must not reach the child either.
        if (!e)
            e = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
#endif
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        if (!e)
            e = posix_spawnattr_setsigmask(&attr_, &none);
        if (!e)
            e = posix_spawnattr_setsigdefault(&attr_, &all);
        if (!e)
            e = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (e) {
            destroy();
            systemError(e);
        }
    }
    ~SpawnSetup() { destroy(); }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Starts argv[0] with argv; throws the system's error when it cannot.
    void spawn(Child& child, const QStringList& argv)
    {
        std::vector<QByteArray> argBytes;
        argBytes.reserve(size_t(argv.size()));
        for (const QString& a : argv)
            argBytes.push_back(QFile::encodeName(a));
        std::vector<char*> args;
        for (QByteArray& a : argBytes)
            args.push_back(a.data());
        args.push_back(nullptr);
        if (int err = posix_spawn(&child.pid, args[0], &actions_, &attr_, args.data(), environ)) {
            child.pid = -1;
            systemError(err);
        }
    }

private:
    void destroy()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// Takes the child's end when it has ended (reaping it) and tells whether it has.
bool takeEnd(Child& child)
{
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(child.pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    child.ended = true;
    // r < 0: reaped by someone else (SIGCHLD ignored), its code is lost.
    child.code = r == child.pid ? exitCodeOf(status) : 0;
    return true;
}

// After the program's end. All that it wrote is waiting in the pipe now (at most the pipe's
// capacity): that is read whole, however long feeding it takes. What a helper that it started
// adds later is read only until kDrainMs have passed; the helper is not waited for.
void drainAfterEnd(int readFd, OutputSplitter& splitter, char* buf)
{
    int waiting = 0;
    if (::ioctl(readFd, FIONREAD, &waiting) < 0)
        waiting = 0;
    long owed = waiting;
    const auto until = Clock::now() + std::chrono::milliseconds(kDrainMs);
    while (owed > 0 || Clock::now() < until) {
        pollfd p{readFd, POLLIN, 0};
        const int r = ::poll(&p, 1, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return;
        const ssize_t n = ::read(readFd, buf, kReadSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        owed -= n;
        splitter.feed(buf, n);
    }
}

// Reads the child's output until the pipe ends, the child has ended (then what is waiting is
// read), or the run was ended and its grace time is over, feeding the splitter; the idle hook
// runs every kIdleIntervalMs, also while output flows.
void readOutput(int readFd, Child& child, OutputSplitter& splitter, ConsoleOutput* Output,
                const ConsoleRunnerHooks& hooks)
{
    const bool idle = bool(hooks.idle);
    const std::unique_ptr<char[]> buf(new char[kReadSize]);
    auto nextIdle = Clock::now() + std::chrono::milliseconds(kIdleIntervalMs);
    auto nextEndLook = Clock::now() + std::chrono::milliseconds(kEndLookMs);
    for (;;) {
        if (idle && Clock::now() >= nextIdle) {
            flushAndIdle(Output, hooks);
            nextIdle = Clock::now() + std::chrono::milliseconds(kIdleIntervalMs);
        }
        // Ended and killed: what it or its own children still write is not awaited.
        if (idle && endDue())
            return;
        if (Clock::now() >= nextEndLook) {
            nextEndLook = Clock::now() + std::chrono::milliseconds(kEndLookMs);
            if (takeEnd(child)) {
                drainAfterEnd(readFd, splitter, buf.get());
                return;
            }
        }
        pollfd p{readFd, POLLIN, 0};
        const int r = ::poll(&p, 1, kEndLookMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            nextEndLook = Clock::now();
            continue;
        }
        const ssize_t n = ::read(readFd, buf.get(), kReadSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        splitter.feed(buf.get(), n);
    }
}

// Waits at most kExitWaitMs for the child's end and returns its exit code, kStillActive when it
// has not ended by then (the child is then reaped later).
qint32 waitForExit(Child& child, ConsoleOutput* Output, const ConsoleRunnerHooks& hooks)
{
    if (child.ended)
        return child.code;
    const auto start = Clock::now();
    auto nextIdle = start + std::chrono::milliseconds(kIdleIntervalMs);
    double step = 0.25;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) {
            child.ended = true;
            return exitCodeOf(status);
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            // Reaped by someone else (SIGCHLD ignored): its code is lost.
            child.ended = true;
            return 0;
        }
        const auto now = Clock::now();
        if (now - start >= std::chrono::milliseconds(kExitWaitMs))
            return kStillActive;
        endDue();
        if (hooks.idle && now >= nextIdle) {
            flushAndIdle(Output, hooks);
            nextIdle = now + std::chrono::milliseconds(kIdleIntervalMs);
        }
        sleepMs(step);
        step = std::min(step * 2, 10.0);
    }
}

} // namespace

void setConsoleRunnerHooks(ConsoleRunnerHooks hooks) { g_hooks = std::move(hooks); }

void endRunningConsoleProgram()
{
    if (!g_runActive || g_endAsked)
        return;
    g_endAsked = true;
    g_endAskedAt = std::chrono::steady_clock::now();
    if (g_runningPid > 0)
        ::kill(g_runningPid, SIGTERM);
}

int abandonedChildCount()
{
    reapLeftChildren();
    return g_abandoned.load();
}

qint32 RunConsoleProgram(const QString& AppName, const QStringList& Params, ConsoleOutput* Output,
                         const ConsoleLineCallback& OnLine)
{
    reapLeftChildren();
    // Hooks as they are now; a hook may install others for later runs.
    const ConsoleRunnerHooks hooks = g_hooks;
    const QStringList argv = commandFor(AppName, Params);

    // The pipe: both ends closed on exec; the write end becomes the child's standard output.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) < 0)
        systemError(errno);
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    liftAboveStandard(readEnd);
    liftAboveStandard(writeEnd);
#ifdef F_SETPIPE_SZ
    // A roomier pipe means fewer switches between the child and us on long outputs.
    ::fcntl(writeEnd.get(), F_SETPIPE_SZ, kPipeSize);
#endif
    SpawnSetup setup(writeEnd.get());

    const ActiveRun active;
    if (hooks.processMessages)
        hooks.processMessages();
    // Asked to end during that pass (the main window closed): nothing starts.
    if (g_endAsked)
        return 128 + SIGTERM;

    Child child;
    setup.spawn(child, argv);
    // The pipe ends when the child and everything it started have closed their copies.
    writeEnd.reset();
    g_runningPid = child.pid;

    const pid_t pid = child.pid;
    OutputSplitter splitter(programFileName(AppName), Output,
                            OnLine ? OutputSplitter::LineCallback(
                                         [&OnLine, pid](const QString& line) { OnLine(pid, line); })
                                   : OutputSplitter::LineCallback());
    readOutput(readEnd.get(), child, splitter, Output, hooks);
    const qint32 code = waitForExit(child, Output, hooks);

    splitter.finish();
    if (Output)
        Output->flush();
    return code;
}
