#pragma once
// The interpreter icon patcher `TFCambiar_Icono`: replaces the 32 x 32 icon inside tqi.exe of
// version 0.73 with the image of a chosen icon file. Created once at program start; the main
// window shows it modally.
#include "platform/ui/deferred_dialog.h"
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;

class TFCambiar_Icono : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFCambiar_Icono(QWidget* parent = nullptr);
    ~TFCambiar_Icono() override;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* tqi1 = nullptr;
    QAction* Abrir1 = nullptr;
    QAction* Abriricono1 = nullptr;
    QAction* Aplicar1 = nullptr;
    QAction* Guardarcomocopia1 = nullptr;
    QAction* Cerrar1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblTamanyo = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Imagen = nullptr;

    void Abrir1Click();
    // Checks the interpreter and shows its version, size and first icon.
    void AbrirInterprete(const QString& path);
    void Abriricono1Click();
    void Aplicar1Click();
    void Cerrar1Click();

    // The file names the two open dialogs hold (the choices made last).
    QString interpreterName() const { return tqiName_; }
    QString iconName() const { return iconName_; }

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;

private:
    void showIcon(const QByteArray& icoFile);

    QString tqiName_;
    QString iconName_;
    bool tqiPassed_ = false;
    bool iconPassed_ = false;   // an icon file that passed; never one taken from an executable
};

extern TFCambiar_Icono* FCambiar_Icono;
