#pragma once
// A program start over a temporary Config.ini, torn down after each test.
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace testsupport {

class MainWindowTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program with the Config.ini bytes given (none: no file).
    void start(const QByteArray* configBytes = nullptr);
    void startWith(const QByteArray& configBytes) { start(&configBytes); }
    QString configPath() const { return dir.file(QStringLiteral("Config.ini")); }
    QByteArray configBytes() const { return readFile(configPath()); }

    // Writes a source file in the temporary folder and returns its path.
    QString source(const QString& name, const QByteArray& bytes = "program x;\r\nbegin\r\nend\r\n");
    // An unnamed editor window, as a new file is.
    THija* unnamedEditor(const QString& caption);
    // Captions of the Project menu's items (separators as "-").
    QStringList projectItems() const;
    QStringList windowItems() const;
    // Shows the main window and makes it active, so its shortcuts work.
    void activate();

    // Set to see the start-up's own prompts and dialogs instead of having them answered.
    bool watchStartup = false;
    TempDir dir;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    TFMain* main = nullptr;
};

} // namespace testsupport
