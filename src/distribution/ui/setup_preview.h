#pragma once
// The setup preview `TFPre_Inst`: the setup program's window as the builder's values will make
// it look; nothing in it changes anything.
#include "platform/ui/deferred_dialog.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFPre_Inst : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFPre_Inst(QWidget* parent = nullptr);

    QLabel* PImagen = nullptr;
    QPlainTextEdit* PInfo = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* PCheckEscritorio = nullptr;
    QCheckBox* PCheckInicio = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* PedRuta = nullptr;
    QPushButton* btn = nullptr;
    QLabel* PNArchivos = nullptr;
    QLabel* PEspacio = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;

    void PCheckEscritorioClick();
    void PCheckInicioClick();
    void Button3Click();

protected:
    void buildControls() override;
};

extern TFPre_Inst* FPre_Inst;
