/*
 * Implements the initial-code template window: a Courier memo that holds the template, plus Load
 * Code and Accept buttons. The constructor calls FormCreate, which reads any stored template from
 * Ruta_Config into stored_ and records the template's keys in the settings baseline. The controls
 * come later, from buildControls, which moves stored_ into the memo and then drops it.
 * templateLines, setTemplateLines and newFileText each call ensureBuilt first, so they work
 * whether or not the window was ever shown.
 */
#include "ide/ui/initial_code_window.h"

#include "platform/ui/window_frame.h"
#include "platform/core/app_info.h"
#include "ide/core/initial_code.h"
#include "ide/core/settings_baseline.h"
#include "platform/core/atomic_file.h"
#include "platform/core/ini_file.h"
#include "platform/core/text_codec.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextCursor>

TFCodigo_Inicial* FCodigo_Inicial = nullptr;

namespace {

// The memo's text with "\n" line breaks and every character as typed (toPlainText would turn
// non-breaking spaces into blanks).
QString memoText(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}

} // namespace

TFCodigo_Inicial::TFCodigo_Inicial(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FCodigo_Inicial"));
    setUpToolWindow(this, QStringLiteral("Initial Code of a new Project      "), scaleX(663), scaleY(467));
    centreOnScreen(this);
    FormCreate();
}

void TFCodigo_Inicial::buildControls()
{
    Codigo_Inicial = new QPlainTextEdit(this);
    Codigo_Inicial->setObjectName(QStringLiteral("Codigo_Inicial"));
    Codigo_Inicial->setGeometry(scaled(QRect(0, 0, 663, 438)));
    QFont font(QStringLiteral("Courier"), 8);
    font.setStyleHint(QFont::TypeWriter);
    Codigo_Inicial->setFont(font);
    Codigo_Inicial->setLineWrapMode(QPlainTextEdit::NoWrap);
    Codigo_Inicial->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Codigo_Inicial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The built-in template fills the memo first; the block below overwrites it when a stored
    // template was read.
    Codigo_Inicial->setPlainText(templateMemoText(builtInTemplate()));

    Button2 = new QPushButton(QStringLiteral("Load Code    "), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(scaled(QRect(4, 441, 120, 23)));
    Button2->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("Accept "), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(scaled(QRect(663 - 4 - 90, 441, 90, 23)));
    Button1->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, platform::guarded([this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));

    if (stored_)
        Codigo_Inicial->setPlainText(templateMemoText(*stored_));
    // Once the memo exists it alone holds the template, so the stored copy is released.
    stored_.reset();
}

// The stored template waits for the memo, which is built when first needed.
void TFCodigo_Inicial::FormCreate()
{
    // Ruta_Config must already be set when the window is constructed, since the stored template is
    // read here.
    const platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    stored_ = readStoredTemplate(ini);
    // The template as the memo will hold it counts as read, unless the stored one was cut.
    const QStringList held = ::templateLines(templateMemoText(stored_ ? *stored_ : builtInTemplate()));
    // The keys are remembered only when the stored count equals the held lines less one: a count
    // of 12 with 13 held lines counts as read, while a count of 20 marks a cut-short template and
    // nothing is remembered. Without a stored template the built-in one is remembered.
    if (!stored_ || readStoredTemplateCount(ini) == held.size() - 1)
        for (const auto& [key, value] : templateKeys(held))
            settingsBaseline().remember(QStringLiteral("config"), key, value);
}

QStringList TFCodigo_Inicial::templateLines()
{
    ensureBuilt();
    return ::templateLines(memoText(Codigo_Inicial));
}

void TFCodigo_Inicial::setTemplateLines(const QStringList& lines)
{
    ensureBuilt();
    Codigo_Inicial->setPlainText(templateMemoText(lines));
}

QString TFCodigo_Inicial::newFileText(const QDateTime& clock)
{
    ensureBuilt();
    const QString text = memoText(Codigo_Inicial);
    // Non-empty text without a final break gets one, inserted through a cursor at the document's
    // end so the memo keeps it; an empty memo is left alone.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) {
        QTextCursor end(Codigo_Inicial->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\n"));
    }
    // templateLines reads the memo again, now ending in a break, and the namespace-level
    // newFileText builds the file's text from those lines and the clock.
    return ::newFileText(templateLines(), clock);
}

void TFCodigo_Inicial::Button2Click()
{
    platform::FileDialogSpec spec;
    spec.fileName = lastFile_;
    const std::optional<QString> path = platform::dialogs().openFile(this, spec);
    if (!path)
        return;
    lastFile_ = *path;
    // Cancelling the prompt leaves the memo as it was, but lastFile_ already holds the chosen
    // path.
    if (!memoText(Codigo_Inicial).isEmpty()
        && platform::messageBox(QStringLiteral("Se va a borrar el texto actual\rContinuar?"),
                                platform::PromptIcon::Information,
                                platform::ButtonYes | platform::ButtonNo)
               != platform::ButtonYes)
        return;
    // The file is read and decoded before the memo changes, so a throw here leaves the memo's text
    // in place.
    QString text = platform::decodeText(platform::readWholeFile(*path)).text;
    // CRLF is replaced before lone CR, so "a\r\nb\rc" becomes "a\nb\nc" rather than gaining an
    // extra blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Codigo_Inicial->setPlainText(text);
}

void TFCodigo_Inicial::Button1Click() { accept(); }
