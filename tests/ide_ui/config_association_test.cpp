// The hidden association box: the shared-MIME package and the desktop entry under the user's
// data folder, their texts, quoting of the program path, and a failed write.
#include "support/main_window_fixture.h"

#include "ide/core/file_association.h"
#include "ide/ui/config_window.h"
#include "support/env_var.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using testsupport::readFile;

namespace {

using testsupport::EnvVar;

// desktop-file-validate's verdict on a file, or nothing when the tool is not installed.
std::optional<QString> validateDesktopEntry(const QString& path)
{
    // An empty lookup means the validator is not installed; the caller then skips the check rather
    // than failing.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    // Stderr is merged in so warnings on either channel reach the "error" check and the failure
    // message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {path});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAll());
    // An abnormal exit, a nonzero code or the word "error" anywhere counts as failure and returns
    // the output, or the exit code when nothing was printed; a clean run returns an empty string,
    // which callers compare with QString().
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || out.contains(QLatin1String("error")))
        return out.isEmpty() ? QStringLiteral("exit code %1").arg(p.exitCode()) : out;
    return QString();
}

// The program of an Exec value read back the way desktops read it: the string escapes
// first, then the first word, quoted, with its inner escapes; "%%" stands for "%".
QString execProgram(const QString& exec)
{
    // First pass undoes the string escapes: \n, \t, \r and \s become newline, tab, return and
    // space, and any other escaped character, a second backslash included, stands for itself.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) {
            const QChar n = exec[++i];
            value += n == QLatin1Char('n') ? QChar(u'\n')
                   : n == QLatin1Char('t') ? QChar(u'\t')
                   : n == QLatin1Char('r') ? QChar(u'\r')
                   : n == QLatin1Char('s') ? QChar(u' ')
                                           : n;
        } else {
            value += exec[i];
        }
    }
    // The program must open with a double quote; otherwise a marker comes back that no real path
    // equals.
    if (!value.startsWith(QLatin1Char('"')))
        return QStringLiteral("<not quoted>");
    // Second pass: inside the quotes a backslash keeps the next character literally and the first
    // bare quote ends the word. Example: Exec text "/x/a\\"b" %f becomes "/x/a\"b" %f, then the
    // word /x/a"b.
    QString word;
    qsizetype i = 1;
    for (; i < value.size() && value[i] != QLatin1Char('"'); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        word += value[i];
    }
    // A missing closing quote, or anything after it other than exactly " %f", gives the bad-end
    // marker.
    if (i >= value.size() || value.mid(i + 1) != QLatin1String(" %f"))
        return QStringLiteral("<bad end>");
    // Percent doubling is undone last, so "/x/100%%" reads back as /x/100%.
    word.replace(QLatin1String("%%"), QLatin1String("%"));
    return word;
}

// Text after "Exec=" on the first line starting with it, or empty when no line does.
QString execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

class Association : public testsupport::MainWindowTest {
protected:
    QString data() const { return dir.file(QStringLiteral("data")); }
    QString mimeFile() const { return data() + QStringLiteral("/mime/packages/kestrune-prg.xml"); }
    QString desktopFile() const { return data() + QStringLiteral("/applications/kestrune-prg.desktop"); }
};

