#pragma once
// The main window: MDI parent of the editor windows, menus, tool bar, process panel and logs.
#include <QMainWindow>
#include <QString>

#include "ide/core/recent_files.h"
#include "platform/ui/window_frame.h"

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabWidget;
class QToolBar;
class FindDialog;
class QToolButton;
class THija;

namespace platform {
class IniFile;
}

// The vertical-resize bar above the log panel.
class SplitterBar;

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    // configPath: where Config.ini lives (empty: beside the executable, see configFileFor).
    explicit TFMain(const QString& configPath = QString());
    ~TFMain() override;

    // Controls other windows use.
    QToolBar* Barra_Botones = nullptr;
    QWidget* Panel_Procesos = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Procesos = nullptr;
    QMdiArea* Mdi = nullptr;
    SplitterBar* Splitter = nullptr;
    QWidget* Panel_Errores = nullptr;
    QTabWidget* Paginas = nullptr;
    QListWidget* Log_TQC = nullptr;
    QListWidget* Log_TQI = nullptr;

    QMenu* Pryecto = nullptr;
    QMenu* Edicion1 = nullptr;
    QMenu* Tarqo = nullptr;
    QMenu* Utilidades1 = nullptr;
    QMenu* Configurar1 = nullptr;
    QMenu* Ventana1 = nullptr;
    QMenu* ayda1 = nullptr;
    QMenu* PopTarqo = nullptr;

    QAction* Nuevo = nullptr;
    QAction* Abrir = nullptr;
    QAction* Guardar = nullptr;
    QAction* Guardar_como = nullptr;
    QAction* Guardar_todo = nullptr;
    QAction* Crearinstalacion1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N11 = nullptr;
    QAction* Salir = nullptr;
    QAction* Deshacer = nullptr;
    QAction* Rehacer = nullptr;
    QAction* Seleccionartodo1 = nullptr;
    QAction* Buscar = nullptr;
    QAction* Iralinea1 = nullptr;
    QAction* Copiar = nullptr;
    QAction* Cortar = nullptr;
    QAction* Pegar = nullptr;
    QAction* ComplarEjecutar = nullptr;
    QAction* Compilar = nullptr;
    QAction* Ejecutar = nullptr;
    QAction* Opciones = nullptr;
    QAction* Cambiariconoaltqi1 = nullptr;
    QAction* Utilidadmap1 = nullptr;
    QAction* UtilidadFPG1 = nullptr;
    QAction* Configuracion = nullptr;
    QAction* Mostrar_Ventana_Errores = nullptr;
    QAction* Mostrar_Barra_Botones = nullptr;
    QAction* Mostrar_Lista_Procesos = nullptr;
    QAction* N7 = nullptr;
    QAction* Mosaico1 = nullptr;
    QAction* Cascada1 = nullptr;
    QAction* WebKestrune1 = nullptr;
    QAction* Descargartarqo = nullptr;
    QAction* Acercade1 = nullptr;
    QToolButton* ToolButton15 = nullptr;

    // The open and save dialogs' remembered file names.
    QString DAbrirFileName;
    QString DGuardarFileName;

    // The save dialog: the chosen path (remembered as its file name), or nothing when cancelled.
    std::optional<QString> askSavePath();

    // Set from a tool's start until its run is over (compile and execute, execute). The runner
    // keeps the event loop turning meanwhile, so shortcuts, clicks and timers reach the window.
    static bool toolRunning();

    // Every main-menu shortcut (the editor control gives these keys up).
    QList<QKeySequence> menuShortcuts() const;

    // The active editor window, or nullptr.
    THija* activeEditor() const;
    QList<THija*> editors() const;

    int Contador_Nuevos = 0;
    int Num_Recientes = 0;

    // Opening and saving source files.
    void AbrirArchivo(const QString& path);
    void AbrirClick();
    void SoltarArchivos(const QStringList& paths);
    void RecienteClick(QAction* entry);
    void GuardarClick();
    void Guardar_comoClick();
    void Guardar_todoClick();
    void AnyadirVentana(const QString& caption);
    void VentanaClick(QAction* entry);
    // Carries a window's new caption into its window-list entries.
    void renameWindowEntries(const QString& oldCaption, const QString& newCaption);
    // Called by a closing editor window.
    void editorClosed(THija* editor);

    // Compile and run, the settings window (defined with the tool-run code).
    void ComplarEjecutarClick();
    void CompilarClick();
    void EjecutarClick();
    void OpcionesClick();
    void ConfiguracionClick();
    void Log_TQCClick();
    // F10 (Ejecutar_Despues) and F11: compile the active file, then run it or show the error line.
    void CompilarYEjecutar(bool Ejecutar_Despues);
    // Applies the colour scheme and the font to every editor window.
    void aplicarContraste();
    // Whether a folder holds the four tools; with Avisar the error box comes first.
    bool ComprobarRuta(const QString& Ruta, bool Avisar);
    // Shows the settings window modally on the page given.
    void MostrarConfiguracion(int pagina);

    // New files, edit commands, search, process list, About (defined with the edit code).
    void NuevoClick();
    void DeshacerClick();
    void RehacerClick();
    void Seleccionartodo1Click();
    void BuscarClick();
    void Iralinea1Click();
    void CopiarClick();
    void CortarClick();
    void PegarClick();
    void ProcesosChange();
    void Acercade1Click();
    void Cambiariconoaltqi1Click();
    // Find Next of the find dialog.
    void BusquedaFind();
    // The non-modal find dialog, kept between uses.
    FindDialog* Busqueda = nullptr;
    // Rebuilds the process list from an editor window (activation, key release, open).
    void ActualizarProcesos(THija* editor);

    // Layout toggles, tiling, links.
    void Mostrar_Ventana_ErroresClick();
    void Mostrar_Barra_BotonesClick();
    void Mostrar_Lista_ProcesosClick();
    void Mosaico1Click();
    void Cascada1Click();
    void WebKestrune1Click();
    void DescargartarqoClick();
    void SalirClick();
    // The MAP and FPG utilities, shown modally.
    void Utilidadmap1Click();
    void UtilidadFPG1Click();
    // Shows the setup builder modally.
    void Crearinstalacion1Click();

    // Windows of the other subsystems that the menu entries above open (modally), handed in at
    // program start; an empty one makes its entry do nothing.
    struct OtherWindows {
        std::function<void()> utilidadMap;
        std::function<void()> utilidadFpg;
        std::function<void()> crearInstalacion;
        std::function<void()> cambiarIcono;
    };
    void setOtherWindows(OtherWindows windows) { otherWindows_ = std::move(windows); }

    // The settings write-back, one write at its end; throws platform::Error when it is refused
    // (the file then stays as it was).
    void FormClose();
    // Recent entries read from the file beyond this are left out (a damaged count must not stall
    // the start).
    static constexpr int kMaxRecentEntries = RecentFiles::kMaxRead;

    // The height of the log panel, also while it is hidden: the height asked for (read or
    // dragged) within minLogPanelHeight() and maxLogPanelHeight(), fitted again whenever the
    // window's client area changes.
    int logPanelHeight() const { return panelHeight_; }
    // Asks for a height (a drag of the splitter); kept within the two limits.
    void setLogPanelHeight(int h);
    // The shortest log panel: its page tabs and one entry of its list.
    int minLogPanelHeight() const;
    // The tallest log panel that leaves the editor area room within the window's client area
    // (never below the minimum).
    int maxLogPanelHeight() const;

    static const QString kWebKestrune;
    static const QString kWebTarqo;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildProjectMenu();
    void buildEditMenu();
    void buildToolMenus();
    void buildWindowAndHelpMenus();
    void buildToolPopup();
    QAction* addSeparator(QMenu* menu, const QString& name);
    void buildToolBar();
    void buildClientArea();
    void FormCreate();
    void readSettings();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut, int image, void (TFMain::*handler)());
    // Gives the Project menu's recent-file items the list's entries.
    void showRecentEntries();
    // Connects a menu item, tool button or list entry to its command. While a tool runs the
    // command does nothing (no window opens inside the run) and a tick the refused click has
    // inverted goes back; errors reach the error box.
    void connectCommand(QAction* item, std::function<void()> command);
    THija* newEditor(const QString& caption);
    void applyLayoutToggles();
    // Gives the log panel the height asked for as far as the client area allows.
    void fitLogPanel();
    // Places the process list at its scaled place and width, narrowed to the panel's width.
    void fitProcessList();
    // Runner hooks and the keyboard selection of the compiler log (defined with the tool-run code).
    void setUpToolRuns();
    // After the close was accepted: the running tool is ended and no other one starts.
    void stopToolRuns();

    OtherWindows otherWindows_;
    RecentFiles recent_;
    QList<QAction*> recentItems_;   // the Project menu's recent-file items, newest first
    int panelWanted_ = 137;   // asked for by the settings file or the splitter
    int panelHeight_ = 137;   // shown
    bool exiting_ = false;       // the close comes from Exit
    bool toolsStopped_ = false;
};

extern TFMain* FMain;
