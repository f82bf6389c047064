/*
 * Runs the go-to-line dialog. buildControls places a sunken panel with the label and the number
 * field, plus an "Ir" button that runs Button1Click through the error guard and then closes the
 * dialog. execFor records the target editor before the modal loop starts. The event filter lets
 * only digits and Backspace be typed, and Button1Click turns the text into a line and scrolls the
 * editor to it.
 */
#include "ide/ui/goto_line.h"

#include "platform/ui/window_frame.h"
#include "ide/core/line_number.h"
#include "ide/ui/process_panel.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

// Starts null.
TFIr_Linea* FIr_Linea = nullptr;

TFIr_Linea::TFIr_Linea(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FIr_Linea"));
    setUpToolWindow(this, QStringLiteral("Ir a linea"), scaleX(155), scaleY(81));
}

void TFIr_Linea::buildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(scaled(QRect(4, 4, 147, 40)));

    Label1 = new QLabel(QStringLiteral("Line Number:    "), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    edLinea = new QLineEdit(Panel1);
    edLinea->setObjectName(QStringLiteral("edLinea"));
    // With input methods off, text arrives as key presses, which the event filter can inspect.
    edLinea->setAttribute(Qt::WA_InputMethodEnabled, false);
    edLinea->installEventFilter(this);
    Label1->setBuddy(edLinea);
    // The label is capped at 95 scaled units. The field starts right after it and fills the rest
    // of the 135-unit inner width, so a long label shrinks the field instead of overlapping it.
    const int labelWidth = std::min(Label1->sizeHint().width(), scaleX(95));
    Label1->setGeometry(scaleX(6), scaleY(10), labelWidth, scaleY(20));
    edLinea->setGeometry(scaleX(6) + labelWidth, scaleY(9), scaleX(147 - 12) - labelWidth, scaleY(22));

    Button1 = new QPushButton(QStringLiteral("Ir"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(scaled(QRect(40, 50, 75, 25)));
    Button1->setDefault(true);
    // The dialog ends with OK whatever the handler does; its errors reach the error box first.
    connect(Button1, &QPushButton::clicked, this, [this] {
        platform::guardedCall([this] { Button1Click(); });
        accept();
    });
}

int TFIr_Linea::execFor(QsciScintilla* editor)
{
    // editor_ is a QPointer, so if the editor is destroyed while the dialog is open, Button1Click
    // sees null and does nothing.
    editor_ = editor;
    return exec();
}

void TFIr_Linea::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore. Only a show
    // made by the program re-centres the dialog and selects the field.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    FormShow();
}

void TFIr_Linea::FormShow()
{
    edLinea->setFocus(Qt::OtherFocusReason);
    edLinea->selectAll();
}

bool TFIr_Linea::edLineaKeyPress(QChar key)
{
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('\b');
}

bool TFIr_Linea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edLinea && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Typed characters only; editing keys, Enter and shortcuts (paste included) pass.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Backspace, Enter and Tab produce control characters, so they count as editing keys and
        // pass. Example: "7" passes, "a" is blocked.
        const bool typed = !text.isEmpty() && text[0].category() != QChar::Other_Control;
        // Text longer than one character is always blocked, even if it is made of digits.
        if (typed && !shortcut && !(text.size() == 1 && edLineaKeyPress(text[0])))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFIr_Linea::Button1Click()
{
    QsciScintilla* editor = editor_;
    if (!editor)
        return;
    const int n = lineNumberFromText(edLinea->text());
    if (n > editor->lines()) {
        platform::messageBox(QStringLiteral("La linea introducida no existe"),
                             platform::PromptIcon::Error);
        return;
    }
    setTopLine(editor, std::max(n, 1) - 1);
}
