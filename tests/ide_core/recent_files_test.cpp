/*
 * Checks how RecentFiles::merged joins the entries this run saw with the list the config file
 * holds now. listOf turns the stored side into INI bytes held in memory, reads them, then calls
 * open for each path in order. merged(fileNow) must list this run's entries first, the latest
 * opened first, then the file's entries not yet listed, each only once.
 */
#include "ide/core/recent_files.h"
#include "platform/core/ini_file.h"

#include <gtest/gtest.h>

namespace {

// A list read from stored entries, then the files opened in this run.
RecentFiles listOf(const QStringList& stored, const QStringList& opened)
{
    QByteArray bytes = "[reciente]\r\n";
    for (int i = 0; i < stored.size(); ++i)
        bytes += "reciente" + QByteArray::number(i + 1) + "=" + stored[i].toUtf8() + "\r\n";
    bytes += "[aux]\r\nr=" + QByteArray::number(stored.size()) + "\r\n";
    platform::IniFile::Memory memory{bytes};
    RecentFiles list;
    list.read(platform::IniFile(memory, "Config.ini"));
    for (const QString& p : opened)
        list.open(p);
    return list;
}

// In the second case the result stops at four entries and drops /o3. In the fifth, a stored list
// of six keeps six, so /6 falls off.
TEST(RecentFiles, MergeKeepsThisRunsEntriesFirstThenTheFilesUpToTheLength)
{
    struct Case {
        const char* what;
        QStringList stored, opened, fileNow, merged;
    };
    const Case cases[] = {
        {"nothing opened: the file's list as it is now", {"/x"}, {}, {"/o1", "/o2", "/x"}, {"/o1", "/o2", "/x"}},
        {"opened ones first, then the file's others", {}, {"/a", "/b"}, {"/o1", "/o2", "/o3"}, {"/b", "/a", "/o1", "/o2"}},
        {"an entry in both is listed once", {"/x"}, {"/x"}, {"/o1", "/x"}, {"/x", "/o1"}},
        {"read entries this run left alone follow the file", {"/x", "/y"}, {"/y"}, {"/x", "/o1"}, {"/y", "/x", "/o1"}},
        {"a longer stored list keeps its length",
         {"/1", "/2", "/3", "/4", "/5", "/6"}, {"/n"}, {"/1", "/2", "/3", "/4", "/5", "/6"},
         {"/n", "/1", "/2", "/3", "/4", "/5"}},
        {"damaged empty entries are kept, not folded", {}, {}, {"", "", ""}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listOf(c.stored, c.opened).merged(c.fileNow), c.merged);
    }
}

} // namespace
