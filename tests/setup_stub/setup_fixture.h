#pragma once
// A setup program in a temporary folder: the small stub image with its slots patched, and a
// package behind it; the window opened on it with its shortcut folders inside the folder.
#include "setup_stub/ui/inst.h"
#include "shared/setup_layout.h"
#include "support/scripted.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

using Patch = std::function<void(QByteArray& image, const setup::LayoutPlace& place)>;

struct SetupProgram {
    QString path;
    tesmor::SlotValues values;
};

// Writes image + package (or `tail` instead of the package) as a new file in dir.
SetupProgram writeSetupProgram(const TempDir& dir, const Patch& patch, const std::vector<PackagedFile>& files,
                               const QByteArray* tail = nullptr);

class SetupWindowTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Opens the window on a setup program with the main file "juego" unless patched otherwise.
    void open(const std::vector<PackagedFile>& files, const Patch& patch = {});
    void openProgram(const SetupProgram& program);
    // The installation folder below the temporary folder.
    QString target(const QString& name = QString()) const { return dir.path() + QStringLiteral("/juegos/") + name; }
    // Types a folder into the folder field, which gets the focus first.
    void typeFolder(const QString& folder);
    void clickInstall();

    TempDir dir;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    ScriptedShell shell;
    std::unique_ptr<TIns> ins;
    int ended = 0;
};

} // namespace testsupport
