/*
 * Tests the atomic file writer against real temporary folders: new and replaced content, failed
 * writes that must leave the old file whole, refused targets, read-only folders, permissions,
 * symbolic links and the order of the writer's system calls. Two local guards shape each case.
 * FileSizeLimit lowers RLIMIT_FSIZE so that writes past a size fail with EFBIG. CallHook installs
 * the writer's test hook, which is told each system call's name and may return an error number to
 * make that call fail. ModeGuard restores changed modes before each TempDir is removed.
 */
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/system_call.h"
#include "platform/ui/application.h"

#include "file_modes.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ModeGuard;
using testsupport::TempDir;
using testsupport::readFile;

namespace {

// Makes every write past `bytes` fail (EFBIG) for as long as it lives; root is bound by it too.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered. With the default action, a write past
    // RLIMIT_FSIZE ends the process; with the signal ignored, the write fails with EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        // Only the soft limit changes and the hard limit stays as read. An unprivileged process
        // may raise its soft limit back up to the hard limit, so the destructor can restore it.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The limit goes back before the handler does, so the default SIGXFSZ action never returns
    // while the lowered limit still applies.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    // Both soft and hard values as getrlimit gave them; the destructor restores them unchanged.
    rlimit old_{};
    // The disposition std::signal returned when SIGXFSZ was set to ignored; the destructor
    // reinstates it.
    void (*oldHandler_)(int) = nullptr;
};

// Hidden names are included and only . and .. are left out, so any leftover temporary file, dotted
// or not, makes a listing comparison fail.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The write is refused with the pattern's text and the system's reason after it.
void expectRefused(const QString& path, const QByteArray& data, const QString& reason)
{
    // No message pattern is passed, so the writer's default text is expected. An exception other
    // than platform::Error is not caught here and is reported by gtest as a failure.
    try {
        platform::writeFileAtomically(path, data);
        ADD_FAILURE() << "write accepted: " << path.toStdString();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path + QStringLiteral(": ") + reason);
    }
}

} // namespace

// Content is replaced with longer, then shorter, then empty text, so stale bytes from an earlier
// version would show. The listing checks that no temporary file is left beside the target.
TEST(AtomicFile, WritesNewAndReplacesOldContent)
{
    TempDir dir;
    const QString path = dir.file("a.txt");
    platform::writeFileAtomically(path, "first");
    EXPECT_EQ(readFile(path), "first");
    platform::writeFileAtomically(path, "second, longer");
    EXPECT_EQ(readFile(path), "second, longer");
    platform::writeFileAtomically(path, "");
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(entries(dir.path()), QStringList{"a.txt"});
}

