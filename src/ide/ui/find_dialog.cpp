/*
 * Builds the find dialog and runs its searches. The constructor lays out the text field, two
 * option boxes, a direction group and two buttons. options() and setOptions() copy the dialog's
 * state to and from a FindOptions value, and execute() shows the dialog without blocking the main
 * window. Find Next only emits findNext(), and findInEditor() then runs a Scintilla target search
 * on the editor it is given.
 */
#include "ide/ui/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Busqueda"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    // CustomizeWindowHint turns off the default title-bar hints, so only the title and the close
    // button are shown, with no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("findText"));
    label->setBuddy(findText);

    wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    wholeWord->setObjectName(QStringLiteral("wholeWord"));
    matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCase->setObjectName(QStringLiteral("matchCase"));

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    up = new QRadioButton(QStringLiteral("&Up"), direction);
    up->setObjectName(QStringLiteral("up"));
    down = new QRadioButton(QStringLiteral("&Down"), direction);
    down->setObjectName(QStringLiteral("down"));
    // Both radio buttons are children of the same group box, so they are exclusive; checking one
    // unchecks the other, which setOptions relies on.
    down->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(up);
    dirLayout->addWidget(down);

    findNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    findNextButton->setDefault(true);
    // The button stays off until the field holds text; the textChanged connection below keeps it
    // in step, also when setOptions sets the text.
    findNextButton->setEnabled(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(findText, 0, 1, 1, 2);
    grid->addWidget(findNextButton, 0, 3);
    auto* checks = new QVBoxLayout;
    checks->addStretch();
    checks->addWidget(wholeWord);
    checks->addWidget(matchCase);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(cancelButton, 1, 3, Qt::AlignTop);
    // The dialog's size is fixed to the layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(findText, &QLineEdit::textChanged, this,
            [this](const QString& t) { findNextButton->setEnabled(!t.isEmpty()); });
    // The dialog does no searching itself: a click only emits findNext, and whoever listens runs
    // the search.
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

FindOptions FindDialog::options() const
{
    return FindOptions{findText->text(), matchCase->isChecked(), wholeWord->isChecked(),
                       up->isChecked()};
}

void FindDialog::setOptions(const FindOptions& o)
{
    findText->setText(o.text);
    matchCase->setChecked(o.matchCase);
    wholeWord->setChecked(o.wholeWord);
    (o.up ? up : down)->setChecked(true);
}

void FindDialog::execute()
{
    // Showing, raising and activating works both when the dialog is hidden and when it is already
    // open behind other windows; selecting the text lets new typing replace the last search.
    show();
    raise();
    activateWindow();
    findText->setFocus(Qt::OtherFocusReason);
    findText->selectAll();
}

bool findInEditor(QsciScintilla* editor, const FindOptions& options)
{
    if (!editor)
        return false;
    // The focus goes back to the editor before the empty-text check, so even an empty search
    // returns the user to the editor.
    editor->window()->activateWindow();
    editor->setFocus(Qt::OtherFocusReason);
    if (options.text.isEmpty())
        return false;

    // The needle must be in the same byte encoding as the document, since Scintilla compares
    // bytes.
    const QByteArray needle = editor->isUtf8() ? options.text.toUtf8() : options.text.toLatin1();
    int flags = 0;
    if (options.matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (options.wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;

    // Example: caret 10, length 50. Searching down sets the target 10..50; searching up sets it
    // 10..0, so the match nearest before the caret is found.
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // A target whose start lies after its end is searched backwards.
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, caret);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, options.up ? 0L : length);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    const long found = editor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                             static_cast<unsigned long>(needle.size()),
                                             needle.constData());
    // A negative result means no match, and the selection is left as it was.
    if (found < 0)
        return false;
    // After a match, the target holds the bounds of that match.
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETSTART);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    // SETSEL takes the anchor first and then the caret. Searching up puts the caret at the match
    // start, so the next upward search begins before this match and does not find it again.
    if (options.up)
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
    else
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    return true;
}
