#pragma once
// The new-scheme dialog `TFNuevo_Contraste`: asks for the name of a new colour scheme. Created
// once at start-up and reused.
#include "platform/ui/deferred_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TFNuevo_Contraste : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFNuevo_Contraste(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edNombre = nullptr;
    QPushButton* Button1 = nullptr;

    // Focus in the name field, the field cleared.
    void FormShow();
    // Makes the scheme in the settings window, or refuses the name with an error box. The
    // dialog closes with OK afterwards either way.
    void Button1Click();

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;
};

extern TFNuevo_Contraste* FNuevo_Contraste;