// The size limit is 1024 bytes and the write is 8192 bytes, so every attempt must fail partway
// through. The 32-byte old file must still read back exactly and stay the only entry. The
// read-only-folder case stops the writer from creating a second file beside the target.
TEST(AtomicFile, FailedWriteKeepsTheOldFileWhole)
{
    const QByteArray old = "old content, 32 bytes long.....\n";
    const QByteArray big(8192, 'n');
    struct Case {
        const char* name;
        bool readOnlyFolder;   // the file is rewritten in place
    };
    for (const Case& c : {Case{"through a temporary file", false}, Case{"in place", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.write("f.txt", old);
        {
            // Mode and limit are scoped to this block, so the checks below read the file with the
            // folder restored and no size limit in force.
            ModeGuard folder(dir.path(), c.readOnlyFolder ? 0555 : 0755);
            FileSizeLimit limit(1024);
            expectRefused(path, big, QStringLiteral("File too large"));
        }
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(entries(dir.path()), QStringList{"f.txt"});
    }
}

// Each case prepares a target the writer must refuse. canWriteFile must say no in advance, the
// message must carry the system's reason, and the folder must list exactly what it did before the
// attempt.
TEST(AtomicFile, RefusedTargetsLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<QString(const TempDir&)> prepare;  // returns the target path
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"read-only file (no write bit, refused for root too)",
         [](const TempDir& d) {
             const QString p = d.write("ro.ini", "keep");
             QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             return p;
         },
         "Permission denied"},
        {"missing folder", [](const TempDir& d) { return d.file("missing/x.ini"); }, "No such file or directory"},
        {"parent is a regular file",
         [](const TempDir& d) { return d.write("plain", "keep") + QStringLiteral("/x.ini"); }, "Not a directory"},
        {"target is a folder",
         [](const TempDir& d) {
             QDir(d.path()).mkdir("sub");
             return d.file("sub");
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = c.prepare(dir);
        const QStringList before = entries(dir.path());
        EXPECT_FALSE(platform::canWriteFile(path));
        expectRefused(path, "new", QLatin1String(c.reason));
        EXPECT_EQ(entries(dir.path()), before);
        // Only a regular-file target has old content to compare; a missing path or a folder has
        // nothing to read.
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(readFile(path), "keep");
        }
    }
}

// Mode 0555 forbids creating names in the folder, so a new file is refused and never appears. An
// existing writable file must still be written, whether the new content is shorter or longer than
// the old.
TEST(AtomicFile, ReadOnlyFolder)
{
    TempDir dir;
    const QString existing = dir.write("Config.ini", "old old old");
    const QString fresh = dir.file("new.ini");
    ModeGuard folder(dir.path(), 0555);

    EXPECT_FALSE(platform::canWriteFile(fresh));
    expectRefused(fresh, "x", QStringLiteral("Permission denied"));
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // A writable file in it is rewritten in place, shorter or longer.
    EXPECT_TRUE(platform::canWriteFile(existing));
    platform::writeFileAtomically(existing, "new");
    EXPECT_EQ(readFile(existing), "new");
    platform::writeFileAtomically(existing, "a longer content");
    EXPECT_EQ(readFile(existing), "a longer content");
}

// Each mode is set after the file is created, so the check shows that the replacement takes the
// old file's mode rather than one derived from the umask. The second half writes through a
// symlink: the link must remain a link and its target must get the content.
TEST(AtomicFile, KeepsPermissionsAndWritesThroughLinks)
{
    for (mode_t mode : {0600, 0640, 0604, 0755}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const QString path = dir.write("f", "old");
        ::chmod(QFile::encodeName(path).constData(), mode);
        platform::writeFileAtomically(path, "new");
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(testsupport::modeOf(path), mode);
    }

    TempDir dir;
    const QString target = dir.write("target.ini", "old");
    const QString link = dir.file("link.ini");
    ASSERT_TRUE(QFile::link(target, link));
    platform::writeFileAtomically(link, "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), "through the link");
}

// With a custom pattern, %s becomes the path and the system's reason follows the pattern's text
// after a space. readWholeFile builds its messages the same way.
TEST(AtomicFile, MessageFollowsThePatternThenTheSystemsReason)
{
    TempDir dir;
    const QString path = dir.file("missing/a.prg");
    try {
        platform::writeFileAtomically(path, "x", QStringLiteral("Cannot create file \"%s\"."));
        ADD_FAILURE() << "write accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot create file \"") + path + QStringLiteral("\". No such file or directory"));
    }
    // Reading gives its reason the same way.
    try {
        platform::readWholeFile(path);
        ADD_FAILURE() << "read accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". No such file or directory"));
    }
    const QString unreadable = dir.write("secret.prg", "x");
    {
        ModeGuard mode(unreadable, 0);
        // Root can open a file of mode 0, so the permission error is checked only for other users.
        if (::geteuid() != 0) {
            try {
                platform::readWholeFile(unreadable);
                ADD_FAILURE() << "read accepted";
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"") + unreadable
                                           + QStringLiteral("\". Permission denied"));
            }
        }
    }
    // withSystemReason alone: an errno of 0 adds no reason and the text comes back unchanged.
    EXPECT_EQ(platform::withSystemReason(QStringLiteral("Unable to write to /x"), ENOSPC),
              QStringLiteral("Unable to write to /x: No space left on device"));
    EXPECT_EQ(platform::withSystemReason(QStringLiteral("Unable to write to /x"), 0),
              QStringLiteral("Unable to write to /x"));
}

