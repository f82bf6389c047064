/*
 * Tests FileLock: while one holder has a path, a second lock waits for its timeout and reports not
 * held, and destroying the holder frees the lock.
 */
#include "platform/core/file_lock.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

TEST(FileLock, OneHolderAtATimeAndTheWaitIsBounded)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("Config.ini"));   // need not exist
    platform::FileLock first(path);
    ASSERT_TRUE(first.held());
    QElapsedTimer clock;
    clock.start();
    {
        const platform::FileLock second(path, 200);
        EXPECT_FALSE(second.held());
    }
    // The wait lasted at least the 200 ms asked for, and the upper bound shows it did not hang.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(FileLock, ReleasedWhenTheHolderEnds)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("Config.ini"));
    { const platform::FileLock first(path); }
    // A timeout of 0 must still take a lock that is free.
    EXPECT_TRUE(platform::FileLock(path, 0).held());
    // A folder that does not exist: nothing to lock, and no wait.
    EXPECT_FALSE(platform::FileLock(dir.file(QStringLiteral("missing/Config.ini"))).held());
}

} // namespace
