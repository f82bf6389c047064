/*
 * Sends every prompt through one PromptService. prompts() returns the service installed by
 * setPromptService, otherwise a static QMessageBox-backed one. messageBox and showError build a
 * Prompt captioned with the application name and pass it to that service. The message box turns
 * the PromptButton bit flags into standard buttons and the clicked button back into one flag.
 */
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

class MessageBoxPrompts final : public PromptService {
public:
    int ask(const Prompt& p) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(p.caption);
        box.setTextFormat(Qt::PlainText);
        QString text = p.text;
        // Line breaks become "\n": the "\r\n" pair is replaced first so it does not turn into two
        // breaks, then any lone carriage return.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(text);
        switch (p.icon) {
        case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
        case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons buttons;
        if (p.buttons & ButtonOk) buttons |= QMessageBox::Ok;
        if (p.buttons & ButtonYes) buttons |= QMessageBox::Yes;
        if (p.buttons & ButtonNo) buttons |= QMessageBox::No;
        if (p.buttons & ButtonCancel) buttons |= QMessageBox::Cancel;
        // With no known flag set, for example buttons 0, the box still gets an Ok button so it can
        // be dismissed.
        if (!buttons) buttons = QMessageBox::Ok;
        box.setStandardButtons(buttons);
        switch (box.exec()) {
        case QMessageBox::Yes: return ButtonYes;
        case QMessageBox::No: return ButtonNo;
        case QMessageBox::Cancel: return ButtonCancel;
        case QMessageBox::Ok: return ButtonOk;
        default:
            // Closing the box by its close box or Escape counts as its escape button.
            if (p.buttons & ButtonCancel) return ButtonCancel;
            // Without Cancel, No is the escape answer, and with neither it is Ok; for example,
            // Yes|No closed by Escape returns ButtonNo.
            if (p.buttons & ButtonNo) return ButtonNo;
            return ButtonOk;
        }
    }
};

PromptService* g_service = nullptr;

} // namespace

PromptService& prompts()
{
    static MessageBoxPrompts real;
    return g_service ? *g_service : real;
}

void setPromptService(PromptService* service) { g_service = service; }

int messageBox(const QString& text, PromptIcon icon, int buttons)
{
    return prompts().ask(Prompt{QCoreApplication::applicationName(), text, icon, buttons});
}

void showError(const QString& text) { messageBox(text, PromptIcon::Error, ButtonOk); }

} // namespace platform