namespace {

// Installs the writer's call hook for one test and removes it afterwards.
class CallHook {
public:
    // The hook is a global setting of the writer, and the destructor clears it with an empty hook
    // so that later tests run without it. Copying is deleted so a copy's destructor cannot clear
    // the hook early.
    explicit CallHook(platform::testing::SystemCallHook hook)
    {
        platform::testing::setSystemCallHook(std::move(hook));
    }
    ~CallHook() { platform::testing::setSystemCallHook({}); }
    CallHook(const CallHook&) = delete;
    CallHook& operator=(const CallHook&) = delete;
};

// The writer's system calls for one write, in order.
std::vector<std::string> callsOf(const std::function<void()>& write)
{
    // The hook returns 0 for every call, which lets each call go ahead while its name is recorded
    // in order.
    std::vector<std::string> calls;
    CallHook hook([&calls](const char* call) {
        calls.emplace_back(call);
        return 0;
    });
    write();
    return calls;
}

} // namespace

// A successful write is hooked first to count its calls. Then each call position in turn returns
// the injected errno. After every run the file must hold either its old state (absent for a new
// file) or the complete new bytes, never a mix, and no extra entry may remain.
TEST(AtomicFile, FailureAtEachSystemCallLeavesTheOldOrTheNewFileWhole)
{
    const QByteArray old = "old content\n";
    const QByteArray fresh(100000, 'n');
    struct Case {
        const char* name;
        bool exists;
        bool readOnlyFolder;   // rewritten in place
    };
    const std::vector<Case> cases = {
        {"new file", false, false},
        {"replaced file", true, false},
        {"file in a read-only folder", true, true},
    };
    for (const Case& c : cases) {
        // Both EIO and ENOSPC are injected at every position, and the expected message names the
        // matching reason.
        for (int error : {EIO, ENOSPC}) {
            // Count the calls of a write that succeeds, then fail each of them in turn.
            size_t total = 0;
            {
                TempDir dir;
                const QString path = c.exists ? dir.write("f.ini", old) : dir.file("f.ini");
                ModeGuard folder(dir.path(), c.readOnlyFolder ? 0555 : 0755);
                total = callsOf([&] { platform::writeFileAtomically(path, fresh); }).size();
            }
            // A count of two or fewer would leave the loop below with too few failure points to
            // exercise the writer.
            ASSERT_GT(total, 2u) << c.name;
            for (size_t failing = 0; failing < total; ++failing) {
                SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(failing));
                TempDir dir;
                const QString path = c.exists ? dir.write("f.ini", old) : dir.file("f.ini");
                ModeGuard folder(dir.path(), c.readOnlyFolder ? 0555 : 0755);
                // n counts the hooked calls. The call whose zero-based index equals failing gets
                // the error, so failing 0 fails the very first call.
                size_t n = 0;
                std::string failed;
                bool renamed = false;   // the failing call came after the rename
                bool told = false;
                {
                    CallHook hook([&](const char* call) {
                        if (n++ != failing) {
                            // Only calls before the failing one are counted here. Once a rename
                            // has run, the new content has the final name and the new bytes are
                            // expected even if an error is then reported.
                            renamed = renamed || std::string(call) == "rename";
                            return 0;
                        }
                        failed = call;
                        return error;
                    });
                    try {
                        platform::writeFileAtomically(path, fresh);
                    } catch (const platform::Error& e) {
                        told = true;
                        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path + QStringLiteral(": ")
                                                   + (error == EIO ? QStringLiteral("Input/output error")
                                                                   : QStringLiteral("No space left on device")));
                    }
                }
                SCOPED_TRACE(failed);
                const QByteArray now = QFileInfo::exists(path) ? readFile(path) : QByteArray();
                // A reported error before any rename must leave the old state. Every other outcome
                // must leave the full new bytes: either no error was reported, or the failure came
                // after the rename.
                if (told && !renamed)
                    EXPECT_EQ(now, c.exists ? old : QByteArray());
                else
                    EXPECT_EQ(now, fresh);   // a way round the failure was found, or the folder's sync failed
                // One entry is expected when the file existed before or the new content arrived.
                // Otherwise the folder must be empty, so a failed first write leaves nothing
                // behind.
                EXPECT_EQ(entries(dir.path()), c.exists || now == fresh ? QStringList{"f.ini"} : QStringList{});
            }
        }
    }
}

