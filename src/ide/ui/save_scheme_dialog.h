#pragma once
// The save-scheme dialog `TFGuardar_Contraste`: overwrite the selected colour scheme or store a
// copy of it under a new name. Created once at start-up and reused, so the chosen radio button
// and the state of the name field carry over from one showing to the next.
#include "platform/ui/deferred_dialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFGuardar_Contraste : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFGuardar_Contraste(QWidget* parent = nullptr);

    QRadioButton* Sobreescribir = nullptr;
    QRadioButton* Nuevo = nullptr;
    QRadioButton* Sobreescribir_Cambiar = nullptr;
    QLineEdit* edNombre = nullptr;
    QPushButton* Aceptar = nullptr;
    QPushButton* Cancelar = nullptr;

    // Overwrite: the field disabled, in the button-face colour, holding the selected name.
    void SobreescribirClick();
    // A copy (or a rename): the field enabled, in the window colour, cleared.
    void Sobreescribir_CambiarClick();
    // Whether a typed character reaches the field: every one but the blank.
    static bool edNombreKeyPress(QChar key);
    // Stores the scheme as chosen; the dialog closes afterwards.
    void AceptarClick();

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFieldEnabled(bool enabled);
};

extern TFGuardar_Contraste* FGuardar_Contraste;
