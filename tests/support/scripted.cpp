/*
 * Implements the scripted prompt, dialog and shell services and the failing defaults they fall
 * back to. Constructing a scripted service installs it as the platform service. Destroying it
 * installs the matching default rather than whatever was installed before, so a nested instance's
 * destruction leaves the default in place. Each scripted call is recorded first, then answered
 * from the front of its queue; an empty queue fails the test and answers Cancel or no file.
 */
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

class UnexpectedPrompts final : public platform::PromptService {
public:
    int ask(const platform::Prompt& p) override
    {
        // Fails the test but still answers Cancel, so the code under test goes on along its cancel
        // path.
        ADD_FAILURE() << "unexpected prompt: " << p.text.toStdString();
        return platform::ButtonCancel;
    }
};

class UnexpectedDialogs final : public platform::DialogService {
public:
    std::optional<QString> openFile(QWidget*, const platform::FileDialogSpec& s) override
    {
        ADD_FAILURE() << "unexpected open dialog: " << s.title.toStdString();
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget*, const platform::FileDialogSpec& s) override
    {
        ADD_FAILURE() << "unexpected save dialog: " << s.title.toStdString();
        return std::nullopt;
    }
    std::optional<QStringList> openFiles(QWidget*, const platform::FileDialogSpec& s) override
    {
        ADD_FAILURE() << "unexpected open dialog: " << s.title.toStdString();
        return std::nullopt;
    }
    std::optional<QString> existingDirectory(QWidget*, const QString& title, const QString&) override
    {
        ADD_FAILURE() << "unexpected folder dialog: " << title.toStdString();
        return std::nullopt;
    }
};

class UnexpectedShell final : public platform::ShellService {
public:
    bool open(const QString& a) override
    {
        ADD_FAILURE() << "unexpected shell open: " << a.toStdString();
        return false;
    }
    bool startDetached(const QString& p, const QStringList&, const QString&) override
    {
        ADD_FAILURE() << "unexpected program start: " << p.toStdString();
        return false;
    }
};

// Static objects, so the installed pointers stay valid for the whole test run.
UnexpectedPrompts g_prompts;
UnexpectedDialogs g_dialogs;
UnexpectedShell g_shell;

} // namespace

void installDefaultScripts()
{
    platform::setPromptService(&g_prompts);
    platform::setDialogService(&g_dialogs);
    platform::setShellService(&g_shell);
}

ScriptedPrompts::ScriptedPrompts() { platform::setPromptService(this); }
ScriptedPrompts::~ScriptedPrompts() { platform::setPromptService(&g_prompts); }

int ScriptedPrompts::ask(const platform::Prompt& prompt)
{
    // Recorded before the answer is checked, so an unscripted prompt still appears in shown.
    shown.push_back(prompt);
    if (answers.empty()) {
        ADD_FAILURE() << "prompt without a scripted answer: " << prompt.text.toStdString();
        return platform::ButtonCancel;
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
}

ScriptedDialogs::ScriptedDialogs() { platform::setDialogService(this); }
ScriptedDialogs::~ScriptedDialogs() { platform::setDialogService(&g_dialogs); }

std::optional<QString> ScriptedDialogs::next(DialogCall call)
{
    calls.push_back(call);
    if (answers.empty()) {
        ADD_FAILURE() << "dialog without a scripted answer: " << call.spec.title.toStdString();
        return std::nullopt;
    }
    // A nullopt answer, queued by cancel(), is a cancelled dialog; any string is returned as
    // chosen.
    const bool chosen = answers.front().has_value();
    const QString a = chosen ? *answers.front() : QString();
    answers.pop_front();
    if (!chosen)
        return std::nullopt;
    return a;
}

std::optional<QString> ScriptedDialogs::openFile(QWidget*, const platform::FileDialogSpec& spec)
{
    return next({DialogCall::Open, spec});
}

std::optional<QString> ScriptedDialogs::saveFile(QWidget*, const platform::FileDialogSpec& spec)
{
    return next({DialogCall::Save, spec});
}

std::optional<QStringList> ScriptedDialogs::openFiles(QWidget*, const platform::FileDialogSpec& spec)
{
    const std::optional<QString> a = next({DialogCall::OpenMany, spec});
    if (!a)
        return std::nullopt;
    // chooseFiles joins paths with NUL characters; a choose() answer yields a one-item list.
    return a->split(QChar(0));
}

std::optional<QString> ScriptedDialogs::existingDirectory(QWidget*, const QString& title,
                                                          const QString& start)
{
    // A folder browser has no file spec, so its title and start folder are packed into one for the
    // record.
    platform::FileDialogSpec spec;
    spec.title = title;
    spec.directory = start;
    return next({DialogCall::Folder, spec});
}

ScriptedShell::ScriptedShell() { platform::setShellService(this); }
ScriptedShell::~ScriptedShell() { platform::setShellService(&g_shell); }

bool ScriptedShell::open(const QString& address)
{
    opened << address;
    // One result serves both calls and defaults to success.
    return result;
}

bool ScriptedShell::startDetached(const QString& program, const QStringList& args,
                                  const QString& workingDir)
{
    // Recorded as program|space-joined arguments|working folder, e.g. "prog|-a b|/tmp".
    started << (program + QLatin1Char('|') + args.join(QLatin1Char(' ')) + QLatin1Char('|') + workingDir);
    return result;
}

} // namespace testsupport
