#include "ide/ui/main_window.h"
#include "platform/core/app_info.h"
#include "ide/core/config_location.h"
#include "ide/core/source_text.h"
#include "ide/core/initial_code.h"
#include "ide/ui/config_window.h"
#include "ide/ui/find_dialog.h"
#include "ide/ui/initial_code_window.h"
#include "ide/ui/process_panel.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/image_list.h"
#include "platform/ui/window_frame.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"
#include "platform/ui/shell.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

TFMain* FMain = nullptr;

const QString TFMain::kWebKestrune = QStringLiteral("https://kestrune.example.org/");
const QString TFMain::kWebTarqo = QStringLiteral("https://tarqo.example.org/download/");

namespace {

const QString kConfig = QStringLiteral("config");
const QString kReciente = QStringLiteral("reciente");
const QString kAux = QStringLiteral("aux");
// The process list's width in the narrowest window.
int shortestProcessList() { return scaleX(60); }

const QStringList& sourceFilters()
{
    static const QStringList f = {QStringLiteral("Prgs (*.prg)"),
                                  QStringLiteral("Text Files (*.txt)       "),
                                  QStringLiteral("All Files (*.*)         ")};
    return f;
}

} // namespace

// The 3-pixel bar above the log panel; dragging it changes the panel's height.
class SplitterBar : public QWidget {
public:
    explicit SplitterBar(TFMain* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("Splitter"));
        setFixedHeight(3);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        startY_ = e->globalPosition().toPoint().y();
        startHeight_ = owner_->logPanelHeight();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const int h = startHeight_ + (startY_ - e->globalPosition().toPoint().y());
        owner_->setLogPanelHeight(h);
    }

private:
    TFMain* owner_;
    int startY_ = 0;
    int startHeight_ = 0;
};

// The log panel: as tall as the main window sets it while the room allows, and never shorter
// than its minimum, so that a shorter window squeezes the editor area first and then the
// panel only down to that minimum.
class LogPanel : public QWidget {
public:
    explicit LogPanel(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    void setHeights(int minimum, int height)
    {
        height_ = height;
        setMinimumHeight(minimum);
        updateGeometry();
    }
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), height_}; }
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), minimumHeight()}; }

private:
    int height_ = 137;
};

TFMain::TFMain(const QString& configPath)
{
    setObjectName(QStringLiteral("FMain"));
    FMain = this;
    // The restored size, scaled as its layout is.
    resize(scaled(QSize(454, 404)));
    buildMenus();
    buildToolBar();
    buildClientArea();
    setUpToolRuns();
    Busqueda = new FindDialog(this);
    connect(Busqueda, &FindDialog::findNext, this, platform::guarded([this] { BusquedaFind(); }));
    if (!configPath.isEmpty())
        Ruta_Config = configPath;
    else
        Ruta_Config = configFileFor(QCoreApplication::applicationDirPath());
    FormCreate();
}

TFMain::~TFMain()
{
    if (FMain == this)
        FMain = nullptr;
}

QAction* TFMain::addItem(QMenu* menu, const QString& name, const QString& caption,
                         const QKeySequence& shortcut, int image, void (TFMain::*handler)())
{
    auto* a = new QAction(this);
    a->setObjectName(name);
    setCaption(a, caption);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (image >= 0)
        a->setIcon(Imagen(image));
    if (handler)
        connectCommand(a, [this, handler] { (this->*handler)(); });
    menu->addAction(a);
    return a;
}

void TFMain::connectCommand(QAction* item, std::function<void()> command)
{
    connect(item, &QAction::triggered, this, platform::guarded([item, command = std::move(command)] {
                if (!toolRunning()) {
                    command();
                } else if (item->isCheckable()) {
                    item->setChecked(!item->isChecked());
                }
            }));
}

void TFMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto separator = [this](QMenu* m, const QString& name) {
        QAction* s = m->addSeparator();
        s->setObjectName(name);
        s->setParent(this);
        return s;
    };
    using K = QKeySequence;

    Pryecto = bar->addMenu(QStringLiteral("Project "));
    Pryecto->setObjectName(QStringLiteral("Pryecto"));
    Nuevo = addItem(Pryecto, QStringLiteral("Nuevo"), QStringLiteral("New  "), K(Qt::CTRL | Qt::Key_N), 0, &TFMain::NuevoClick);
    separator(Pryecto, QStringLiteral("N1"));
    Abrir = addItem(Pryecto, QStringLiteral("Abrir"), QStringLiteral("Open "), K(Qt::CTRL | Qt::Key_A), 1, &TFMain::AbrirClick);
    Guardar = addItem(Pryecto, QStringLiteral("Guardar"), QStringLiteral("Save   "), K(Qt::CTRL | Qt::Key_G), 2, &TFMain::GuardarClick);
    Guardar_como = addItem(Pryecto, QStringLiteral("Guardar_como"), QStringLiteral("Save as...    "), K(), 57, &TFMain::Guardar_comoClick);
    Guardar_todo = addItem(Pryecto, QStringLiteral("Guardar_todo"), QStringLiteral("Save All    "), K(Qt::CTRL | Qt::Key_T), 60, &TFMain::Guardar_todoClick);
    separator(Pryecto, QStringLiteral("N5"));
    Crearinstalacion1 = addItem(Pryecto, QStringLiteral("Crearinstalacion1"), QStringLiteral("Create Setup.exe "), K(Qt::CTRL | Qt::Key_I), 82, &TFMain::Crearinstalacion1Click);
    N2 = separator(Pryecto, QStringLiteral("N2"));
    N11 = separator(Pryecto, QStringLiteral("N11"));
    Salir = addItem(Pryecto, QStringLiteral("Salir"), QStringLiteral("Exit "), K(Qt::ALT | Qt::Key_F4), 72, &TFMain::SalirClick);

    Edicion1 = bar->addMenu(QStringLiteral("Edit   "));
    Edicion1->setObjectName(QStringLiteral("Edicion1"));
    Deshacer = addItem(Edicion1, QStringLiteral("Deshacer"), QStringLiteral("Undo    "), K(Qt::CTRL | Qt::Key_Z), 4, &TFMain::DeshacerClick);
    Rehacer = addItem(Edicion1, QStringLiteral("Rehacer"), QStringLiteral("Redo   "), K(Qt::CTRL | Qt::Key_R), 5, &TFMain::RehacerClick);
    separator(Edicion1, QStringLiteral("N10"));
    Seleccionartodo1 = addItem(Edicion1, QStringLiteral("Seleccionartodo1"), QStringLiteral("Select All      "), K(Qt::CTRL | Qt::Key_S), 69, &TFMain::Seleccionartodo1Click);
    Buscar = addItem(Edicion1, QStringLiteral("Buscar"), QStringLiteral("Find  "), K(Qt::CTRL | Qt::Key_B), 61, &TFMain::BuscarClick);
    Iralinea1 = addItem(Edicion1, QStringLiteral("Iralinea1"), QStringLiteral("Goto Line "), K(Qt::CTRL | Qt::Key_L), 83, &TFMain::Iralinea1Click);
    separator(Edicion1, QStringLiteral("N6"));
    Copiar = addItem(Edicion1, QStringLiteral("Copiar"), QStringLiteral("Copy selection  "), K(Qt::CTRL | Qt::Key_C), 7, &TFMain::CopiarClick);
    Cortar = addItem(Edicion1, QStringLiteral("Cortar"), QStringLiteral("Cut Selection   "), K(Qt::CTRL | Qt::Key_X), 6, &TFMain::CortarClick);
    Pegar = addItem(Edicion1, QStringLiteral("Pegar"), QStringLiteral("Paste"), K(Qt::CTRL | Qt::Key_V), 8, &TFMain::PegarClick);

    Tarqo = bar->addMenu(QStringLiteral("Tarqo"));
    Tarqo->setObjectName(QStringLiteral("Tarqo"));
    ComplarEjecutar = addItem(Tarqo, QStringLiteral("ComplarEjecutar"), QStringLiteral("Compile and execute"), K(Qt::Key_F10), 64, &TFMain::ComplarEjecutarClick);
    Compilar = addItem(Tarqo, QStringLiteral("Compilar"), QStringLiteral("Compile "), K(Qt::Key_F11), 78, &TFMain::CompilarClick);
    Ejecutar = addItem(Tarqo, QStringLiteral("Ejecutar"), QStringLiteral("Execute "), K(Qt::Key_F12), 79, &TFMain::EjecutarClick);
    separator(Tarqo, QStringLiteral("N9"));
    Opciones = addItem(Tarqo, QStringLiteral("Opciones"), QStringLiteral("Settings  "), K(Qt::CTRL | Qt::Key_P), 67, &TFMain::OpcionesClick);

    Utilidades1 = bar->addMenu(QStringLiteral("Utilities "));
    Utilidades1->setObjectName(QStringLiteral("Utilidades1"));
    Cambiariconoaltqi1 = addItem(Utilidades1, QStringLiteral("Cambiariconoaltqi1"), QStringLiteral("Change Icon to tqi  "), K(), 81, &TFMain::Cambiariconoaltqi1Click);
    Cambiariconoaltqi1->setVisible(false);
    Utilidadmap1 = addItem(Utilidades1, QStringLiteral("Utilidadmap1"), QStringLiteral("MAP Utility "), K(), 73, &TFMain::Utilidadmap1Click);
    UtilidadFPG1 = addItem(Utilidades1, QStringLiteral("UtilidadFPG1"), QStringLiteral("FPG Utility "), K(), 75, &TFMain::UtilidadFPG1Click);

    Configurar1 = bar->addMenu(QStringLiteral("Settings  "));
    Configurar1->setObjectName(QStringLiteral("Configurar1"));
    Configuracion = addItem(Configurar1, QStringLiteral("Configuracion"), QStringLiteral("General Settings     "), K(Qt::Key_F2), 65, &TFMain::ConfiguracionClick);
    separator(Configurar1, QStringLiteral("N8"));
    Mostrar_Ventana_Errores = addItem(Configurar1, QStringLiteral("Mostrar_Ventana_Errores"), QStringLiteral("Show Error Window         "), K(), -1, &TFMain::Mostrar_Ventana_ErroresClick);
    Mostrar_Barra_Botones = addItem(Configurar1, QStringLiteral("Mostrar_Barra_Botones"), QStringLiteral("Mostrar barra de botones"), K(), -1, &TFMain::Mostrar_Barra_BotonesClick);
    Mostrar_Lista_Procesos = addItem(Configurar1, QStringLiteral("Mostrar_Lista_Procesos"), QStringLiteral("Show Process List        "), K(), -1, &TFMain::Mostrar_Lista_ProcesosClick);
    for (QAction* t : {Mostrar_Ventana_Errores, Mostrar_Barra_Botones, Mostrar_Lista_Procesos}) {
        t->setCheckable(true);
        t->setChecked(true);
    }
    Mostrar_Barra_Botones->setVisible(false);

    Ventana1 = bar->addMenu(QStringLiteral("Windows"));
    Ventana1->setObjectName(QStringLiteral("Ventana1"));
    N7 = separator(Ventana1, QStringLiteral("N7"));
    Mosaico1 = addItem(Ventana1, QStringLiteral("Mosaico1"), QStringLiteral("Mosaic "), K(), 66, &TFMain::Mosaico1Click);
    Cascada1 = addItem(Ventana1, QStringLiteral("Cascada1"), QStringLiteral("Cascade"), K(), 63, &TFMain::Cascada1Click);

    ayda1 = bar->addMenu(QStringLiteral("Help "));
    ayda1->setObjectName(QStringLiteral("ayda1"));
    WebKestrune1 = addItem(ayda1, QStringLiteral("WebKestrune1"), QStringLiteral("-> Web Kestrune"), K(), 68, &TFMain::WebKestrune1Click);
    Descargartarqo = addItem(ayda1, QStringLiteral("Descargartarqo"), QStringLiteral("-> Tarqo Project 1.0"), K(), 68, &TFMain::DescargartarqoClick);
    separator(ayda1, QStringLiteral("N4"));
    Acercade1 = addItem(ayda1, QStringLiteral("Acercade1"), QStringLiteral("About Kestrune    "), K(), 25, &TFMain::Acercade1Click);

    PopTarqo = new QMenu(this);
    PopTarqo->setObjectName(QStringLiteral("PopTarqo"));
    // The popup's items show the same keys; the main menu's items own them.
    QAction* p1 = addItem(PopTarqo, QStringLiteral("Compilaryejecutar1"), QStringLiteral("Compile and Execute"), K(), -1, &TFMain::ComplarEjecutarClick);
    QAction* p2 = addItem(PopTarqo, QStringLiteral("Compilar1"), QStringLiteral("Compile "), K(), -1, &TFMain::CompilarClick);
    QAction* p3 = addItem(PopTarqo, QStringLiteral("Ejecutar1"), QStringLiteral("Execute "), K(), -1, &TFMain::EjecutarClick);
    p1->setText(p1->text() + QStringLiteral("\tF10"));
    p2->setText(p2->text() + QStringLiteral("\tF11"));
    p3->setText(p3->text() + QStringLiteral("\tF12"));
}

