// The main window's menus and tool bar, with the captions, keys and pictures of their items.
#include "ide/ui/main_window.h"

#include "ide/ui/image_list.h"
#include "platform/ui/guard.h"
#include "platform/ui/window_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// Every menu item is created here and owned by the main window. A non-empty shortcut gets the
// window context, so the key works while any widget of the main window has focus. A negative image
// index, as the settings toggles and popup items use, leaves the item without an icon. A null
// handler leaves the item unconnected.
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

// Triggers pass through platform::guarded. While a tool runs the command is dropped. Qt has
// already flipped a checkable item before it emits triggered, so flipping it back leaves its mark
// matching the unchanged state; the three show toggles of the Settings menu rely on this.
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

// The menu creates the separator; reparenting it makes the main window its owner, like the items
// made by addItem, and the name lets it be found by object name.
QAction* TFMain::addSeparator(QMenu* menu, const QString& name)
{
    QAction* s = menu->addSeparator();
    s->setObjectName(name);
    s->setParent(this);
    return s;
}

// Menus join the bar in call order: Project, Edit, Tarqo, Utilities, Settings, Windows, Help. The
// popup is built last and is not on the bar. buildToolBar hands PopTarqo to its split button, so
// this must run before buildToolBar.
void TFMain::buildMenus()
{
    buildProjectMenu();
    buildEditMenu();
    buildToolMenus();
    buildWindowAndHelpMenus();
    buildToolPopup();
}

void TFMain::buildProjectMenu()
{
    using K = QKeySequence;
    Pryecto = menuBar()->addMenu(QStringLiteral("Project "));
    Pryecto->setObjectName(QStringLiteral("Pryecto"));
    Nuevo = addItem(Pryecto, QStringLiteral("Nuevo"), QStringLiteral("New  "), K(Qt::CTRL | Qt::Key_N), 0, &TFMain::NuevoClick);
    addSeparator(Pryecto, QStringLiteral("N1"));
    Abrir = addItem(Pryecto, QStringLiteral("Abrir"), QStringLiteral("Open "), K(Qt::CTRL | Qt::Key_A), 1, &TFMain::AbrirClick);
    Guardar = addItem(Pryecto, QStringLiteral("Guardar"), QStringLiteral("Save   "), K(Qt::CTRL | Qt::Key_G), 2, &TFMain::GuardarClick);
    Guardar_como = addItem(Pryecto, QStringLiteral("Guardar_como"), QStringLiteral("Save as...    "), K(), 57, &TFMain::Guardar_comoClick);
    Guardar_todo = addItem(Pryecto, QStringLiteral("Guardar_todo"), QStringLiteral("Save All    "), K(Qt::CTRL | Qt::Key_T), 60, &TFMain::Guardar_todoClick);
    addSeparator(Pryecto, QStringLiteral("N5"));
    Crearinstalacion1 = addItem(Pryecto, QStringLiteral("Crearinstalacion1"), QStringLiteral("Create Setup.exe "), K(Qt::CTRL | Qt::Key_I), 82, &TFMain::Crearinstalacion1Click);
    // Unlike the other separators, these two are kept in fields as the anchors of the recent-file
    // entries.
    N2 = addSeparator(Pryecto, QStringLiteral("N2"));
    N11 = addSeparator(Pryecto, QStringLiteral("N11"));
    Salir = addItem(Pryecto, QStringLiteral("Salir"), QStringLiteral("Exit "), K(Qt::ALT | Qt::Key_F4), 72, &TFMain::SalirClick);
    // The recent-file entries go between N2 and N11 (showRecentEntries).
}

// Ctrl+S selects all here, not save; redo is Ctrl+R, find Ctrl+B, go to line Ctrl+L.
void TFMain::buildEditMenu()
{
    using K = QKeySequence;
    Edicion1 = menuBar()->addMenu(QStringLiteral("Edit   "));
    Edicion1->setObjectName(QStringLiteral("Edicion1"));
    Deshacer = addItem(Edicion1, QStringLiteral("Deshacer"), QStringLiteral("Undo    "), K(Qt::CTRL | Qt::Key_Z), 4, &TFMain::DeshacerClick);
    Rehacer = addItem(Edicion1, QStringLiteral("Rehacer"), QStringLiteral("Redo   "), K(Qt::CTRL | Qt::Key_R), 5, &TFMain::RehacerClick);
    addSeparator(Edicion1, QStringLiteral("N10"));
    Seleccionartodo1 = addItem(Edicion1, QStringLiteral("Seleccionartodo1"), QStringLiteral("Select All      "), K(Qt::CTRL | Qt::Key_S), 69, &TFMain::Seleccionartodo1Click);
    Buscar = addItem(Edicion1, QStringLiteral("Buscar"), QStringLiteral("Find  "), K(Qt::CTRL | Qt::Key_B), 61, &TFMain::BuscarClick);
    Iralinea1 = addItem(Edicion1, QStringLiteral("Iralinea1"), QStringLiteral("Goto Line "), K(Qt::CTRL | Qt::Key_L), 83, &TFMain::Iralinea1Click);
    addSeparator(Edicion1, QStringLiteral("N6"));
    Copiar = addItem(Edicion1, QStringLiteral("Copiar"), QStringLiteral("Copy selection  "), K(Qt::CTRL | Qt::Key_C), 7, &TFMain::CopiarClick);
    Cortar = addItem(Edicion1, QStringLiteral("Cortar"), QStringLiteral("Cut Selection   "), K(Qt::CTRL | Qt::Key_X), 6, &TFMain::CortarClick);
    Pegar = addItem(Edicion1, QStringLiteral("Pegar"), QStringLiteral("Paste"), K(Qt::CTRL | Qt::Key_V), 8, &TFMain::PegarClick);
}

