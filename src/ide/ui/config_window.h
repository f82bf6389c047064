#pragma once
// The settings window: tool-set folder, tool switches, save and log options, colour schemes and
// the editor font. Its controls are the settings themselves.
#include "ide/core/colour_scheme.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class THija;

class SettingsWriteBack;

namespace platform {
class IniFile;
}

class TFConfig : public QDialog {
    Q_OBJECT
public:
    TFConfig();  // runs FormCreate
    ~TFConfig() override;

    QTabWidget* Paginas = nullptr;
    QWidget* TabSheet2 = nullptr;  // 0 "General"
    QWidget* TabSheet3 = nullptr;  // 1 "Editor"
    QWidget* TabSheet1 = nullptr;  // 2 "tqi + tqc"

    // General page.
    QLineEdit* edRuta_Tarqo = nullptr;
    QPushButton* Cambiar_ruta = nullptr;
    QCheckBox* Guardar_Antes = nullptr;
    QCheckBox* Borrar_Logs = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* Check_Asociar = nullptr;

    // Editor page.
    QListWidget* Lista_Palabras = nullptr;
    QComboBox* Color = nullptr;
    QCheckBox* Negrita = nullptr;
    QCheckBox* Cursiva = nullptr;
    QCheckBox* Subrayado = nullptr;
    QComboBox* Contraste = nullptr;
    QPushButton* btnNuevo_Contraste = nullptr;
    QPushButton* btnGuardar_Contraste = nullptr;
    QPushButton* btnEliminar_Contraste = nullptr;
    QComboBox* Tipo_Letra = nullptr;
    QComboBox* Tamanyo_Letra = nullptr;

    // "tqi + tqc" page.
    QCheckBox* CheckA = nullptr;
    QCheckBox* CheckG = nullptr;
    QCheckBox* CheckC = nullptr;
    QCheckBox* CheckW = nullptr;
    QCheckBox* CheckF = nullptr;
    QCheckBox* CheckB = nullptr;

    // Colour schemes in memory.
    TContraste Contrastes[kMaxContrastes];
    int Num_Contrastes = 1;
    int Contrastes_Guardados = 1;

    // Handlers.
    void Cambiar_rutaClick();
    void Button1Click();
    void Tipo_LetraChange();
    void Tamanyo_LetraChange() {}
    void Tamanyo_LetraKeyDown(int key);
    void Tamanyo_LetraClick();
    void Check_AsociarClick();
    void AsociarExtension(const QString& extension, const QString& fileType,
                          const QString& description, const QString& program, int iconIndex);

    // Colour schemes (defined with the scheme code).
    void AplicarContraste();
    void ContrasteChange();
    void Lista_PalabrasClick();
    void ColorChange();
    void NegritaClick();
    void CursivaClick();
    void SubrayadoClick();
    void btnNuevo_ContrasteClick();
    void btnGuardar_ContrasteClick();
    void btnEliminar_ContrasteClick();
    // Stores the scheme at list position q under Nombre and gives the position it is stored at:
    // a scheme not stored yet first moves in front of the other unsaved ones, so the stored names
    // stay c2..cN in list order. Throws platform::Error for a name that cannot be a section name.
    int GuardarContraste(const QString& Nombre, int q);
    // The new-scheme dialog's Accept: refuses a bad name with its error box, otherwise appends a
    // scheme of the default values under that name, selects it and applies.
    void nuevoContraste(const QString& name);
    // The save dialog's Accept: overwrite the selected scheme p under name (renaming it when
    // rename is set), or store a copy of it under name as a new last scheme.
    void guardarSobreescribir(const QString& name, int p, bool rename);
    void guardarCopia(const QString& name, int p);
    // The texts of the scheme list, in list order.
    QStringList schemeNames() const;
    // Step 7 of the creation: the stored schemes into the list and the table.
    void CargarContrastes(const platform::IniFile& ini);
    // The scheme controls on the Editor page.
    void buildSchemeControls(QWidget* group);

    // Pieces of the main window's write-back, in their places of its order.
    void writeBackFolder(SettingsWriteBack& out) const;
    void writeBackSwitches(SettingsWriteBack& out) const;
    void writeBackSchemes(SettingsWriteBack& out);

private:
    // A new scheme of that name fits the list and may be named so; otherwise says why.
    bool mayAddScheme(const QString& name);
    void FormCreate();
    void applyTo(THija* h, const TContraste& scheme, const std::optional<int>& size);
    void moveScheme(int from, int to);
    void buildGeneralPage();
    void buildEditorPage();
    void buildSwitchPage();
};

extern TFConfig* FConfig;
