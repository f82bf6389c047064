/*
 * Checks that distribution::fileLength gives a file's byte count, 0 for an empty file, and raises
 * platform::Error with a fixed text for a missing file, an empty path, a path through a file and a
 * folder.
 */
#include "distribution/core/file_length.h"
#include "platform/core/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(FileLength, MeasuresOrRaisesTheInputOutputError)
{
    testsupport::TempDir dir;
    EXPECT_EQ(distribution::fileLength(dir.write("a.ico", QByteArray(3262, 'x'))), 3262);
    EXPECT_EQ(distribution::fileLength(dir.write("empty", {})), 0);
    const struct {
        QString path;
        const char* error;
    } cases[] = {
        {dir.file("missing.ico"), "File not found"},
        {QString(), "File not found"},
        {dir.file("a.ico/inside"), "Path not found"},
        {dir.path(), "File access denied: Not a regular file"},
    };
    for (const auto& c : cases) {
        try {
            distribution::fileLength(c.path);
            // Reached only when fileLength returned instead of throwing, so a case that returns
            // fails and reports its path.
            ADD_FAILURE() << c.path.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error)) << c.path.toStdString();
        }
    }
}