TEST_F(Association, TickingWritesTheMimePackageAndTheDesktopEntry)
{
    // The data home points into the temporary folder before start, so the write lands at
    // mimeFile() and desktopFile() instead of the user's folders.
    const EnvVar env("XDG_DATA_HOME", QFile::encodeName(data()));
    start();
    // The box starts hidden and unticked; click() still toggles it and triggers the write.
    EXPECT_FALSE(FConfig->Check_Asociar->isVisible());
    EXPECT_FALSE(FConfig->Check_Asociar->isChecked());
    FConfig->Check_Asociar->click();
    ASSERT_TRUE(FConfig->Check_Asociar->isChecked());

    const QByteArray mime = readFile(mimeFile());
    EXPECT_EQ(mime,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"text/x-tarqo-prg\">\n"
              "    <comment>Prg de Tarqo</comment>\n"
              "    <sub-class-of type=\"text/plain\"/>\n"
              "    <generic-icon name=\"text-x-generic\"/>\n"
              "    <glob pattern=\"*.prg\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    const QByteArray desktop = readFile(desktopFile());
    // Only the opening lines, the MIME key and NoDisplay are fixed; the Exec program must read
    // back as this test binary's own path.
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\nType=Application\nName=Kestrune\n"));
    EXPECT_TRUE(desktop.contains("\nMimeType=text/x-tarqo-prg;\n"));
    EXPECT_TRUE(desktop.contains("\nNoDisplay=true\n"));
    EXPECT_EQ(execProgram(execLine(desktop)), QCoreApplication::applicationFilePath());
    if (const auto verdict = validateDesktopEntry(desktopFile())) {
        EXPECT_EQ(*verdict, QString());
    }

    // The caches were refreshed where the tools are installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // globs2 is produced by the MIME database refresh, so this line proves the refresh ran on
        // this folder.
        EXPECT_TRUE(readFile(data() + QStringLiteral("/mime/globs2")).contains("text/x-tarqo-prg:*.prg"));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        EXPECT_TRUE(readFile(data() + QStringLiteral("/applications/mimeinfo.cache"))
                        .contains("text/x-tarqo-prg=kestrune-prg.desktop;"));
    }
}

TEST_F(Association, UntickingWritesNothingAndEveryTickWritesAgain)
{
    const EnvVar env("XDG_DATA_HOME", QFile::encodeName(data()));
    start();
    FConfig->Check_Asociar->click();
    // Removing the files first lets the untick below show that it writes nothing rather than
    // merely leaving old files.
    ASSERT_TRUE(QFile::remove(mimeFile()));
    ASSERT_TRUE(QFile::remove(desktopFile()));
    FConfig->Check_Asociar->click();
    EXPECT_FALSE(FConfig->Check_Asociar->isChecked());
    EXPECT_FALSE(QFile::exists(mimeFile()));
    EXPECT_FALSE(QFile::exists(desktopFile()));
    FConfig->Check_Asociar->click();
    EXPECT_TRUE(QFile::exists(mimeFile()));
    EXPECT_TRUE(QFile::exists(desktopFile()));
    // The box's state is not stored.
    ASSERT_TRUE(main->close());
    TearDown();
    start(nullptr);
    EXPECT_FALSE(FConfig->Check_Asociar->isChecked());
}

