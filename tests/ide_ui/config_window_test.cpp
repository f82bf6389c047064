// The settings window's tool folder (start-up check, browse button), the pages Ctrl+P and F2
// open, and its keys written back at close and read at the next start.
#include "support/fake_tools.h"
#include "support/main_window_fixture.h"
#include "support/scoped_home.h"

#include "platform/core/app_info.h"
#include "tools/core/tool_set.h"
#include "ide/ui/config_window.h"
#include "platform/core/ini_file.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// The start-up notice is this text, then the stored folder (empty when none is stored), then
// kNoticeTail, which begins with a carriage return.
const QString kNotice = QStringLiteral("The needed Tarqo Files could not be found.         ");
const QString kNoticeTail =
    QStringLiteral("\rPlease show me the location of the needed tarqo files    (tqi, tqc, fpg + map)");
const QString kBadFolder =
    QStringLiteral("The needed tarqo files tqi, tqc, fpg and map could not be found in this folder.");
const QString kBrowserTitle =
    QStringLiteral("Locate the directory which contains the tarqo files (tqi, tqc, fpg y map)");

class Settings : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        // Three tool folders: two complete fake sets, one of them with a space in its name, and
        // one missing a tool.
        good = dir.path() + QStringLiteral("/tools");
        other = dir.path() + QStringLiteral("/otras herramientas");
        bad = dir.path() + QStringLiteral("/vacio");
        for (const QString& f : {good, other, bad})
            QDir().mkpath(f);
        testsupport::writeFakeToolSet(good);
        testsupport::writeFakeToolSet(other);
        // Three of the four tools are not enough.
        testsupport::writeFakeToolSet(bad);
        QFile::remove(bad + QStringLiteral("/fpg.exe"));
    }

public:
    QByteArray folderKey(const QString& folder) const
    {
        // Config.ini text holding only the folder key, with CRLF line ends.
        return "[config]\r\nruta_tarqo=" + QFile::encodeName(folder) + "\r\n";
    }
    QString good, other, bad;
};

// ---------------------------------------------------------------------------------------------
// Start-up check

struct StartCase {
    const char* name;
    std::function<QByteArray(const Settings&)> config;   // nothing: no Config.ini
    // What the folder browser answers, when it is expected to open (nothing: cancel).
    std::function<std::optional<QString>(const Settings&)> browser;
    bool browserOpens;
    std::function<QStringList(const Settings&)> prompts;
    std::function<QString(const Settings&)> folder;      // edRuta_Tarqo and ruta_tarqo afterwards
};

// Each parameter supplies the Config.ini to start with, the browser's answer, and the expected
// prompts and folder, all as functions of the fixture so they can use its folder paths.
class SettingsStart : public Settings, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SettingsStart, NoticeThenFolderBrowser)
{
    const StartCase& c = GetParam();
    watchStartup = true;
    // Answers are queued in the order the start-up check asks for them: OK to the notice, then the
    // browser's choice or cancel, then OK to a rejection.
    if (c.browserOpens) {
        prompts.answer(platform::ButtonOk);
        if (const auto chosen = c.browser(*this))
            dialogs.choose(*chosen);
        else
            dialogs.cancel();
        prompts.answer(platform::ButtonOk);   // used only by a rejected folder
    }
    // A null config function means the start has no Config.ini at all.
    const QByteArray ini = c.config ? c.config(*this) : QByteArray();
    if (c.config)
        startWith(ini);
    else
        start();
    QStringList shown;
    // Every start-up prompt is an information box with only an OK button and the window's caption.
    for (const auto& p : prompts.shown) {
        shown << p.text;
        EXPECT_EQ(p.icon, platform::PromptIcon::Information);
        EXPECT_EQ(p.caption, QStringLiteral("Kestrune"));
        EXPECT_EQ(p.buttons, platform::ButtonOk);
    }
    EXPECT_EQ(shown, c.prompts(*this));
    // The browser opens at most once and, when it does, it is a folder browser with the fixed
    // title.
    ASSERT_EQ(dialogs.calls.size(), c.browserOpens ? 1u : 0u);
    if (c.browserOpens) {
        EXPECT_EQ(dialogs.calls[0].kind, testsupport::DialogCall::Folder);
        EXPECT_EQ(dialogs.calls[0].spec.title, kBrowserTitle);
    }
    EXPECT_EQ(FConfig->edRuta_Tarqo->text(), c.folder(*this));
    EXPECT_EQ(ruta_tarqo, c.folder(*this));
    // Drops the rejection answer that cases without a rejected folder never used.
    prompts.answers.clear();
}

