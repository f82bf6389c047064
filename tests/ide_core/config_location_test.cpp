#include "ide/core/config_location.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Root writes anywhere; the fallback cases only show for other users.
bool runningAsRoot() { return ::geteuid() == 0; }

} // namespace

TEST(ConfigLocation, BesideAWritableExecutableFolder)
{
    testsupport::TempDir dir;
    EXPECT_EQ(configFileFor(dir.path()), dir.path() + QStringLiteral("/Config.ini"));
    EXPECT_EQ(configFileFor(dir.path() + QStringLiteral("/")), dir.path() + QStringLiteral("/Config.ini"));
}

TEST(ConfigLocation, ReadOnlyFolderFallsBackToXdgConfig)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root can write to every folder";
    testsupport::TempDir dir;
    const QString exeDir = dir.file(QStringLiteral("bin"));
    QDir().mkpath(exeDir);
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", dir.file(QStringLiteral("xdg")).toLocal8Bit());
    EXPECT_EQ(configFileFor(exeDir), dir.file(QStringLiteral("xdg/kestrune/Config.ini")));
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("xdg/kestrune"))).exists());
    qunsetenv("XDG_CONFIG_HOME");
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ConfigLocation, MissingFolderFallsBackToXdgConfig)
{
    testsupport::TempDir dir;
    qputenv("XDG_CONFIG_HOME", dir.file(QStringLiteral("xdg")).toLocal8Bit());
    EXPECT_EQ(configFileFor(dir.file(QStringLiteral("no/such"))), dir.file(QStringLiteral("xdg/kestrune/Config.ini")));
    qunsetenv("XDG_CONFIG_HOME");
}
