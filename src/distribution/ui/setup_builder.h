#pragma once
// The setup builder `TFCrear_Instalacion`: the game's files and main file, the texts, options,
// picture and icon that a setup program will carry; it writes the setup program and shows its
// preview.
#include "platform/ui/deferred_dialog.h"
#include <QString>
#include <optional>

class QCheckBox;
class QFont;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct SetupValues;

// The cancel request of the setup program being written.
extern bool Cancelar_Inst;

class TFCrear_Instalacion : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFCrear_Instalacion(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* Datos = nullptr;
    QWidget* Archivos = nullptr;
    QPushButton* Previsualizar_Inst = nullptr;
    QPushButton* Crear_Inst = nullptr;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Info = nullptr;
    QMenu* Popup = nullptr;
    QAction* Cargartexto1 = nullptr;
    QAction* Borrartodo1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckEscritorio = nullptr;
    QCheckBox* CheckInicio = nullptr;
    QCheckBox* CheckPreguntar = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edNombre = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edCaption = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edInicio = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edRuta = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* edImagen = nullptr;
    QPushButton* Abrir_Imagen = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Img_Icono = nullptr;

    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QTreeWidget* Lista = nullptr;
    QLabel* Label8 = nullptr;
    QComboBox* Archivo_Principal = nullptr;

    // The chosen icon file: a ".ico" the user chose, or "Icono.ico" made from an executable.
    QString RutaIcono;

    // The size in bytes of a file; throws platform::Error when it cannot be opened.
    qint64 TamanyoArchivo(const QString& path) const;

    void Button2Click();
    void Button3Click();
    void Button5Click();
    // The row's caption was edited to text: the main-file list follows.
    void ListaEdited(QTreeWidgetItem* item, const QString& text);
    void Cargartexto1Click();
    void Borrartodo1Click();
    void Abrir_ImagenClick();
    void Img_IconoClick();
    void FormCreate();
    void FormClose();
    void Previsualizar_InstClick();
    void Crear_InstClick();

    // The information text with its lines joined by CR LF.
    QString infoText() const;
    // Everything the writer takes, as the controls hold it now.
    SetupValues values() const;
    // True while a setup program is being written.
    bool writing() const { return writing_; }

public slots:
    // The close box and Escape: FormClose, except while a setup program is written.
    void reject() override;

protected:
    void buildControls() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The "Date " page: the information text with its menu, then the installation's settings.
    void buildDatos();
    void buildInfo(const QFont& bold);
    void buildConfiguration();
    void buildArchivos();
    // The save dialog's choice, refused when it is one of the sources and asked about when it
    // exists; nothing when cancelled or refused.
    std::optional<QString> chooseOutput(const SetupValues& v);
    void setIconChoice(const QString& path, const QByteArray& iconFile, bool fromExecutable);

    QString lastSetupPath_;   // the save dialog's file name, kept between uses
    bool iconFromExecutable_ = false;
    bool writing_ = false;
};

extern TFCrear_Instalacion* FCrear_Instalacion;