// The probe opens an unnamed O_TMPFILE file in the folder. Where the file system refuses one, the
// test is skipped, because nothing can be written there without first giving it a name.
TEST(AtomicFile, TemporaryFileHasNoNameUntilItIsComplete)
{
    TempDir dir;
    const QString path = dir.write("f.ini", "old");
    const int probe = ::open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "no unnamed files on this file system";
    ::close(probe);
    // While the data is written, the folder shows the old file only.
    std::vector<QStringList> seen;
    {
        // The folder is listed at every pwrite and fsync. Each listing must show only the old
        // file, so the new data sits in a file with no name until it is complete.
        CallHook hook([&](const char* call) {
            if (std::string(call) == "pwrite" || std::string(call) == "fsync")
                seen.push_back(entries(dir.path()));
            return 0;
        });
        platform::writeFileAtomically(path, QByteArray(200000, 'n'));
    }
    ASSERT_FALSE(seen.empty());
    for (const QStringList& s : seen)
        EXPECT_EQ(s, QStringList{"f.ini"});
    EXPECT_EQ(readFile(path), QByteArray(200000, 'n'));
    EXPECT_EQ(entries(dir.path()), QStringList{"f.ini"});
}

// Where the system gives an unnamed file no name, its bytes are copied into a named one: the
// content is produced once (a streamed writer reads its sources and shows its progress once).
// The permissions are the old file's or a new file's, with execute bits when asked.
TEST(AtomicFile, ContentIsProducedOnceAndGetsTheAskedPermissions)
{
    // The expected modes assume umask 022. A new file gets 0644, or 0755 with Executable. A
    // replaced 0640 file keeps 0640, or with Executable gains an execute bit wherever it has a
    // read bit, giving 0750.
    struct Case {
        const char* what;
        bool exists;             // an old file of mode 0640 is replaced
        platform::FileBits bits;
        bool noNaming;           // linkat refused: no name for an unnamed file
        mode_t mode;             // with umask 022
    };
    using platform::FileBits;
    const Case cases[] = {
        {"new file", false, FileBits::Kept, false, 0644},
        {"new executable", false, FileBits::Executable, false, 0755},
        {"replaced executable", true, FileBits::Executable, false, 0750},
        {"new file, no naming", false, FileBits::Kept, true, 0644},
        {"new executable, no naming", false, FileBits::Executable, true, 0755},
        {"replaced file, no naming", true, FileBits::Kept, true, 0640},
        {"replaced executable, no naming", true, FileBits::Executable, true, 0750},
    };
    // The umask is fixed so that the new-file modes do not depend on the environment; the old one
    // is put back after the loop.
    const mode_t oldMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = dir.file("setup");
        if (c.exists) {
            dir.write("setup", "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        }
        int produced = 0;
        {
            // EPERM from linkat makes naming the unnamed file fail, which forces the copy into a
            // named file; every other call goes ahead.
            CallHook hook([&c](const char* call) { return c.noNaming && std::string(call) == "linkat" ? EPERM : 0; });
            platform::writeFileAtomically(
                path,
                [&produced](const platform::ByteSink& put) {
                    ++produced;
                    const QByteArray block(70000, 'b');
                    put(block.constData(), block.size());
                    put("end", 3);
                },
                QStringLiteral("Unable to write to %s"), c.bits);
        }
        EXPECT_EQ(produced, 1);
        EXPECT_TRUE(readFile(path) == QByteArray(70000, 'b') + "end");
        EXPECT_EQ(entries(dir.path()), QStringList{"setup"});
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    ::umask(oldMask);
}

// A dangling link is written through: the file it finally names is created and the link stays a
// link. In the chain case c.ini leads to c2.ini, which leads to real/c.ini, so both links must be
// followed. A two-link loop names no file and must be refused with ELOOP's text while the links
// remain.
TEST(AtomicFile, DanglingLinkIsWrittenThroughToItsTarget)
{
    TempDir dir;
    QDir(dir.path()).mkdir("real");
    struct Case {
        const char* name;
        QString link;
        QString linkTarget;   // as stored in the link
        QString file;         // the file the write must create
    };
    const std::vector<Case> cases = {
        {"absolute", dir.file("a.ini"), dir.file("real/a.ini"), dir.file("real/a.ini")},
        {"relative", dir.file("b.ini"), "real/b.ini", dir.file("real/b.ini")},
        {"chain", dir.file("c.ini"), "c2.ini", dir.file("real/c.ini")},
    };
    // c2.ini is created once before the loop. Its relative target resolves against the folder
    // holding the link, giving real/c.ini.
    ASSERT_TRUE(QFile::link("real/c.ini", dir.file("c2.ini")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkTarget).constData(), QFile::encodeName(c.link).constData()), 0);
        EXPECT_TRUE(platform::canWriteFile(c.link));
        platform::writeFileAtomically(c.link, "through");
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        EXPECT_EQ(readFile(c.file), "through");
    }
    // A loop names no file.
    ASSERT_EQ(::symlink("loop2", QFile::encodeName(dir.file("loop1")).constData()), 0);
    ASSERT_EQ(::symlink("loop1", QFile::encodeName(dir.file("loop2")).constData()), 0);
    EXPECT_FALSE(platform::canWriteFile(dir.file("loop1")));
    expectRefused(dir.file("loop1"), "x", QStringLiteral("Too many levels of symbolic links"));
    EXPECT_TRUE(QFileInfo(dir.file("loop1")).isSymLink());
}