// F10, F11 and F12 compile and run, compile only, and run only. Settings (Ctrl+P) opens the
// settings window on page 2, while General Settings (F2) opens it on page 0.
void TFMain::buildToolMenus()
{
    using K = QKeySequence;
    Tarqo = menuBar()->addMenu(QStringLiteral("Tarqo"));
    Tarqo->setObjectName(QStringLiteral("Tarqo"));
    ComplarEjecutar = addItem(Tarqo, QStringLiteral("ComplarEjecutar"), QStringLiteral("Compile and execute"), K(Qt::Key_F10), 64, &TFMain::ComplarEjecutarClick);
    Compilar = addItem(Tarqo, QStringLiteral("Compilar"), QStringLiteral("Compile "), K(Qt::Key_F11), 78, &TFMain::CompilarClick);
    Ejecutar = addItem(Tarqo, QStringLiteral("Ejecutar"), QStringLiteral("Execute "), K(Qt::Key_F12), 79, &TFMain::EjecutarClick);
    addSeparator(Tarqo, QStringLiteral("N9"));
    Opciones = addItem(Tarqo, QStringLiteral("Opciones"), QStringLiteral("Settings  "), K(Qt::CTRL | Qt::Key_P), 67, &TFMain::OpcionesClick);

    Utilidades1 = menuBar()->addMenu(QStringLiteral("Utilities "));
    Utilidades1->setObjectName(QStringLiteral("Utilidades1"));
    Cambiariconoaltqi1 = addItem(Utilidades1, QStringLiteral("Cambiariconoaltqi1"), QStringLiteral("Change Icon to tqi  "), K(), 81, &TFMain::Cambiariconoaltqi1Click);
    // The item is still built, named and connected, but it is hidden and has no key, so the user
    // cannot reach it.
    Cambiariconoaltqi1->setVisible(false);
    Utilidadmap1 = addItem(Utilidades1, QStringLiteral("Utilidadmap1"), QStringLiteral("MAP Utility "), K(), 73, &TFMain::Utilidadmap1Click);
    UtilidadFPG1 = addItem(Utilidades1, QStringLiteral("UtilidadFPG1"), QStringLiteral("FPG Utility "), K(), 75, &TFMain::UtilidadFPG1Click);

    Configurar1 = menuBar()->addMenu(QStringLiteral("Settings  "));
    Configurar1->setObjectName(QStringLiteral("Configurar1"));
    Configuracion = addItem(Configurar1, QStringLiteral("Configuracion"), QStringLiteral("General Settings     "), K(Qt::Key_F2), 65, &TFMain::ConfiguracionClick);
    addSeparator(Configurar1, QStringLiteral("N8"));
    Mostrar_Ventana_Errores = addItem(Configurar1, QStringLiteral("Mostrar_Ventana_Errores"), QStringLiteral("Show Error Window         "), K(), -1, &TFMain::Mostrar_Ventana_ErroresClick);
    Mostrar_Barra_Botones = addItem(Configurar1, QStringLiteral("Mostrar_Barra_Botones"), QStringLiteral("Mostrar barra de botones"), K(), -1, &TFMain::Mostrar_Barra_BotonesClick);
    Mostrar_Lista_Procesos = addItem(Configurar1, QStringLiteral("Mostrar_Lista_Procesos"), QStringLiteral("Show Process List        "), K(), -1, &TFMain::Mostrar_Lista_ProcesosClick);
    // All three toggles start checked; readSettings later sets each from its stored key, which
    // also defaults to shown.
    for (QAction* t : {Mostrar_Ventana_Errores, Mostrar_Barra_Botones, Mostrar_Lista_Procesos}) {
        t->setCheckable(true);
        t->setChecked(true);
    }
    // Hidden from the menu, yet its check state is still read at start and written back at close
    // with the other two toggles.
    Mostrar_Barra_Botones->setVisible(false);
}