void TFMain::buildToolBar()
{
    Barra_Botones = new QToolBar(this);
    Barra_Botones->setObjectName(QStringLiteral("Barra_Botones"));
    Barra_Botones->setMovable(false);
    Barra_Botones->setFloatable(false);
    Barra_Botones->setIconSize(QSize(16, 16));
    Barra_Botones->setFixedHeight(24);
    Barra_Botones->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, Barra_Botones);

    auto button = [this](const QString& name, const QString& hint, int image, void (TFMain::*handler)()) {
        auto* a = new QAction(Imagen(image), hint, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        if (handler)
            connectCommand(a, [this, handler] { (this->*handler)(); });
        Barra_Botones->addAction(a);
        return a;
    };
    auto separator = [this](const QString& name) { Barra_Botones->addSeparator()->setObjectName(name); };

    button(QStringLiteral("ToolButton1"), QStringLiteral("Nuevo proyecto"), 0, &TFMain::NuevoClick);
    button(QStringLiteral("ToolButton2"), QStringLiteral("Abrir"), 1, &TFMain::AbrirClick);
    button(QStringLiteral("ToolButton3"), QStringLiteral("Guardar"), 2, &TFMain::GuardarClick);
    button(QStringLiteral("ToolButton4"), QStringLiteral("Guardar todo"), 60, &TFMain::Guardar_todoClick);
    separator(QStringLiteral("ToolButton18"));
    button(QStringLiteral("ToolButton5"), QStringLiteral("Configuracion"), 65, &TFMain::ConfiguracionClick);
    separator(QStringLiteral("ToolButton6"));
    button(QStringLiteral("ToolButton7"), QStringLiteral("Deshacer"), 4, &TFMain::DeshacerClick);
    button(QStringLiteral("ToolButton8"), QStringLiteral("Rehacer"), 5, &TFMain::RehacerClick);
    separator(QStringLiteral("ToolButton10"));
    button(QStringLiteral("ToolButton11"), QStringLiteral("Copiar"), 7, &TFMain::CopiarClick);
    button(QStringLiteral("ToolButton12"), QStringLiteral("Cortar"), 6, &TFMain::CortarClick);
    button(QStringLiteral("ToolButton13"), QStringLiteral("Pegar"), 8, &TFMain::PegarClick);
    button(QStringLiteral("ToolButton9"), QStringLiteral("Buscar"), 61, &TFMain::BuscarClick);
    separator(QStringLiteral("ToolButton14"));
    ToolButton15 = new QToolButton(Barra_Botones);
    ToolButton15->setObjectName(QStringLiteral("ToolButton15"));
    ToolButton15->setIcon(Imagen(64));
    ToolButton15->setToolTip(QStringLiteral("Compilar y ejecutar"));
    ToolButton15->setAutoRaise(true);
    ToolButton15->setMenu(PopTarqo);
    ToolButton15->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ToolButton15, &QToolButton::clicked, this,
            platform::guarded([this] { ComplarEjecutarClick(); }));
    Barra_Botones->addWidget(ToolButton15)->setObjectName(QStringLiteral("ToolButton15Action"));
    separator(QStringLiteral("ToolButton17"));
    button(QStringLiteral("ToolButton19"), QStringLiteral("Utilidad map"), 73, &TFMain::Utilidadmap1Click);
    button(QStringLiteral("ToolButton20"), QStringLiteral("Utilidad fpg"), 75, &TFMain::UtilidadFPG1Click);
    separator(QStringLiteral("ToolButton21"));
    button(QStringLiteral("ToolButton16"), QStringLiteral("Salir"), 72, &TFMain::SalirClick);
}

