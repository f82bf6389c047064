/*
 * Gives a scope its own temporary home with a chosen desktop layout, and checks that a folder
 * browser starts at the desktop folder or at home under all three layouts.
 */
#include "support/scoped_home.h"

#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

// Members are built in declaration order, so dir_ exists before HOME and XDG_CONFIG_HOME point
// into it; the .config folder itself is not created.
ScopedHome::ScopedHome(Desktop desktop)
    : desktop_(desktop), home_("HOME", QFile::encodeName(dir_.path())),
      config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.file(QStringLiteral(".config"))))
{
    if (desktop == DesktopFolder)
        QDir().mkpath(this->desktop());
    else if (desktop == DesktopFile)
        dir_.write(QStringLiteral("Desktop"), "not a folder");
}

void expectBrowserStartsAtTheDesktopOrAtHome(ScriptedDialogs& dialogs, const std::function<void()>& open)
{
    for (const auto desktop : {ScopedHome::DesktopFolder, ScopedHome::NoDesktop, ScopedHome::DesktopFile}) {
        const ScopedHome home(desktop);
        dialogs.cancel();
        open();
        // Each layout scripts one cancel and expects exactly one folder call; calls is cleared so
        // the next layout counts afresh.
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Folder);
        EXPECT_EQ(dialogs.calls[0].spec.directory, home.start());
        dialogs.calls.clear();
    }
}

} // namespace testsupport