void TFMain::buildWindowAndHelpMenus()
{
    using K = QKeySequence;
    Ventana1 = menuBar()->addMenu(QStringLiteral("Windows"));
    Ventana1->setObjectName(QStringLiteral("Ventana1"));
    // Kept in a field; it opens the Windows menu, ahead of Mosaic and Cascade.
    N7 = addSeparator(Ventana1, QStringLiteral("N7"));
    Mosaico1 = addItem(Ventana1, QStringLiteral("Mosaico1"), QStringLiteral("Mosaic "), K(), 66, &TFMain::Mosaico1Click);
    Cascada1 = addItem(Ventana1, QStringLiteral("Cascada1"), QStringLiteral("Cascade"), K(), 63, &TFMain::Cascada1Click);

    ayda1 = menuBar()->addMenu(QStringLiteral("Help "));
    ayda1->setObjectName(QStringLiteral("ayda1"));
    // Both web items use picture 68.
    WebKestrune1 = addItem(ayda1, QStringLiteral("WebKestrune1"), QStringLiteral("-> Web Kestrune"), K(), 68, &TFMain::WebKestrune1Click);
    Descargartarqo = addItem(ayda1, QStringLiteral("Descargartarqo"), QStringLiteral("-> Tarqo Project 1.0"), K(), 68, &TFMain::DescargartarqoClick);
    addSeparator(ayda1, QStringLiteral("N4"));
    Acercade1 = addItem(ayda1, QStringLiteral("Acercade1"), QStringLiteral("About Kestrune    "), K(), 25, &TFMain::Acercade1Click);
}

void TFMain::buildToolPopup()
{
    using K = QKeySequence;
    PopTarqo = new QMenu(this);
    PopTarqo->setObjectName(QStringLiteral("PopTarqo"));
    // The popup's items show the same keys; the main menu's items own them.
    QAction* p1 = addItem(PopTarqo, QStringLiteral("Compilaryejecutar1"), QStringLiteral("Compile and Execute"), K(), -1, &TFMain::ComplarEjecutarClick);
    QAction* p2 = addItem(PopTarqo, QStringLiteral("Compilar1"), QStringLiteral("Compile "), K(), -1, &TFMain::CompilarClick);
    QAction* p3 = addItem(PopTarqo, QStringLiteral("Ejecutar1"), QStringLiteral("Execute "), K(), -1, &TFMain::EjecutarClick);
    // Text after a tab shows in the menu's key column without binding a key, so F10 to F12 stay
    // bound once, to the Tarqo menu items.
    p1->setText(p1->text() + QStringLiteral("\tF10"));
    p2->setText(p2->text() + QStringLiteral("\tF11"));
    p3->setText(p3->text() + QStringLiteral("\tF12"));
}

// The bar is fixed at the top, cannot move or float, and holds 16-pixel icons in a 24-pixel
// height. Disabling its view action and turning off the main window's context menu leave the user
// no menu through which to hide it.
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

    // Buttons carry no shortcut, so every key stays with its menu item. Each goes through
    // connectCommand, so a press while a tool runs is dropped as for the menus.
    auto button = [this](const QString& name, const QString& hint, int image, void (TFMain::*handler)()) {
        auto* a = new QAction(Imagen(image), hint, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        if (handler)
            connectCommand(a, [this, handler] { (this->*handler)(); });
        Barra_Botones->addAction(a);
        return a;
    };
    // Each separator's action is named through the pointer addSeparator returns.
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
    // A split button: its main part compiles and runs, and its arrow opens PopTarqo for the three
    // separate commands. Its click goes through platform::guarded but not connectCommand, so while
    // a tool runs it relies on CompilarYEjecutar returning early.
    ToolButton15 = new QToolButton(Barra_Botones);
    ToolButton15->setObjectName(QStringLiteral("ToolButton15"));
    ToolButton15->setIcon(Imagen(64));
    ToolButton15->setToolTip(QStringLiteral("Compilar y ejecutar"));
    ToolButton15->setAutoRaise(true);
    ToolButton15->setMenu(PopTarqo);
    ToolButton15->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ToolButton15, &QToolButton::clicked, this,
            platform::guarded([this] { ComplarEjecutarClick(); }));
    // The widget joins the bar through an action, which is named like the other buttons.
    Barra_Botones->addWidget(ToolButton15)->setObjectName(QStringLiteral("ToolButton15Action"));
    separator(QStringLiteral("ToolButton17"));
    button(QStringLiteral("ToolButton19"), QStringLiteral("Utilidad map"), 73, &TFMain::Utilidadmap1Click);
    button(QStringLiteral("ToolButton20"), QStringLiteral("Utilidad fpg"), 75, &TFMain::UtilidadFPG1Click);
    separator(QStringLiteral("ToolButton21"));
    button(QStringLiteral("ToolButton16"), QStringLiteral("Salir"), 72, &TFMain::SalirClick);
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