void TFMain::buildClientArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_Procesos = new QFrame(central);
    Panel_Procesos->setObjectName(QStringLiteral("Panel_Procesos"));
    static_cast<QFrame*>(Panel_Procesos)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel_Procesos->setFixedHeight(scaleY(28));
    Label1 = new QLabel(QStringLiteral("Process.:"), Panel_Procesos);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(scaleX(4), scaleY(7));
    Procesos = new QComboBox(Panel_Procesos);
    Procesos->setObjectName(QStringLiteral("Procesos"));
    Procesos->setFocusPolicy(Qt::ClickFocus);
    Procesos->setEditable(false);
    connect(Procesos, &QComboBox::activated, this, platform::guarded([this](int) { ProcesosChange(); }));
    // The window is never narrower than the label and a short list.
    Panel_Procesos->setMinimumWidth(scaleX(60) + shortestProcessList() + scaleY(3)
                                    + 2 * static_cast<QFrame*>(Panel_Procesos)->frameWidth());
    Panel_Procesos->installEventFilter(this);
    fitProcessList();
    layout->addWidget(Panel_Procesos);

    Mdi = new QMdiArea(central);
    Mdi->setObjectName(QStringLiteral("ClientArea"));
    Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing a window brings back the one active before it.
    Mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(Mdi, &QMdiArea::subWindowActivated, this, platform::guarded([this](QMdiSubWindow* w) {
                if (auto* h = qobject_cast<THija*>(w))
                    ActualizarProcesos(h);
            }));
    layout->addWidget(Mdi, 1);

    Splitter = new SplitterBar(this);
    layout->addWidget(Splitter);

    Panel_Errores = new LogPanel(central);
    Panel_Errores->setObjectName(QStringLiteral("Panel_Errores"));
    auto* pl = new QVBoxLayout(Panel_Errores);
    pl->setContentsMargins(0, 0, 0, 0);
    Paginas = new QTabWidget(Panel_Errores);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setDocumentMode(true);
    auto makeLog = [this](const QString& name) {
        auto* l = new QListWidget(Paginas);
        l->setObjectName(name);
        // Entries show whole: the list scrolls sideways instead of eliding them.
        l->setUniformItemSizes(false);
        l->setTextElideMode(Qt::ElideNone);
        l->setLayoutMode(QListView::Batched);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        l->setFocusPolicy(Qt::StrongFocus);
        return l;
    };
    Log_TQC = makeLog(QStringLiteral("Log_TQC"));
    Log_TQI = makeLog(QStringLiteral("Log_TQI"));
    Paginas->addTab(Log_TQC, QStringLiteral("TQC"));
    Paginas->addTab(Log_TQI, QStringLiteral("TQI"));
    Paginas->setCurrentIndex(0);
    connect(Log_TQC, &QListWidget::itemClicked, this, platform::guarded([this](QListWidgetItem*) { Log_TQCClick(); }));
    pl->addWidget(Paginas);
    layout->addWidget(Panel_Errores);

    setCentralWidget(central);
    // Every change of the client area's height fits the panel again.
    central->installEventFilter(this);
    fitLogPanel();
    setAcceptDrops(true);
}

