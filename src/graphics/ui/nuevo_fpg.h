#pragma once
// The FPG creator `TFNuevo_Fpg`: writes a new FPG without maps, 16-bit (its magic alone) or 8-bit
// (its magic and a palette block from a PAL, MAP or FPG file). Created once; its controls and its
// dialogs' last file names keep their state between showings.
#include "platform/ui/deferred_dialog.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFNuevo_Fpg : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFNuevo_Fpg(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QGroupBox* Modo = nullptr;             // radio group: index 0 16-bit, 1 8-bit
    QButtonGroup* ModoItems = nullptr;
    QRadioButton* Modo16 = nullptr;
    QRadioButton* Modo8 = nullptr;
    QLineEdit* edRuta = nullptr;
    QPushButton* Buscar = nullptr;
    QPushButton* Crear_Fpg = nullptr;

    // The dialogs' file names kept from their last confirmed use.
    QString DAbrirFileName;
    QString DGuardarFileName;

    int ModoItemIndex() const;
    void ModoClick();
    void BuscarClick();
    void Crear_FpgClick();

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;

private:
    // Writes the 8-bit FPG with the palette of the source, or shows why it cannot.
    void write8BitFpg(const QString& destino, const QString& fuente, const QString& ext);
    // Writes a new FPG whole, or shows the error.
    void writeNewFile(const QString& destino, const QByteArray& contenido);
};

extern TFNuevo_Fpg* FNuevo_Fpg;
