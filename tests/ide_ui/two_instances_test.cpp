// Two instances on one Config.ini: this test's program start and a second one in a process of
// its own. Neither instance's write-back may undo what the other wrote.
#include "ide/ui/config_window.h"
#include "platform/core/ini_file.h"
#include "support/main_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

using testsupport::MainWindowTest;

// Starts the second instance with these arguments after the config path.
std::unique_ptr<QProcess> startSecond(const QString& config, const QStringList& steps)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(SECOND_INSTANCE), QStringList{config} + steps);
    return p;
}

void expectEnded(QProcess& p)
{
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

void saveScheme(const QString& name)
{
    FConfig->nuevoContraste(name);
    FConfig->guardarSobreescribir(name, FConfig->Contraste->currentIndex(), false);
}

class TwoInstances : public MainWindowTest {};

TEST_F(TwoInstances, WhatTheOtherStoredAndChangedOutlivesThisOnesExit)
{
    // Both start on a first start, without a file.
    start();
    const QString a = source(QStringLiteral("a.prg"));
    const QString b = source(QStringLiteral("b.prg"));
    const auto other = startSecond(configPath(), {"scheme", "Mine", "switch", "open", a, "close"});
    expectEnded(*other);

    // This one stores a scheme of its own, opens a file and exits.
    saveScheme(QStringLiteral("Theirs"));
    main->AbrirArchivo(b);
    ASSERT_TRUE(main->close());

    const platform::IniFile ini(configPath());
    EXPECT_TRUE(ini.readBool("config", "-a", false));
    EXPECT_EQ(ini.readInteger("aux", "c", 0), 3);
    EXPECT_EQ(ini.readString("contrastes", "c2", ""), "Mine");
    EXPECT_EQ(ini.readString("contrastes", "c3", ""), "Theirs");
    EXPECT_EQ(ini.readInteger("aux", "r", 0), 2);
    EXPECT_EQ(ini.readString("reciente", "reciente1", ""), b);
    EXPECT_EQ(ini.readString("reciente", "reciente2", ""), a);

    // The next start lists both schemes and shows the other's switch.
    TearDown();
    start();
    EXPECT_EQ(FConfig->schemeNames(), (QStringList{"Default    ", "Mine", "Theirs"}));
    EXPECT_TRUE(FConfig->CheckA->isChecked());
    EXPECT_EQ(projectItems().mid(9, 2), (QStringList{b, a}));
}

TEST_F(TwoInstances, WriteBacksAtTheSameMomentLoseNeitherOnesKeys)
{
    start();
    ASSERT_TRUE(main->close());
    TearDown();
    const QString go = dir.file(QStringLiteral("go"));
    const auto first = startSecond(configPath(), {"ready", go + "1", "loop", "lastdir", "/a/", "100"});
    const auto second = startSecond(configPath(), {"ready", go + "2", "loop", "folder", "/b/", "100"});
    QElapsedTimer clock;
    clock.start();
    while (!(QFile::exists(go + "1.ready") && QFile::exists(go + "2.ready")) && clock.elapsed() < 60000)
        QThread::msleep(5);
    // Both run their write-backs from the same moment on.
    QFile(go + "1").open(QIODevice::WriteOnly);
    QFile(go + "2").open(QIODevice::WriteOnly);
    expectEnded(*first);
    expectEnded(*second);
    const platform::IniFile ini(configPath());
    EXPECT_EQ(ini.readString("reciente", "ultimo_dir", ""), "/a/99");
    EXPECT_EQ(ini.readString("config", "ruta_tarqo", ""), "/b/99");
}

} // namespace
