#pragma once
// Scripted stand-ins for the prompt, dialog and shell services: every call is recorded and
// answered from a queue the test filled. An unexpected call fails the test and gets a safe answer
// (Cancel for prompts, no file for dialogs).
#include "platform/ui/dialogs.h"
#include "platform/ui/prompts.h"
#include "platform/ui/shell.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace testsupport {

class ScriptedPrompts final : public platform::PromptService {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    int ask(const platform::Prompt& prompt) override;

    void answer(int button) { answers.push_back(button); }
    std::vector<platform::Prompt> shown;
    std::deque<int> answers;
};

struct DialogCall {
    enum Kind { Open, Save, Folder, OpenMany } kind;
    platform::FileDialogSpec spec;   // title in spec.title; start folder in spec.directory
};

class ScriptedDialogs final : public platform::DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    std::optional<QString> openFile(QWidget*, const platform::FileDialogSpec& spec) override;
    std::optional<QString> saveFile(QWidget*, const platform::FileDialogSpec& spec) override;
    std::optional<QStringList> openFiles(QWidget*, const platform::FileDialogSpec& spec) override;
    std::optional<QString> existingDirectory(QWidget*, const QString& title,
                                             const QString& start) override;

    void choose(const QString& path) { answers.push_back(path); }
    // The answer of a dialog that chooses several files (openFiles; choose() gives one).
    void chooseFiles(const QStringList& paths) { answers.push_back(paths.join(QChar(0))); }
    void cancel() { answers.push_back(std::nullopt); }
    std::vector<DialogCall> calls;
    std::deque<std::optional<QString>> answers;

private:
    std::optional<QString> next(DialogCall call);
};

class ScriptedShell final : public platform::ShellService {
public:
    ScriptedShell();
    ~ScriptedShell() override;
    bool open(const QString& address) override;
    bool startDetached(const QString& program, const QStringList& args,
                       const QString& workingDir) override;
    QStringList opened;
    QStringList started;
    bool result = true;
};

// Installed by the test main: services that fail the test on any unexpected call.
void installDefaultScripts();

} // namespace testsupport
