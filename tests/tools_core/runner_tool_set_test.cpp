// The tool-set folder check and the tools' paths.
#include "tools/core/tool_set.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each case lists the files to create under the temporary folder, the folder string to pass to the
// check, and the tool it should report missing.
struct ToolSetCase {
    const char* name;
    QStringList files;     // created below the temporary folder ("x/" makes a folder)
    QString ruta;          // appended to the temporary folder's path + "/"; "=" alone: the path itself
    QString missing;       // first missing tool, empty when the check passes
};

std::ostream& operator<<(std::ostream& os, const ToolSetCase& c) { return os << c.name; }

// The four tools inside the "t" subfolder, in the same order as toolSetFiles() returns them.
const QStringList kAll = {"t/tqi.exe", "t/tqc.exe", "t/map.exe", "t/fpg.exe"};

std::vector<ToolSetCase> toolSetCases()
{
    // The reported tool is the first one missing in the order tqi, tqc, map, fpg. For example,
    // with no files "tqi.exe" is reported, and with only the interpreter "tqc.exe" is reported.
    return {
        {"all_four", kAll, "t/", ""},
        {"without_fpg", {"t/tqi.exe", "t/tqc.exe", "t/map.exe"}, "t/", "fpg.exe"},
        {"without_map", {"t/tqi.exe", "t/tqc.exe", "t/fpg.exe"}, "t/", "map.exe"},
        {"none_names_the_first_tested", {}, "t/", "tqi.exe"},
        {"only_interpreter", {"t/tqi.exe"}, "t/", "tqc.exe"},
        {"folder_named_like_the_interpreter", {"t/tqi.exe/", "t/tqc.exe", "t/map.exe", "t/fpg.exe"},
         "t/", "tqi.exe"},
        {"folder_without_final_slash", kAll, "t", "tqi.exe"},
        // The names are appended as they are: "t" + "tqi.exe" is the file "ttqi.exe".
        {"names_appended_directly", {"ttqi.exe", "ttqc.exe", "tmap.exe", "tfpg.exe"}, "t", ""},
        {"letter_case_counts_here", {"t/TQI.EXE", "t/tqc.exe", "t/map.exe", "t/fpg.exe"}, "t/", "tqi.exe"},
    };
}

class ToolSetTest : public ::testing::TestWithParam<ToolSetCase> {
protected:
    testsupport::TempDir dir;
};

TEST_P(ToolSetTest, FirstMissingTool)
{
    const ToolSetCase& c = GetParam();
    // "t" is always created, so even the case with no files has an existing but empty folder.
    QDir().mkpath(dir.file(QStringLiteral("t")));
    for (const QString& f : c.files) {
        // A trailing slash creates a folder instead of a file, so a directory named "tqi.exe" does
        // not count as the interpreter.
        if (f.endsWith(QLatin1Char('/')))
            QDir().mkpath(dir.file(f));
        else
            dir.write(f, "#!/bin/sh\n", true);
    }
    // The path is built by plain concatenation. "t" without a slash gives ".../t", and the check
    // then looks for ".../ttqi.exe" rather than ".../t/tqi.exe".
    const QString ruta = dir.path() + QLatin1Char('/') + c.ruta;
    EXPECT_EQ(firstMissingTool(ruta), c.missing);
    // The two functions must agree: the set is complete exactly when no tool is reported missing.
    EXPECT_EQ(toolSetComplete(ruta), c.missing.isEmpty());
}

// Each case name becomes the instance name, so a failure shows up as, for example, ".../all_four".
INSTANTIATE_TEST_SUITE_P(Folders, ToolSetTest, ::testing::ValuesIn(toolSetCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolSet, LinksCountByWhatTheyPointTo)
{
    testsupport::TempDir dir;
    for (const QString& f : toolSetFiles())
        dir.write(QStringLiteral("real/") + f, "x");
    QDir().mkpath(dir.file(QStringLiteral("t")));
    // The real files are in "real/" and "t/" holds only links to them, so the check has to follow
    // the links.
    for (const QString& f : toolSetFiles())
        ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("real/") + f), dir.file(QStringLiteral("t/") + f)));
    EXPECT_TRUE(toolSetComplete(dir.file(QStringLiteral("t/"))));
    // The link itself stays in "t/", but "map.exe" is now reported missing, so the check depends
    // on what the link points to.
    QFile::remove(dir.file(QStringLiteral("real/map.exe")));   // now a dangling link
    EXPECT_EQ(firstMissingTool(dir.file(QStringLiteral("t/"))), QStringLiteral("map.exe"));
}

// Changes the current folder for one test.
class InFolder {
public:
    explicit InFolder(const QString& path) : saved_(QDir::currentPath()) { QDir::setCurrent(path); }
    // Restoring the saved folder in the destructor means later tests run in the folder they
    // started in.
    ~InFolder() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

TEST(ToolSet, EmptyFolderMeansTheCurrentFolder)
{
    testsupport::TempDir dir;
    for (const QString& f : toolSetFiles())
        dir.write(f, "x");
    InFolder in(dir.path());
    EXPECT_TRUE(toolSetComplete(QString()));
    // An empty or relative folder is resolved against the current folder into an absolute path. An
    // absolute folder is kept as it is, spaces included.
    EXPECT_EQ(toolPath(QString(), kCompilerFile), QDir(dir.path()).absoluteFilePath(QStringLiteral("tqc.exe")));
    EXPECT_EQ(toolPath(QStringLiteral("sub/"), kMapToolFile), QDir(dir.path()).absoluteFilePath(QStringLiteral("sub/map.exe")));
    EXPECT_EQ(toolPath(QStringLiteral("/opt/my tools/"), kInterpreterFile), QStringLiteral("/opt/my tools/tqi.exe"));
}

TEST(ToolSet, MessageNamesTheFolder)
{
    // The "\r" splits the message into the path line and the hint line.
    EXPECT_EQ(toolSetMissingMessage(QStringLiteral("/home/me/tarqo/")),
              QStringLiteral("No se han encontrado los archivos de tarqo en la ruta /home/me/tarqo/\r"
                             "Cambia la ruta en Configurar -> Configuracion general"));
    EXPECT_EQ(toolSetFiles(), (QStringList{"tqi.exe", "tqc.exe", "map.exe", "fpg.exe"}));
}

} // namespace
