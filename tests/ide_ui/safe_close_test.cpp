// Closing, Exit, saving and tool runs under faults: refused write-backs, failures at each system
// call of the write-back, damaged counts, Save All with failing files, endless tools.
#include "support/fake_tools.h"
#include "support/main_window_fixture.h"

#include "platform/file_modes.h"

#include "platform/core/app_info.h"
#include "ide/core/colour_scheme.h"
#include "ide/core/initial_code.h"
#include "platform/core/ini_file.h"
#include "ide/ui/config_window.h"
#include "ide/ui/initial_code_window.h"
#include "ide/ui/log_list.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/system_call.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <signal.h>

using testsupport::FakeTool;
using testsupport::ModeGuard;
using testsupport::readFile;
using testsupport::writeFakeTool;
using testsupport::writeFakeToolSet;

namespace {

// Counts the writer's calls by name and can fail one of them.
class WriterCalls {
public:
    WriterCalls()
    {
        platform::testing::setSystemCallHook([this](const char* call) {
            const std::string name(call);
            const bool renamed = counts["rename"] > 0;
            ++counts[name];
            if (failAt-- == 0) {
                failedAfterRename = renamed;
                return failWith;
            }
            return 0;
        });
    }
    ~WriterCalls() { platform::testing::setSystemCallHook({}); }
    WriterCalls(const WriterCalls&) = delete;
    WriterCalls& operator=(const WriterCalls&) = delete;

    int total() const
    {
        int n = 0;
        for (const auto& [name, count] : counts)
            n += count;
        return n;
    }
    std::map<std::string, int> counts;
    int failAt = -1;        // index of the call to fail (counting down), -1: none
    int failWith = ENOSPC;
    bool failedAfterRename = false;   // the failed call was the folder's sync after the rename
};

// A Config.ini as a user's: 5 recent files, 3 schemes, a 20-line template.
QByteArray usedConfig()
{
    QByteArray out = "[config]\r\nruta_tarqo=/juegos/tarqo/\r\nventana_errores=1\r\n"
                     "tama\xF1o_panel_logs=150\r\n-a=1\r\ncodigo_inicial=19\r\n";
    for (int i = 0; i < 20; ++i)
        out += "codigo_inicial_" + QByteArray::number(i) + "=// line " + QByteArray::number(i) + "\r\n";
    out += "[reciente]\r\nultimo_dir=/juegos/a.prg\r\n";
    for (int n = 1; n <= 5; ++n)
        out += "reciente" + QByteArray::number(n) + "=/juegos/r" + QByteArray::number(n) + ".prg\r\n";
    out += "[aux]\r\nr=5\r\nc=4\r\n[contrastes]\r\nc2=Uno\r\nc3=Dos\r\nc4=Tres\r\nultimo_contraste=2\r\n";
    for (const char* name : {"Uno", "Dos", "Tres"}) {
        out += QByteArray("[") + name + "]\r\n";
        for (int i = 0; i < 8; ++i)
            out += "c" + QByteArray::number(i) + "=" + QByteArray::number(i * 1000) + "\r\na"
                + QByteArray::number(i) + ".negrita=1\r\n";
    }
    return out;
}

class SafeClose : public testsupport::MainWindowTest {};

} // namespace

TEST_F(SafeClose, ExitEndsTheProgramWhenTheWriteBackIsRefused)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> refuse;   // given Config.ini's path, after the start
        QString reason;
    };
    const std::vector<Case> cases = {
        {"read-only Config.ini, nothing changed",
         [](const QString& p) { ::chmod(QFile::encodeName(p).constData(), 0444); }, "Permission denied"},
        {"a folder named Config.ini",
         [](const QString& p) {
             QFile::remove(p);
             QDir().mkpath(p);
         },
         "Is a directory"},
        {"full disk",
         [](const QString&) {
             platform::testing::setSystemCallHook([](const char* call) {
                 return std::string(call) == "pwrite" ? ENOSPC : 0;
             });
         },
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        QFile::remove(configPath());
        QDir(configPath()).removeRecursively();
        startWith("[config]\r\nventana_errores=1\r\n");
        const QByteArray before = QFileInfo(configPath()).isFile() ? configBytes() : QByteArray();
        c.refuse(configPath());
        main->show();

        // The close box: the error, and the window stays.
        prompts.answer(platform::ButtonOk);
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
        // Exit: the same error, then the program ends.
        prompts.answer(platform::ButtonOk);
        main->Salir->trigger();
        EXPECT_FALSE(main->isVisible());
        platform::testing::setSystemCallHook({});
        ASSERT_EQ(prompts.shown.size(), 2u);
        for (const platform::Prompt& p : prompts.shown)
            EXPECT_EQ(p.text, QStringLiteral("Unable to write to ") + configPath() + QStringLiteral(": ") + c.reason);
        prompts.shown.clear();
        if (QFileInfo(configPath()).isFile()) {
            EXPECT_EQ(configBytes(), before);
        }
        ::chmod(QFile::encodeName(configPath()).constData(), 0644);
    }
}

