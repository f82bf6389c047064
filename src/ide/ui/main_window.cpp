/*
 * Implements the main window. It builds the process panel, the MDI editor area, a draggable
 * splitter and a tabbed log panel, then reads the settings through FormCreate. Editor windows
 * (THija) come from newEditor and get Window-menu entries through AnyadirVentana; entries are
 * matched to windows by caption, so renames and closes go through renameWindowEntries and
 * editorClosed. The log panel's height is kept as panelWanted_ (asked for) and panelHeight_
 * (shown), and fitLogPanel fits it again on every client-area resize or layout toggle. Closing
 * asks every editor's close query and then runs the settings write-back; Exit quits even when the
 * write-back fails.
 */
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

// The process list's width in the narrowest window.
int shortestProcessList() { return scaleX(60); }

// The open and save dialogs share these filters, built once on first use.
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
        // A press records the pointer's global y and the panel's current height; each later move
        // is measured from these two values.
        startY_ = e->globalPosition().toPoint().y();
        startHeight_ = owner_->logPanelHeight();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // Dragging up grows the panel. From startY_ 500 and startHeight_ 137, a pointer at y 470
        // asks for 167, which setLogPanelHeight then clamps.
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
        // With the Maximum vertical policy the layout may shrink the panel below its hint but
        // never grow it past the hint, so spare height goes to the MDI area.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    void setHeights(int minimum, int height)
    {
        height_ = height;
        // The minimum is the floor the layout cannot squeeze below; updateGeometry makes the
        // layout read both hints again.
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
    // The restored size, scaled as its layout is.
    resize(scaled(QSize(454, 404)));
    buildMenus();
    buildToolBar();
    buildClientArea();
    setUpToolRuns();
    Busqueda = new FindDialog(this);
    connect(Busqueda, &FindDialog::findNext, this, platform::guarded([this] { BusquedaFind(); }));
    // Ruta_Config must be set before FormCreate, which reads the settings from it.
    if (!configPath.isEmpty())
        Ruta_Config = configPath;
    else
        Ruta_Config = configFileFor(QCoreApplication::applicationDirPath());
    FormCreate();
}

TFMain::~TFMain() = default;

void TFMain::buildClientArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_Procesos = new QFrame(central);
    Panel_Procesos->setObjectName(QStringLiteral("Panel_Procesos"));
    // Panel_Procesos is declared as a QWidget, so the cast reaches the frame calls.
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
    // Every resize of the panel fits the process list again (see eventFilter).
    Panel_Procesos->installEventFilter(this);
    fitProcessList();
    layout->addWidget(Panel_Procesos);

    Mdi = new QMdiArea(central);
    Mdi->setObjectName(QStringLiteral("ClientArea"));
    Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing a window brings back the one active before it.
    Mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Only editor windows refresh the process list; the null window that deactivation reports
    // fails the cast.
    connect(Mdi, &QMdiArea::subWindowActivated, this, platform::guarded([this](QMdiSubWindow* w) {
                if (auto* h = qobject_cast<THija*>(w))
                    ActualizarProcesos(h);
            }));
    layout->addWidget(Mdi, 1);

    // The bar is created with the main window as its owner for drag callbacks; the layout
    // reparents it into the central widget.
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
        // Batched layout keeps long logs from laying out every item in one go.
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
    // Once the window is shown, or the central widget has been sized, its real height counts.
    if (testAttribute(Qt::WA_WState_Visible) || centralWidget()->testAttribute(Qt::WA_Resized)) {
        client = centralWidget()->height();
    } else {
        // Not laid out yet: the window's height less its menu and tool bars.
        client = height() - menuBar()->sizeHint().height();
        if (Barra_Botones->isVisibleTo(this))
            client -= Barra_Botones->sizeHint().height();
    }
    // With a client height of 300 and fixed room of 3 + 64 + 28 = 95, the panel may reach 205. At
    // a client height of 120 it would be 25, so the minimum is used instead; this keeps clamp's
    // bounds ordered.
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
    // The wish survives a shrink: it is clamped anew on each fit, so a window shrunk and then
    // enlarged gives the panel back the height that was asked for.
    panelHeight_ = std::clamp(panelWanted_, least, maxLogPanelHeight());
    static_cast<LogPanel*>(Panel_Errores)->setHeights(least, panelHeight_);
}