int TFMain::minLogPanelHeight() const
{
    // The page tabs (the list's header row) and one entry of the list.
    const int entry = QFontMetrics(Log_TQC->font()).height() + 2 * Log_TQC->spacing() + 4;
    return Paginas->tabBar()->sizeHint().height() + 2 * Log_TQC->frameWidth() + entry;
}

int TFMain::maxLogPanelHeight() const
{
    // The editor area keeps room for a few lines within the window's client area.
    const int editorRoom = std::max(scaleY(64), Mdi->minimumSizeHint().height());
    int fixed = Splitter->minimumHeight() + editorRoom;
    if (Panel_Procesos->isVisibleTo(this))
        fixed += Panel_Procesos->height();
    int client = 0;
    if (testAttribute(Qt::WA_WState_Visible) || centralWidget()->testAttribute(Qt::WA_Resized)) {
        client = centralWidget()->height();
    } else {
        // Not laid out yet: the window's height less its menu and tool bars.
        client = height() - menuBar()->sizeHint().height();
        if (Barra_Botones->isVisibleTo(this))
            client -= Barra_Botones->sizeHint().height();
    }
    return std::max(minLogPanelHeight(), client - fixed);
}

void TFMain::setLogPanelHeight(int h)
{
    panelWanted_ = std::clamp(h, minLogPanelHeight(), maxLogPanelHeight());
    fitLogPanel();
}

void TFMain::fitLogPanel()
{
    const int least = minLogPanelHeight();
    panelHeight_ = std::clamp(panelWanted_, least, maxLogPanelHeight());
    static_cast<LogPanel*>(Panel_Errores)->setHeights(least, panelHeight_);
}

void TFMain::fitProcessList()
{
    // As far right as the design places it, keeping the gap it has above within the panel.
    const QRect design = scaled(QRect(60, 3, 347, 22));
    const int right = std::min(design.right(), Panel_Procesos->contentsRect().right() - design.top());
    Procesos->setGeometry(QRect(design.topLeft(), QPoint(std::max(right, design.left() + shortestProcessList() - 1), design.bottom())));
}

bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        fitLogPanel();
    if (watched == Panel_Procesos && event->type() == QEvent::Resize)
        fitProcessList();
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Kestrune ") + Version_Programa);
    Contador_Nuevos = 0;
    readSettings();
    applyLayoutToggles();
}

void TFMain::readSettings()
{
    const platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    DAbrirFileName = ini.readString(kReciente, QStringLiteral("ultimo_dir"), QString());
    Mostrar_Ventana_Errores->setChecked(ini.readBool(kConfig, QStringLiteral("ventana_errores"), true));
    Mostrar_Barra_Botones->setChecked(ini.readBool(kConfig, QStringLiteral("barra_botones"), true));
    Mostrar_Lista_Procesos->setChecked(ini.readBool(kConfig, QStringLiteral("lista_procesos"), true));
    // Read as asked for, within the minimum; the room of the window is applied as it changes.
    panelWanted_ = std::max(ini.readInteger(kConfig, QStringLiteral("tamaño_panel_logs"), 137),
                            minLogPanelHeight());
    Num_Recientes = std::min(ini.readInteger(kAux, QStringLiteral("r"), 0), kMaxRecentEntries);
    for (int n = 1; n <= Num_Recientes; ++n)
        addRecentEntry(ini.readString(kReciente, QStringLiteral("reciente") + QString::number(n), QString()),
                       8 + n);
}

void TFMain::applyLayoutToggles()
{
    Panel_Errores->setVisible(Mostrar_Ventana_Errores->isChecked());
    Splitter->setVisible(Mostrar_Ventana_Errores->isChecked());
    Barra_Botones->setVisible(Mostrar_Barra_Botones->isChecked());
    Panel_Procesos->setVisible(Mostrar_Lista_Procesos->isChecked());
    fitLogPanel();
}

void TFMain::addRecentEntry(const QString& path, int position)
{
    auto* a = new QAction(this);
    a->setObjectName(QStringLiteral("Reciente"));
    setCaption(a, path);
    connectCommand(a, [this, a] { RecienteClick(a); });
    const QList<QAction*> items = Pryecto->actions();
    if (position < items.size())
        Pryecto->insertAction(items[position], a);
    else
        Pryecto->addAction(a);
}

QList<QKeySequence> TFMain::menuShortcuts() const
{
    QList<QKeySequence> keys;
    for (QMenu* m : {Pryecto, Edicion1, Tarqo, Utilidades1, Configurar1, Ventana1, ayda1})
        for (QAction* a : m->actions())
            if (!a->shortcut().isEmpty())
                keys << a->shortcut();
    return keys;
}

THija* TFMain::activeEditor() const { return qobject_cast<THija*>(Mdi->currentSubWindow()); }

QList<THija*> TFMain::editors() const
{
    QList<THija*> out;
    for (QMdiSubWindow* w : Mdi->subWindowList())
        if (auto* h = qobject_cast<THija*>(w))
            out << h;
    return out;
}

THija* TFMain::newEditor(const QString& caption)
{
    auto* h = new THija(this, caption);
    Mdi->addSubWindow(h);
    connect(h, &THija::activated, this, [this](THija* e) { ActualizarProcesos(e); });
    connect(h, &THija::keyReleased, this, [this](THija* e) { ActualizarProcesos(e); });
    return h;
}

std::optional<QString> TFMain::askSavePath()
{
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Guardar proyecto");
    spec.filters = sourceFilters();
    spec.fileName = DGuardarFileName;
    spec.directory = QDir::homePath();
    spec.defaultSuffix = QStringLiteral("prg");
    spec.confirmOverwrite = true;
    auto chosen = platform::dialogs().saveFile(this, spec);
    if (chosen)
        DGuardarFileName = *chosen;
    return chosen;
}

void TFMain::AbrirArchivo(const QString& path)
{
    for (THija* h : editors()) {
        if (h->caption() == path) {
            Mdi->setActiveSubWindow(h);
            h->raise();
            return;
        }
    }
    // The window is only listed once its text was read from the file.
    THija* h = newEditor(path);
    try {
        h->loadFile(path);
    } catch (...) {
        Mdi->removeSubWindow(h);
        delete h;
        throw;
    }
    h->showMaximized();
    Mdi->setActiveSubWindow(h);
    AnyadirVentana(path);
    ActualizarProcesos(h);
    aplicarContraste();

    QList<QAction*> items = Pryecto->actions();
    for (QAction* a : items) {
        if (!a->isSeparator() && captionOf(a) == path) {
            Pryecto->removeAction(a);
            items = Pryecto->actions();
            Pryecto->insertAction(items[9], a);
            return;
        }
    }
    if (Num_Recientes < 4)
        ++Num_Recientes;
    addRecentEntry(path, 9);
    items = Pryecto->actions();
    if (items.size() == 16) {
        QAction* oldest = items[13];
        Pryecto->removeAction(oldest);
        oldest->deleteLater();
    }
}