// stored_folder_without_final_slash shows that a good folder stored without its final slash still
// raises the notice; each accepted choice is stored with one final slash. Cases are named by their
// name field.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsStart,
    ::testing::Values(
        StartCase{"first_start_cancelled", nullptr, [](const Settings&) { return std::nullopt; }, true,
                  [](const Settings&) { return QStringList{kNotice + kNoticeTail}; },
                  [](const Settings&) { return QString(); }},
        StartCase{"first_start_good_folder_chosen", nullptr,
                  [](const Settings& s) { return std::optional<QString>(s.good); }, true,
                  [](const Settings&) { return QStringList{kNotice + kNoticeTail}; },
                  [](const Settings& s) { return s.good + "/"; }},
        StartCase{"stored_folder_without_final_slash",
                  [](const Settings& s) { return s.folderKey(s.good); },
                  [](const Settings& s) { return std::optional<QString>(s.other); }, true,
                  [](const Settings& s) { return QStringList{kNotice + s.good + kNoticeTail}; },
                  [](const Settings& s) { return s.other + "/"; }},
        StartCase{"bad_folder_chosen_keeps_the_stored_one",
                  [](const Settings& s) { return s.folderKey(s.bad + "/"); },
                  [](const Settings& s) { return std::optional<QString>(s.bad); }, true,
                  [](const Settings& s) { return QStringList{kNotice + s.bad + "/" + kNoticeTail, kBadFolder}; },
                  [](const Settings& s) { return s.bad + "/"; }},
        StartCase{"folder_without_path_counts_as_cancel",
                  [](const Settings& s) { return s.folderKey(s.bad + "/"); },
                  [](const Settings&) { return std::optional<QString>(QString()); }, true,
                  [](const Settings& s) { return QStringList{kNotice + s.bad + "/" + kNoticeTail}; },
                  [](const Settings& s) { return s.bad + "/"; }},
        StartCase{"good_stored_folder_asks_nothing",
                  [](const Settings& s) { return s.folderKey(s.good + "/"); }, nullptr, false,
                  [](const Settings&) { return QStringList{}; },
                  [](const Settings& s) { return s.good + "/"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Browse button

TEST_F(Settings, BrowseButtonTakesOnlyAFolderWithTheFourTools)
{
    watchStartup = true;
    startWith(folderKey(good + "/"));
    struct Case {
        std::optional<QString> chosen;
        QStringList prompts;
        QString folder;
    };
    // Cases run in order on one window, so each keeps the folder left by the one before: a
    // rejected or cancelled choice leaves the previous folder, and a choice already ending in a
    // slash gets no second one.
    const std::vector<Case> cases = {
        {other, {}, other + "/"},
        {bad, {kBadFolder}, other + "/"},
        {std::nullopt, {}, other + "/"},
        {good + "/", {}, good + "/"},   // a final slash is not doubled
        {bad + "/", {kBadFolder}, good + "/"},
    };
    for (const Case& c : cases) {
        if (c.chosen)
            dialogs.choose(*c.chosen);
        else
            dialogs.cancel();
        // One OK is queued per expected rejection message.
        for (int i = 0; i < c.prompts.size(); ++i)
            prompts.answer(platform::ButtonOk);
        FConfig->Cambiar_ruta->click();
        QStringList shown;
        for (const auto& p : prompts.shown)
            shown << p.text;
        EXPECT_EQ(shown, c.prompts) << c.chosen.value_or("cancel").toStdString();
        EXPECT_EQ(FConfig->edRuta_Tarqo->text(), c.folder);
        EXPECT_EQ(ruta_tarqo, c.folder);
        // Each click opens exactly one browser, even when its choice is rejected.
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].spec.title, kBrowserTitle);
        dialogs.calls.clear();
        prompts.shown.clear();
    }
    // The folder field can only be changed through the browser.
    EXPECT_TRUE(FConfig->edRuta_Tarqo->isReadOnly());
}

TEST_F(Settings, BrowserOpensAtTheDesktopOrAtHomeWithoutOne)
{
    watchStartup = true;
    startWith(folderKey(good + "/"));
    testsupport::expectBrowserStartsAtTheDesktopOrAtHome(dialogs, [] { FConfig->Cambiar_ruta->click(); });
}

// ---------------------------------------------------------------------------------------------
// Pages opened by Ctrl+P and F2

TEST_F(Settings, CtrlPAndF2OpenTheirPageWhateverWasShownBefore)
{
    startWith(folderKey(good + "/"));
    // The main window is shown and activated so the key clicks reach its shortcuts.
    main->show();
    activate();
    struct Case {
        std::function<void()> press;
        int page;
    };
    // Ctrl+P opens the third tab; F2 and the toolbar action named ToolButton5 open the first.
    const std::vector<Case> commands = {
        {[&] { QTest::keyClick(main->Mdi, Qt::Key_P, Qt::ControlModifier); }, 2},
        {[&] { QTest::keyClick(main->Mdi, Qt::Key_F2); }, 0},
        {[&] {
             for (QAction* a : main->Barra_Botones->actions())
                 if (a->objectName() == QLatin1String("ToolButton5"))
                     a->trigger();
         }, 0},
    };
    for (const Case& c : commands) {
        // Each command is tried from every starting tab to show it selects its own tab rather than
        // keeping the last one.
        for (int before = 0; before < 3; ++before) {
            FConfig->Paginas->setCurrentIndex(before);
            int seen = -1;
            bool modal = false;
            QTimer inspect;
            inspect.setSingleShot(true);
            // The settings window runs modally, so the press returns only after it closes; a
            // zero-delay single-shot timer fires inside that modal loop, records the tab and
            // modality, and closes the window.
            QObject::connect(&inspect, &QTimer::timeout, FConfig, [&] {
                seen = FConfig->Paginas->currentIndex();
                modal = FConfig->isVisible() && FConfig->isModal();
                // The window is closed with its close box.
                FConfig->close();
            });
            activate();
            inspect.start(0);
            c.press();
            // Stopped in case the window never opened, so the timer cannot fire during a later
            // step.
            inspect.stop();
            EXPECT_EQ(seen, c.page) << "before " << before;
            EXPECT_TRUE(modal);
            EXPECT_FALSE(FConfig->isVisible());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Write-back at close and reading at the next start

struct BoxCase {
    const char* key;
    // Pointer to the member holding the check box, used as FConfig->*box.
    QCheckBox* TFConfig::*box;
    bool byDefault;
};

class SettingsWriteBack : public Settings, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(SettingsWriteBack, BoxIsWrittenAtCloseAndReadAtTheNextStart)
{
    const BoxCase& c = GetParam();
    // Every stored box with its key in Config.ini and its state when the key is missing.
    const std::vector<BoxCase> all = {
        {"-a", &TFConfig::CheckA, false},       {"-g", &TFConfig::CheckG, false},
        {"-c", &TFConfig::CheckC, false},       {"-w", &TFConfig::CheckW, false},
        {"-f", &TFConfig::CheckF, false},       {"-b", &TFConfig::CheckB, false},
        {"guardar_prg", &TFConfig::Guardar_Antes, true}, {"borrar_logs", &TFConfig::Borrar_Logs, true},
    };
    // Only the folder is stored: every box shows its default.
    startWith(folderKey(good + "/"));
    for (const BoxCase& b : all)
        EXPECT_EQ((FConfig->*b.box)->isChecked(), b.byDefault) << b.key;
    (FConfig->*c.box)->click();
    // Closing the main window writes the settings; only the clicked box's key differs from its
    // default, stored as 1 or 0.
    ASSERT_TRUE(main->close());
    const platform::IniFile ini(configPath());
    for (const BoxCase& b : all) {
        const bool changed = b.key == std::string_view(c.key);
        const bool expected = changed ? !b.byDefault : b.byDefault;
        // The "?" fallback makes a missing key fail the check instead of matching.
        EXPECT_EQ(ini.readString("config", b.key, "?"), expected ? "1" : "0") << b.key;
    }
    EXPECT_EQ(ini.readString("config", "ruta_tarqo", "?"), good + "/");
    TearDown();

    // The second start reads the file just written, so the flipped box must come back flipped.
    startWith(configBytes());
    for (const BoxCase& b : all) {
        const bool changed = b.key == std::string_view(c.key);
        EXPECT_EQ((FConfig->*b.box)->isChecked(), changed ? !b.byDefault : b.byDefault) << b.key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsWriteBack,
    ::testing::Values(BoxCase{"-a", &TFConfig::CheckA, false}, BoxCase{"-g", &TFConfig::CheckG, false},
                      BoxCase{"-c", &TFConfig::CheckC, false}, BoxCase{"-w", &TFConfig::CheckW, false},
                      BoxCase{"-f", &TFConfig::CheckF, false}, BoxCase{"-b", &TFConfig::CheckB, false},
                      BoxCase{"guardar_prg", &TFConfig::Guardar_Antes, true},
                      BoxCase{"borrar_logs", &TFConfig::Borrar_Logs, true}),
    [](const auto& info) {
        // Test names may not contain '-', so -a becomes xa.
        std::string n = info.param.key;
        std::replace(n.begin(), n.end(), '-', 'x');
        return n;
    });

TEST_F(Settings, StoredBoxValuesAreRead)
{
    // Stored values override the defaults, including 0 for the two boxes ticked by default.
    startWith(folderKey(good + "/")
              + "-a=1\r\n-g=0\r\n-c=1\r\n-w=0\r\n-f=1\r\n-b=1\r\nguardar_prg=0\r\nborrar_logs=0\r\n");
    const std::vector<std::pair<QCheckBox*, bool>> boxes = {
        {FConfig->CheckA, true}, {FConfig->CheckG, false}, {FConfig->CheckC, true},
        {FConfig->CheckW, false}, {FConfig->CheckF, true}, {FConfig->CheckB, true},
        {FConfig->Guardar_Antes, false}, {FConfig->Borrar_Logs, false}};
    for (const auto& [box, ticked] : boxes)
        EXPECT_EQ(box->isChecked(), ticked) << box->objectName().toStdString();
}

TEST_F(Settings, FolderChosenIsWrittenBackAndNeedsNoQuestionNextTime)
{
    watchStartup = true;
    // First start with no Config.ini: the notice is answered and the browser cancelled, leaving no
    // folder.
    prompts.answer(platform::ButtonOk);
    dialogs.cancel();
    start();
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The browse button then picks the good folder, which close writes with a final slash.
    dialogs.choose(good);
    FConfig->Cambiar_ruta->click();
    ASSERT_TRUE(main->close());
    EXPECT_EQ(platform::IniFile(configPath()).readString("config", "ruta_tarqo", "?"), good + "/");
    TearDown();
    prompts.shown.clear();
    dialogs.calls.clear();
    startWith(configBytes());
    // With a good stored folder the next start shows no notice and opens no browser.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(FConfig->edRuta_Tarqo->text(), good + "/");
    EXPECT_EQ(ruta_tarqo, good + "/");
}

TEST_F(Settings, CancelledBrowserAsksAgainAtTheNextStart)
{
    watchStartup = true;
    prompts.answer(platform::ButtonOk);
    dialogs.cancel();
    // Cancelling keeps the stored bad folder, which is written back unchanged, so the next start
    // shows the notice again with that folder.
    startWith(folderKey(bad + "/"));
    ASSERT_TRUE(main->close());
    EXPECT_EQ(platform::IniFile(configPath()).readString("config", "ruta_tarqo", "?"), bad + "/");
    TearDown();
    prompts.shown.clear();
    prompts.answer(platform::ButtonOk);
    dialogs.cancel();
    startWith(configBytes());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, kNotice + bad + "/" + kNoticeTail);
}

TEST_F(Settings, FontChoiceIsWrittenBackAndRead)
{
    startWith(folderKey(good + "/"));
    // Defaults are list index 1 and size 10; the size typed without Enter is still written at
    // close.
    EXPECT_EQ(FConfig->Tipo_Letra->currentIndex(), 1);
    EXPECT_EQ(FConfig->Tamanyo_Letra->currentText(), "10");
    FConfig->Tipo_Letra->setCurrentIndex(3);
    FConfig->Tamanyo_Letra->setEditText("14");
    ASSERT_TRUE(main->close());
    TearDown();
    startWith(configBytes());
    EXPECT_EQ(FConfig->Tipo_Letra->currentText(), "Lucida Console");
    EXPECT_EQ(FConfig->Tamanyo_Letra->currentText(), "14");
}

} // namespace
