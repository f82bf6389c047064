/*
 * Tests where Config.ini is placed: beside the given executable folder when that folder can be
 * written, otherwise in a kestrune folder under XDG_CONFIG_HOME. Each test sets the environment
 * variable and the permissions it needs and restores them before it ends.
 */
#include "ide/core/config_location.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>


TEST(ConfigLocation, BesideAWritableExecutableFolder)
{
    testsupport::TempDir dir;
    EXPECT_EQ(configFileFor(dir.path()), dir.path() + QStringLiteral("/Config.ini"));
    // A trailing slash on the folder must not produce a doubled separator.
    EXPECT_EQ(configFileFor(dir.path() + QStringLiteral("/")), dir.path() + QStringLiteral("/Config.ini"));
}

TEST(ConfigLocation, ReadOnlyFolderFallsBackToXdgConfig)
{
    testsupport::TempDir dir;
    const QString exeDir = dir.file(QStringLiteral("bin"));
    QDir().mkpath(exeDir);
    // Owner read and execute without write makes bin a folder that can be listed but not written
    // to.
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::ExeOwner);
    // A read-only Config.ini in a writable folder stays in use.
    const QString other = dir.file(QStringLiteral("other"));
    QDir().mkpath(other);
    dir.write(QStringLiteral("other/Config.ini"), "[config]\r\n");
    QFile::setPermissions(other + QStringLiteral("/Config.ini"), QFile::ReadOwner);
    EXPECT_EQ(configFileFor(other), other + QStringLiteral("/Config.ini"));
    qputenv("XDG_CONFIG_HOME", dir.file(QStringLiteral("xdg")).toLocal8Bit());
    EXPECT_EQ(configFileFor(exeDir), dir.file(QStringLiteral("xdg/kestrune/Config.ini")));
    // configFileFor creates the kestrune folder under XDG_CONFIG_HOME when it falls back to it.
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("xdg/kestrune"))).exists());
    qunsetenv("XDG_CONFIG_HOME");
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ConfigLocation, MissingFolderFallsBackToXdgConfig)
{
    testsupport::TempDir dir;
    qputenv("XDG_CONFIG_HOME", dir.file(QStringLiteral("xdg")).toLocal8Bit());
    // A folder that does not exist falls back exactly as a read-only one does.
    EXPECT_EQ(configFileFor(dir.file(QStringLiteral("no/such"))), dir.file(QStringLiteral("xdg/kestrune/Config.ini")));
    qunsetenv("XDG_CONFIG_HOME");
}