void TFMain::AbrirClick()
{
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Abrir proyecto");
    spec.filters = sourceFilters();
    spec.fileName = DAbrirFileName;
    spec.mustExist = true;
    const auto chosen = platform::dialogs().openFile(this, spec);
    if (!chosen)
        return;
    DAbrirFileName = *chosen;
    AbrirArchivo(*chosen);
}

void TFMain::SoltarArchivos(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString path = paths.first();
    const QString name = captionFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    if (ext != QLatin1String(".prg")) {
        platform::showError(QStringLiteral("El archivo tiene que ser un proyecto .prg de tarqo"));
        return;
    }
    AbrirArchivo(path);
}

void TFMain::RecienteClick(QAction* entry)
{
    const QString path = captionOf(entry);
    if (QFileInfo(path).isFile())
        AbrirArchivo(path);
    else
        platform::showError(QStringLiteral("El archivo ") + path + QStringLiteral(" ya no existe"));
}

void TFMain::GuardarClick()
{
    THija* h = activeEditor();
    if (!h)
        return;
    if (captionIsNamed(h->caption()))
        h->saveOwnFile();
    else
        Guardar_comoClick();
}

void TFMain::Guardar_comoClick()
{
    THija* h = activeEditor();
    if (!h)
        return;
    DGuardarFileName.clear();
    const auto chosen = askSavePath();
    if (!chosen)
        return;
    // The window and its entries are renamed only once the file is written.
    h->saveToFile(*chosen, *chosen != h->caption());
    renameWindowEntries(h->caption(), *chosen);
    h->setCaption(*chosen);
}

void TFMain::Guardar_todoClick()
{
    // Every window is tried; one error box then names each file that failed.
    QStringList failures;
    for (THija* h : editors()) {
        try {
            if (captionIsNamed(h->caption())) {
                h->saveOwnFile();
                continue;
            }
            const auto chosen = askSavePath();
            if (!chosen)
                continue;
            h->saveToFile(*chosen);
            renameWindowEntries(h->caption(), *chosen);
            h->setCaption(*chosen);
        } catch (const platform::Error& e) {
            failures << e.message();
        }
    }
    if (!failures.isEmpty())
        throw platform::Error(failures.join(QLatin1Char('\r')));
}

void TFMain::renameWindowEntries(const QString& oldCaption, const QString& newCaption)
{
    for (QAction* a : Ventana1->actions())
        if (a->objectName() == QLatin1String("Ventana") && captionOf(a) == oldCaption)
            setCaption(a, newCaption);
}

void TFMain::AnyadirVentana(const QString& caption)
{
    auto* a = new QAction(this);
    a->setObjectName(QStringLiteral("Ventana"));
    setCaption(a, caption);
    a->setVisible(true);
    connectCommand(a, [this, a] { VentanaClick(a); });
    const QList<QAction*> items = Ventana1->actions();
    Ventana1->insertAction(items.isEmpty() ? nullptr : items.first(), a);
}

void TFMain::VentanaClick(QAction* entry)
{
    const QString caption = captionOf(entry);
    for (THija* h : editors()) {
        if (h->caption() == caption) {
            Mdi->setActiveSubWindow(h);
            h->raise();
        }
    }
}

void TFMain::editorClosed(THija* editor)
{
    for (QAction* a : Ventana1->actions()) {
        if (a->objectName() == QLatin1String("Ventana") && captionOf(a) == editor->caption()) {
            Ventana1->removeAction(a);
            a->deleteLater();
        }
    }
    bool last = true;
    for (THija* h : editors())
        if (h != editor)
            last = false;
    if (last)
        clearProcessList(Procesos);
}

void TFMain::Mostrar_Ventana_ErroresClick()
{
    // The action has already inverted its tick mark.
    Panel_Errores->setVisible(Mostrar_Ventana_Errores->isChecked());
    Splitter->setVisible(Mostrar_Ventana_Errores->isChecked());
}

