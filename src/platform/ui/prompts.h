#pragma once
// Every message box and modal question goes through one prompt service, so tests can script them.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class PromptIcon { None, Information, Warning, Error, Question };

enum PromptButton : int {
    ButtonOk = 1,
    ButtonCancel = 2,
    ButtonYes = 4,
    ButtonNo = 8,
};

struct Prompt {
    QString caption;
    QString text;
    PromptIcon icon = PromptIcon::None;
    int buttons = ButtonOk;
};

class PromptService {
public:
    virtual ~PromptService() = default;
    // Shows the prompt modally and returns the PromptButton chosen.
    virtual int ask(const Prompt& prompt) = 0;
};

// The service in use (a real message box unless a test installed another one).
PromptService& prompts();
// Installs a service (not owned); nullptr restores the real one.
void setPromptService(PromptService* service);

// A box captioned with the application title.
int messageBox(const QString& text, PromptIcon icon, int buttons = ButtonOk);
// Shows an error box for the text (the application title as caption).
void showError(const QString& text);

} // namespace platform
