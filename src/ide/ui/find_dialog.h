#pragma once
// The main window's find dialog `Busqueda`: non-modal, kept between uses, search text, whole-word
// and match-case options and the direction (down at first). Find Next emits findNext(); the main
// window answers with findInEditor() on the active editor.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QsciScintilla;

struct FindOptions {
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool up = false;
};

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    FindOptions options() const;
    void setOptions(const FindOptions& options);

    // Shows the dialog (or brings it to the front) with its text selected.
    void execute();

    QLineEdit* findText = nullptr;
    QCheckBox* wholeWord = nullptr;
    QCheckBox* matchCase = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* findNextButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    void findNext();
};

// Find Next on an editor (nothing without one): the focus goes to the editor, then the text is
// searched from the caret to the end (down) or to the start (up), without wrap-around. A match is
// selected and scrolled into view, the caret at its end (down) or start (up). Nothing changes when
// nothing is found or the text is empty. Returns whether a match was found.
bool findInEditor(QsciScintilla* editor, const FindOptions& options);
