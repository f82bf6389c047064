#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include "file_modes.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using testsupport::ModeGuard;
using testsupport::TempDir;
using testsupport::readFile;

namespace {

// Makes every write past `bytes` fail (EFBIG) for as long as it lives; root is bound by it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void expectRefused(const QString& path, const QByteArray& data)
{
    try {
        platform::writeFileAtomically(path, data);
        ADD_FAILURE() << "write accepted: " << path.toStdString();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
    }
}

} // namespace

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
            ModeGuard folder(dir.path(), c.readOnlyFolder ? 0555 : 0755);
            FileSizeLimit limit(1024);
            expectRefused(path, big);
        }
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(entries(dir.path()), QStringList{"f.txt"});
    }
}

TEST(AtomicFile, RefusedTargetsLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<QString(const TempDir&)> prepare;  // returns the target path
    };
    const std::vector<Case> cases = {
        {"read-only file (no write bit, refused for root too)",
         [](const TempDir& d) {
             const QString p = d.write("ro.ini", "keep");
             QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             return p;
         }},
        {"missing folder", [](const TempDir& d) { return d.file("missing/x.ini"); }},
        {"parent is a regular file",
         [](const TempDir& d) { return d.write("plain", "keep") + QStringLiteral("/x.ini"); }},
        {"target is a folder",
         [](const TempDir& d) {
             QDir(d.path()).mkdir("sub");
             return d.file("sub");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = c.prepare(dir);
        const QStringList before = entries(dir.path());
        EXPECT_FALSE(platform::canWriteFile(path));
        expectRefused(path, "new");
        EXPECT_EQ(entries(dir.path()), before);
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(readFile(path), "keep");
        }
    }
}

TEST(AtomicFile, ReadOnlyFolder)
{
    TempDir dir;
    const QString existing = dir.write("Config.ini", "old old old");
    const QString fresh = dir.file("new.ini");
    ModeGuard folder(dir.path(), 0555);

    EXPECT_FALSE(platform::canWriteFile(fresh));
    expectRefused(fresh, "x");
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // A writable file in it is rewritten in place, shorter or longer.
    EXPECT_TRUE(platform::canWriteFile(existing));
    platform::writeFileAtomically(existing, "new");
    EXPECT_EQ(readFile(existing), "new");
    platform::writeFileAtomically(existing, "a longer content");
    EXPECT_EQ(readFile(existing), "a longer content");
}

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

TEST(AtomicFile, MessageFollowsThePattern)
{
    TempDir dir;
    const QString path = dir.file("missing/a.prg");
    try {
        platform::writeFileAtomically(path, "x", QStringLiteral("Cannot create file \"%s\"."));
        ADD_FAILURE() << "write accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create file \"") + path + QStringLiteral("\"."));
    }
}
