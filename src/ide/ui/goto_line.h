#pragma once
// The go-to-line dialog `TFIr_Linea`: created once, so edLinea keeps the number typed last.
#include "platform/ui/deferred_dialog.h"
#include <QPointer>
#include <Qsci/qsciscintilla.h>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TFIr_Linea : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFIr_Linea(QWidget* parent = nullptr);

    // Shows the dialog modally for the active editor (nullptr when none is open).
    int execFor(QsciScintilla* editor);
    // The editor the button acts on (execFor sets it).
    void setEditor(QsciScintilla* editor) { editor_ = editor; }

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edLinea = nullptr;
    QPushButton* Button1 = nullptr;

    void FormShow();
    // Whether a typed character is let through: digits 0 to 9 and Backspace.
    static bool edLineaKeyPress(QChar key);
    // Scrolls the editor to the typed line, or shows "La linea introducida no existe".
    // Throws platform::Error when the field is not an integer.
    void Button1Click();

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QsciScintilla> editor_;
};

extern TFIr_Linea* FIr_Linea;