void TFMain::fitProcessList()
{
    // As far right as the design places it, keeping the gap it has above within the panel.
    const QRect design = scaled(QRect(60, 3, 347, 22));
    // On an unscaled screen the design's right edge is 406. In a panel whose content ends at 300,
    // the right edge becomes 297; it is never less than 119, which keeps the list at least
    // shortestProcessList() wide.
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
    // This runs after readSettings, so the panels follow the actions' ticks as they stand then.
    applyLayoutToggles();
}

void TFMain::applyLayoutToggles()
{
    Panel_Errores->setVisible(Mostrar_Ventana_Errores->isChecked());
    Splitter->setVisible(Mostrar_Ventana_Errores->isChecked());
    Barra_Botones->setVisible(Mostrar_Barra_Botones->isChecked());
    Panel_Procesos->setVisible(Mostrar_Lista_Procesos->isChecked());
    // Showing or hiding the process panel changes the fixed room, so the log panel is fitted
    // again.
    fitLogPanel();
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
    // A file that is already open is only brought forward. Captions are compared as exact strings,
    // so two spellings of one path open two windows.
    for (THija* h : editors()) {
        if (h->caption() == path) {
            Mdi->setActiveSubWindow(h);
            h->raise();
            return;
        }
    }
    // The window is only listed once its text was read from the file.
    THija* h = newEditor(path);
    // If the load fails, the new window is removed and deleted and the exception goes on to the
    // caller, so no Window-menu entry or recent entry is added.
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
    // The new window takes the same colour scheme and font as the others.
    aplicarContraste();

    recent_.open(path);
    showRecentEntries();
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
    // Only the first dropped path is checked, and the extension test is case-sensitive, so
    // "GAME.PRG" is refused.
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
    // A missing file only reports the error; the recent entry stays.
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
    // A caption that captionIsNamed rejects goes through Save As instead.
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
    // Cleared so the dialog suggests no file name.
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
            // A cancelled dialog skips that window without counting as a failure.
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
    // The entry goes before the first action, so the newest window heads the menu; into an empty
    // menu, nullptr appends it.
    Ventana1->insertAction(items.isEmpty() ? nullptr : items.first(), a);
}

void TFMain::VentanaClick(QAction* entry)
{
    const QString caption = captionOf(entry);
    for (THija* h : editors()) {
        // The loop does not stop at the first match: every window with the caption is activated in
        // turn, and the last one found stays active.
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
    // The closing editor may still be listed, so it is skipped; the list is cleared only when no
    // other editor remains.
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
    // The visible windows that are not minimized become full-width strips, and the last one takes
    // the rounding rest. A 500-pixel viewport with 3 windows gives 166, 166 and 168.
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
    // Maximized windows are restored first so each one cascades at a normal size.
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
    // close() runs closeEvent before it returns; exiting_ is reset afterwards so a later close box
    // behaves normally.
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

void TFMain::closeEvent(QCloseEvent* event)
{
    bool agreed = false;
    // The lambda returns at the first editor that refuses, and agreed is set only after the loop,
    // so a refusal or a thrown error leaves it false.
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
        // Tool runs are stopped only for a close that goes through.
        stopToolRuns();
        event->accept();
    } else {
        event->ignore();
    }
}

void TFMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Drops are refused while a tool runs; dropEvent checks again, in case a run began during the
    // drag.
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
    // SoltarArchivos can throw through AbrirArchivo, so it runs inside guardedCall.
    platform::guardedCall([&] { SoltarArchivos(paths); });
}