// The test process must already ignore SIGXFSZ. A forked child restores the default action, calls
// ignoreFileSizeSignal and writes 108000 bytes under a 50000-byte limit. The child must then exit
// normally with status 0, having seen the write refused and the old file kept.
TEST(AtomicFile, FileSizeLimitGivesAnErrorInsteadOfEndingTheProgram)
{
    // The program's start ignores SIGXFSZ.
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    // A process with the default action that calls the start's function: the write fails, the
    // process goes on and the old file stays.
    TempDir dir;
    const QString path = dir.write("big.prg", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports only through its exit status, because gtest expectations in a forked copy
    // do not reach the parent. _exit skips the child's copy of atexit handlers and static
    // destructors.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        platform::ignoreFileSizeSignal();
        rlimit lim{50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        bool refused = false;
        try {
            platform::writeFileAtomically(path, QByteArray(108000, 'x'));
        } catch (const platform::Error&) {
            refused = true;
        }
        ::_exit(refused && readFile(path) == "old" && entries(dir.path()) == QStringList{"big.prg"} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by SIGXFSZ would not exit normally; the signal number is printed to tell that
    // case apart.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In each case that renames, the calls after the first rename must be exactly opening, fsyncing
// and closing the folder, so the new name is flushed before the write returns. In-place rewriting
// must make no rename at all.
TEST(AtomicFile, FolderIsSyncedAfterEveryRename)
{
    struct Case {
        const char* name;
        bool exists;
        bool readOnlyFolder;   // rewritten in place: no rename, the file's own sync suffices
    };
    const Case cases[] = {{"new file", false, false}, {"replaced file", true, false}, {"in place", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = c.exists ? dir.write("f.ini", "old") : dir.file("f.ini");
        ModeGuard folder(dir.path(), c.readOnlyFolder ? 0555 : 0755);
        const std::vector<std::string> calls = callsOf([&] { platform::writeFileAtomically(path, "new"); });
        const auto rename = std::find(calls.begin(), calls.end(), "rename");
        if (c.readOnlyFolder) {
            EXPECT_EQ(rename, calls.end());
        } else {
            ASSERT_NE(rename, calls.end());
            // The folder is opened, synced and closed after the rename, and nothing else follows.
            EXPECT_EQ(std::vector<std::string>(rename + 1, calls.end()),
                      (std::vector<std::string>{"open", "fsync", "close"}));
        }
        EXPECT_EQ(readFile(path), "new");
    }
    // A folder this process may not read cannot be synced; the write itself still succeeds.
    if (::geteuid() != 0) {
        TempDir dir;
        const QString path = dir.write("f.ini", "old");
        ModeGuard folder(dir.path(), 0333);
        platform::writeFileAtomically(path, "new");
        EXPECT_EQ(readFile(path), "new");
    }
    // syncFolderOf, for writers that rename on their own, makes the same calls.
    TempDir dir;
    const QString path = dir.write("setup.exe", "x");
    int result = -1;
    // syncFolderOf must make the same three calls and return 0 when they succeed.
    EXPECT_EQ(callsOf([&] { result = platform::syncFolderOf(path); }),
              (std::vector<std::string>{"open", "fsync", "close"}));
    EXPECT_EQ(result, 0);
}
