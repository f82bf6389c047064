#pragma once
// Tesmor's one window: the game's picture, title and information, the shortcut options, the
// installation folder, the package summary, and the installation run behind "Install! ".
#include "setup_stub/core/tesmor_settings.h"

#include <QWidget>

#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tesmor {
class Installation;
struct CopyProgress;
}

class TIns : public QWidget {
    Q_OBJECT
public:
    // values: the slots; imagePath: the setup program's own file, holding the package at
    // values.PosicionPaquete.
    TIns(tesmor::SlotValues values, QString imagePath, QWidget* parent = nullptr);
    ~TIns() override;

    QLabel* PImagen;
    QPlainTextEdit* Info;
    QGroupBox* GroupBox1;
    QCheckBox* CheckEscritorio;
    QCheckBox* CheckInicio;
    QGroupBox* GroupBox2;
    QLineEdit* edRuta;
    QPushButton* btnBuscar;
    QLabel* lblNArchivos;
    QLabel* lblTamanyoTotal;
    QLabel* PanelArchivo;
    QProgressBar* ProgresoArchivo;
    QLabel* PanelTotal;
    QProgressBar* ProgresoTotal;
    QFrame* Panel1;
    QLabel* lblInfo;
    QPushButton* btnInstalar;
    QPushButton* btnSalir;

    // The option variables, preset from the option slots; the check boxes change the first two.
    bool AccesoEscritorio = false;
    bool AccesoMenuInicio = false;
    bool PreguntarEjecutar = false;
    // An installation is under way.
    bool Instalando = false;

    void btnBuscarClick();
    void CheckEscritorioClick();
    void CheckInicioClick();
    void btnSalirClick();
    void btnInstalarClick();
    void AlternarProgreso();

    // Ends the program (by default: closes the window and quits the application).
    std::function<void()> endProgram;
    // Where the shortcuts go: the XDG desktop folder and the applications folder by default.
    QString desktopFolder;
    QString applicationsFolder;
    // Steps of the progress bars, which show 64-bit byte counts scaled.
    static constexpr int kBarSteps = 1000;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Stop { None, Cancel, Exit };

    void buildInformation();
    void buildProgress();
    void connectControls();
    void FormCreate();
    void run();
    // The package read, the progress shown, the folder made: the run ready to copy.
    std::unique_ptr<tesmor::Installation> prepareInstallation(const QString& folder);
    // The shortcuts the options ask for; the closing message's lines of those left out.
    QStringList makeShortcuts(tesmor::Installation& inst);
    // The closing message, the game started when asked, the program's end.
    void finish(const tesmor::Installation& inst, const QStringList& leftOut);
    bool showProgress(const tesmor::CopyProgress& p);
    void stopped();
    void restoreIdleLook();
    void setCancelRole(bool cancel);

    tesmor::SlotValues values_;
    QString imagePath_;
    bool cancelRole_ = false;
    bool packageSound_ = false;
    Stop stop_ = Stop::None;
};

// The window, while it exists.
extern TIns* Ins;