TEST_F(SafeClose, ExitStillAsksItsSaveQuestions)
{
    start();
    main->AbrirArchivo(source(QStringLiteral("a.prg")));
    main->activeEditor()->Codigo->insert(QStringLiteral("x"));
    main->show();
    prompts.answer(platform::ButtonCancel);
    main->Salir->trigger();
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Guardar cambios en a.prg?"));
    EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(SafeClose, PathsThatNoLineCanHoldAreLeftOutOfTheWriteBack)
{
    startWith("[reciente]\r\nultimo_dir=/old.prg\r\n");
    const QString a = source(QStringLiteral("a.prg"));
    const QString broken = source(QStringLiteral("b\nc.prg"));
    const QString d = source(QStringLiteral("d.prg"));
    for (const QString& p : {a, broken, d})
        main->AbrirArchivo(p);
    main->DAbrirFileName = broken;
    ASSERT_TRUE(main->close());
    const platform::IniFile ini(configPath());
    EXPECT_EQ(ini.readInteger("aux", "r", -1), 2);
    EXPECT_EQ(ini.readString("reciente", "reciente1", ""), d);
    EXPECT_EQ(ini.readString("reciente", "reciente2", ""), a);
    EXPECT_EQ(ini.readString("reciente", "reciente3", "<none>"), "<none>");
    EXPECT_EQ(ini.readString("reciente", "ultimo_dir", ""), "/old.prg");
}

TEST_F(SafeClose, WriteBackIsOneWriteAndAFailureAnywhereLeavesTheOldFileWhole)
{
    const QByteArray old = usedConfig();
    // The bytes of a write-back that succeeds, and its system calls.
    int calls = 0;
    QByteArray written;
    {
        startWith(old);
        main->setLogPanelHeight(99);   // a change, so the file does change
        WriterCalls hook;
        ASSERT_TRUE(main->close());
        EXPECT_EQ(hook.counts["rename"], 1);
        EXPECT_EQ(hook.counts["fsync"], 2);   // the file, then its folder after the rename
        calls = hook.total();
        written = configBytes();
        TearDown();
    }
    ASSERT_NE(written, old);
    EXPECT_TRUE(written.contains("tama\xF1o_panel_logs=99\r\n"));
    for (int failing = 0; failing < calls; ++failing) {
        SCOPED_TRACE(failing);
        startWith(old);
        main->setLogPanelHeight(99);
        bool closed = false;
        bool afterRename = false;
        {
            WriterCalls hook;
            hook.failAt = failing;
            prompts.answer(platform::ButtonOk);
            closed = main->close();
            afterRename = hook.failedAfterRename;
        }
        const QByteArray now = configBytes();
        if (closed) {
            EXPECT_EQ(now, written);
        } else {
            // A failed sync of the folder comes after the rename: the new file is in place.
            EXPECT_EQ(now, afterRename ? written : old);
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text,
                      QStringLiteral("Unable to write to ") + configPath() + QStringLiteral(": No space left on device"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("Config"),
                  QStringList{"Config.ini"});
        prompts.shown.clear();
        prompts.answers.clear();
        TearDown();
    }
}

TEST_F(SafeClose, SchemeSaveAndDeleteAreOneWriteEach)
{
    startWith(usedConfig());
    FConfig->Contraste->setCurrentIndex(2);
    {
        WriterCalls hook;
        FConfig->GuardarContraste(QStringLiteral("Dos"), 2);
        EXPECT_EQ(hook.counts["rename"], 1);
    }
    {
        WriterCalls hook;
        FConfig->btnEliminar_ContrasteClick();
        EXPECT_EQ(hook.counts["rename"], 1);
    }
    const platform::IniFile ini(configPath());
    EXPECT_EQ(ini.readInteger("aux", "c", 0), 3);
    EXPECT_EQ(ini.readString("contrastes", "c3", ""), "Tres");
    EXPECT_EQ(ini.readString("contrastes", "c4", "<none>"), "<none>");
    EXPECT_FALSE(ini.sectionExists("Dos"));

    // Refused: the file and the list stay as they were.
    const QByteArray before = configBytes();
    ModeGuard ro(configPath(), 0444);
    FConfig->Contraste->setCurrentIndex(1);
    EXPECT_THROW(FConfig->btnEliminar_ContrasteClick(), platform::Error);
    EXPECT_THROW(FConfig->GuardarContraste(QStringLiteral("Uno"), 1), platform::Error);
    EXPECT_EQ(configBytes(), before);
    EXPECT_EQ(FConfig->Contraste->count(), 3);
    EXPECT_EQ(FConfig->Contrastes_Guardados, 3);
}

TEST_F(SafeClose, DamagedCountsAreCapped)
{
    startWith("[aux]\r\nr=2000000000\r\nc=2000000000\r\n[config]\r\ncodigo_inicial=2000000000\r\n");
    EXPECT_EQ(main->Num_Recientes, TFMain::kMaxRecentEntries);
    EXPECT_EQ(projectItems().size(), 11 + TFMain::kMaxRecentEntries);
    EXPECT_EQ(FCodigo_Inicial->templateLines().size(), kMaxStoredTemplateLines);
    EXPECT_EQ(FConfig->Contrastes_Guardados, kMaxContrastes);
    ASSERT_TRUE(main->close());
    const platform::IniFile ini(configPath());
    EXPECT_EQ(ini.readInteger("aux", "r", 0), TFMain::kMaxRecentEntries);
    EXPECT_EQ(ini.readInteger("config", "codigo_inicial", 0), kMaxStoredTemplateLines - 1);
}

TEST_F(SafeClose, SaveAllTriesEveryWindowAndNamesEachFailure)
{
    struct Case {
        const char* name;
        std::vector<bool> fails;   // a, b, c
    };
    const std::vector<Case> cases = {
        {"the middle one", {false, true, false}},
        {"the outer ones", {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        start();
        std::vector<QString> paths;
        for (const char* n : {"a.prg", "b.prg", "c.prg"}) {
            paths.push_back(source(QString::fromLatin1(n), "old\r\n"));
            main->AbrirArchivo(paths.back());
            main->activeEditor()->Codigo->setText(QStringLiteral("new"));
        }
        std::vector<std::unique_ptr<ModeGuard>> readOnly;
        for (size_t i = 0; i < paths.size(); ++i)
            if (c.fails[i])
                readOnly.push_back(std::make_unique<ModeGuard>(paths[i], 0444));
        QString message;
        try {
            main->Guardar_todoClick();
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            message = e.message();
        }
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(message.contains(paths[i]), c.fails[i]) << message.toStdString();
            EXPECT_EQ(readFile(paths[i]), c.fails[i] ? QByteArray("old\r\n") : QByteArray("new\r\n"));
        }
        for (THija* h : main->editors())
            EXPECT_EQ(h->isModified(), message.contains(h->caption()));
    }
}

TEST(LogListCap, KeepsTheLastEntries)
{
    QListWidget widget;
    const int extra = 30000;
    {
        LogList log(&widget);
        for (int i = 0; i < LogList::kMaxEntries + extra; ++i)
            log.addEntry(QString::number(i));
        log.replaceLastEntry(QStringLiteral("last"));
    }
    ASSERT_EQ(widget.count(), LogList::kMaxEntries);
    EXPECT_EQ(widget.item(0)->text(), QString::number(extra));
    EXPECT_EQ(widget.item(widget.count() - 2)->text(), QString::number(LogList::kMaxEntries + extra - 2));
    EXPECT_EQ(widget.item(widget.count() - 1)->text(), QStringLiteral("last"));
}

TEST_F(SafeClose, ClosingDuringACompileEndsTheToolAndStartsNothing)
{
    struct Case {
        const char* name;
        QByteArray script;   // the compiler; it records its pid and prints without end
    };
    const std::vector<Case> cases = {
        {"ends on SIGTERM", "echo $$ >\"$0.pid\"\nwhile :; do echo linea; done\n"},
        {"ignores SIGTERM", "trap '' TERM\necho $$ >\"$0.pid\"\nwhile :; do echo linea; done\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        const QString tools = dir.path() + QStringLiteral("/tools");
        QDir().mkpath(tools);
        writeFakeToolSet(tools);
        const QString tqc = writeFakeTool(tools, QStringLiteral("tqc.exe"), FakeTool{{}, 0, c.script});
        const QString tqi = tools + QStringLiteral("/tqi.exe");
        QFile::remove(tqi + ".args");
        startWith("[config]\r\nguardar_prg=0\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\n");
        main->show();
        main->AbrirArchivo(source(QStringLiteral("juego.prg")));
        QTimer::singleShot(400, main, [this] { main->close(); });
        main->CompilarYEjecutar(true);
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(QFile::exists(tqi + ".args")) << "the interpreter started";
        const pid_t pid = readFile(tqc + ".pid").trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_NE(::kill(pid, 0), 0) << "the compiler still runs";
        if (::kill(pid, 0) == 0)
            ::kill(pid, SIGKILL);
        EXPECT_GT(main->Log_TQC->count(), 1);
        // Nothing starts after the close.
        main->EjecutarClick();
        EXPECT_FALSE(QFile::exists(tqi + ".args"));
    }
}

TEST_F(SafeClose, CloseTakenJustBeforeAToolStartsStartsNothing)
{
    const QString tools = dir.path() + QStringLiteral("/tools");
    QDir().mkpath(tools);
    writeFakeToolSet(tools);
    startWith("[config]\r\nguardar_prg=0\r\nruta_tarqo=" + QFile::encodeName(tools) + "/\r\n");
    main->show();
    main->AbrirArchivo(source(QStringLiteral("juego.prg")));
    // Waiting in the queue: taken in the pass of messages before the compiler starts.
    QTimer::singleShot(0, main, [this] { main->close(); });
    main->CompilarYEjecutar(true);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(QFile::exists(tools + "/tqc.exe.args")) << "the compiler started";
    EXPECT_FALSE(QFile::exists(tools + "/tqi.exe.args")) << "the interpreter started";
}