TEST_F(Association, ProgramPathIsQuotedForTheExecKey)
{
    struct Case {
        const char* program;
        const char* exec;
    };
    const std::vector<Case> cases = {
        {"/opt/kestrune/kestrune", R"("/opt/kestrune/kestrune" %f)"},
        {"/opt/mi juego/kestrune", R"("/opt/mi juego/kestrune" %f)"},
        {"/opt/a\"b/kestrune", R"("/opt/a\\"b/kestrune" %f)"},
        {"/opt/a$b/kestrune", R"("/opt/a\\$b/kestrune" %f)"},
        {"/opt/a`b/kestrune", R"("/opt/a\\`b/kestrune" %f)"},
        {"/opt/a\\b/kestrune", R"("/opt/a\\\\b/kestrune" %f)"},
        {"/opt/100%/kestrune", R"("/opt/100%%/kestrune" %f)"},
        {"/opt/a'b;c&d|e(f)<g>~*?#/kestrune", R"("/opt/a'b;c&d|e(f)<g>~*?#/kestrune" %f)"},
        {"/opt/ñandú/kestrune", R"("/opt/ñandú/kestrune" %f)"},
    };
    // Each case writes into its own folder d0, d1, and so on, so no earlier file can satisfy a
    // later case.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString home = dir.file(QStringLiteral("d%1").arg(i));
        const FileAssociation a{".prg", "prg", "Prg de Tarqo", QString::fromUtf8(c.program), 1};
        writeFileAssociation(a, home);
        const QString path = associationDesktopEntryPath(home, a);
        const QString exec = execLine(readFile(path));
        EXPECT_EQ(exec, QString::fromUtf8(c.exec)) << c.program;
        // Reading back with the desktop rules must give the original path, so the quoting
        // round-trips.
        EXPECT_EQ(execProgram(exec), QString::fromUtf8(c.program)) << c.program;
        if (const auto verdict = validateDesktopEntry(path)) {
            EXPECT_EQ(*verdict, QString()) << c.program;
        }
    }
}

TEST_F(Association, TextsThatNeedEscapesStayValid)
{
    const QString home = dir.file(QStringLiteral("d"));
    const FileAssociation a{".prg", "prg", "Prg <de> \"Tarqo\" & 'más'\\", "/opt/k/kestrune", 1};
    writeFileAssociation(a, home);
    // In the MIME package the five XML specials become entities; the accented letter's UTF-8 bytes
    // and the backslash stay as they are.
    EXPECT_TRUE(readFile(mimePackagePath(home, a))
                    .contains("<comment>Prg &lt;de&gt; &quot;Tarqo&quot; &amp; &apos;m\xc3\xa1s&apos;\\</comment>"));
    const QByteArray desktop = readFile(associationDesktopEntryPath(home, a));
    // In the desktop entry only the backslash changes, doubled; <, >, quotes and & stay as
    // written.
    EXPECT_TRUE(desktop.contains("\nComment=Prg <de> \"Tarqo\" & 'm\xc3\xa1s'\\\\\n"));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(readFile(home + QStringLiteral("/mime/globs2")).contains("text/x-tarqo-prg:*.prg"));
    }
}

TEST_F(Association, FailedWriteShowsTheErrorAndStops)
{
    struct Case {
        const char* blocker;       // a plain file where a folder must go
        // The MIME package is written first, so blocking only the applications folder leaves it in
        // place.
        bool mimeWritten;
        const char* failedFile;    // relative to the data folder
    };
    const std::vector<Case> cases = {
        {"mime", false, "/mime/packages/kestrune-prg.xml"},
        {"applications", true, "/applications/kestrune-prg.desktop"},
    };
    for (const Case& c : cases) {
        const QString home = dir.file(QStringLiteral("blocked-") + QLatin1String(c.blocker));
        // A plain file at data/mime or data/applications makes creating the folder beneath it fail
        // with "Not a directory".
        dir.write(QStringLiteral("blocked-") + QLatin1String(c.blocker) + "/" + c.blocker, "not a folder");
        const EnvVar env("XDG_DATA_HOME", QFile::encodeName(home));
        start();
        // Answered in advance so the modal error box does not block the click.
        prompts.answer(platform::ButtonOk);
        FConfig->Check_Asociar->click();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.blocker;
        EXPECT_EQ(prompts.shown[0].text, "Failed to set data for '" + home + c.failedFile + "': Not a directory");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(QFile::exists(home + "/mime/packages/kestrune-prg.xml"), c.mimeWritten);
        // A failure on the MIME package stops the write before the desktop entry is reached.
        EXPECT_FALSE(QFile::exists(home + "/applications/kestrune-prg.desktop"));
        prompts.shown.clear();
        // Each case starts its own window, so it is torn down before the next.
        TearDown();
    }
}

TEST(AssociationDataHome, XdgDataHomeOrTheHomeFolder)
{
    const EnvVar home("HOME", QByteArray("/home/prueba"));
    struct Case {
        std::optional<QByteArray> xdg;
        const char* expected;
    };
    // An absolute value is used with any final slash dropped; unset, empty or relative values fall
    // back to .local/share under the fixed HOME.
    const std::vector<Case> cases = {
        {QByteArray("/datos/usuario"), "/datos/usuario"},
        {QByteArray("/datos/usuario/"), "/datos/usuario"},
        {std::nullopt, "/home/prueba/.local/share"},
        {QByteArray(""), "/home/prueba/.local/share"},
        {QByteArray("relativo/datos"), "/home/prueba/.local/share"},
    };
    for (const Case& c : cases) {
        const EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(userDataHome(), QString::fromUtf8(c.expected)) << c.xdg.value_or("unset").constData();
    }
}

} // namespace