void TFMain::Mostrar_Barra_BotonesClick()
{
    Barra_Botones->setVisible(Mostrar_Barra_Botones->isChecked());
}

void TFMain::Mostrar_Lista_ProcesosClick()
{
    Panel_Procesos->setVisible(Mostrar_Lista_Procesos->isChecked());
    fitLogPanel();
}

void TFMain::Mosaico1Click()
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : Mdi->subWindowList())
        if (!w->isMinimized() && w->isVisible())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = Mdi->viewport()->rect();
    const int h = std::max(1, area.height() / int(windows.size()));
    int y = 0;
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        w->showNormal();
        const int height = i == windows.size() - 1 ? area.height() - y : h;
        w->setGeometry(0, y, area.width(), height);
        y += height;
    }
}

void TFMain::Cascada1Click()
{
    if (Mdi->subWindowList().isEmpty())
        return;
    for (QMdiSubWindow* w : Mdi->subWindowList())
        if (w->isMaximized())
            w->showNormal();
    Mdi->cascadeSubWindows();
}

void TFMain::WebKestrune1Click() { platform::shell().open(kWebKestrune); }

void TFMain::DescargartarqoClick() { platform::shell().open(kWebTarqo); }

void TFMain::Crearinstalacion1Click()
{
    if (otherWindows_.crearInstalacion)
        otherWindows_.crearInstalacion();
}

void TFMain::SalirClick()
{
    // The save questions and the write-back as for the close box, but a refused write-back
    // does not keep the program running.
    exiting_ = true;
    const bool closed = close();
    exiting_ = false;
    if (closed)
        QCoreApplication::quit();
}

void TFMain::Cambiariconoaltqi1Click()
{
    if (otherWindows_.cambiarIcono)
        otherWindows_.cambiarIcono();
}

void TFMain::FormClose()
{
    // One access for the whole write-back: the text changes in memory and is written once.
    platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    if (FConfig)
        FConfig->writeBackFolder(ini);
    ini.writeBool(kConfig, QStringLiteral("ventana_errores"), Mostrar_Ventana_Errores->isChecked());
    ini.writeBool(kConfig, QStringLiteral("barra_botones"), Mostrar_Barra_Botones->isChecked());
    ini.writeBool(kConfig, QStringLiteral("lista_procesos"), Mostrar_Lista_Procesos->isChecked());
    ini.writeInteger(kConfig, QStringLiteral("tamaño_panel_logs"), panelHeight_);
    if (FConfig)
        FConfig->writeBackSwitches(ini);
    if (FCodigo_Inicial)
        writeTemplate(ini, FCodigo_Inicial->templateLines());
    // A path that no line can hold is left out: the key keeps its stored value.
    const QString lastDir = QStringLiteral("ultimo_dir");
    if (platform::IniFile::canHold(kReciente, lastDir, DAbrirFileName))
        ini.writeString(kReciente, lastDir, DAbrirFileName);
    const QList<QAction*> items = Pryecto->actions();
    QStringList recent;
    int leftOut = 0;
    for (int n = 1; n <= Num_Recientes; ++n) {
        const int pos = 8 + n;
        const QString caption = pos < items.size() ? captionOf(items[pos]) : QString();
        if (platform::IniFile::canHold(kReciente, QStringLiteral("reciente1"), caption))
            recent << caption;
        else
            ++leftOut;
    }
    ini.writeInteger(kAux, QStringLiteral("r"), Num_Recientes - leftOut);
    for (int n = 1; n <= recent.size(); ++n)
        ini.writeString(kReciente, QStringLiteral("reciente") + QString::number(n), recent[n - 1]);
    if (FConfig)
        FConfig->writeBackSchemes(ini);
    ini.commit();
}

void TFMain::closeEvent(QCloseEvent* event)
{
    bool agreed = false;
    platform::guardedCall([&] {
        for (THija* h : editors()) {
            if (!h->FormCloseQuery())
                return;
        }
        agreed = true;
    });
    // The close box keeps the window open when the write-back is refused; Exit ends anyway.
    const bool written = agreed && platform::guardedCall([&] { FormClose(); });
    if (written || (agreed && exiting_)) {
        stopToolRuns();
        event->accept();
    } else {
        event->ignore();
    }
}

void TFMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !toolRunning())
        event->acceptProposedAction();
}

void TFMain::dropEvent(QDropEvent* event)
{
    if (toolRunning()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    platform::guardedCall([&] { SoltarArchivos(paths); });
}
