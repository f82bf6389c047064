#pragma once
// A home folder of its own for one scope, with a desktop folder in it, none, or a file in its place.
#include "support/env_var.h"
#include "support/temp_dir.h"

#include <QString>
#include <functional>

namespace testsupport {

class ScopedHome {
public:
    enum Desktop { NoDesktop, DesktopFolder, DesktopFile };
    explicit ScopedHome(Desktop desktop);

    QString home() const { return dir_.path(); }
    QString desktop() const { return dir_.file(QStringLiteral("Desktop")); }
    // Where the folder browsers and the folder trees start: the desktop folder, or home without one.
    QString start() const { return desktop_ == DesktopFolder ? desktop() : home(); }

private:
    Desktop desktop_;
    TempDir dir_;
    EnvVar home_;
    EnvVar config_;   // no user-dirs.dirs: the desktop is ~/Desktop
};

class ScriptedDialogs;

// Opens a folder browser through open with a home that has a desktop folder, none, and a file in
// its place; the browser starts at the desktop folder, or at home where there is none.
void expectBrowserStartsAtTheDesktopOrAtHome(ScriptedDialogs& dialogs, const std::function<void()>& open);

} // namespace testsupport
