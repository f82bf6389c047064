/*
 * Checks the main window TFMain through the MainWindowTest fixture: start() builds it with no
 * Config.ini, and startWith() builds it from given Config.ini bytes. Scripted dialogs and prompts
 * answer file choosers and message boxes in the order they are queued, and configBytes() reads
 * back what closing wrote. The cases cover the menu and toolbar layout, stored layout values, the
 * recent-file list kept in the Project menu from position 9, and opening, dropping, closing and
 * saving editors. The rest cover menu shortcuts against the editor and its Tab key.
 */
#include "support/main_window_fixture.h"

#include "platform/core/app_info.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

using testsupport::MainWindowTest;
using testsupport::readFile;

namespace {

// menu indexes the menu bar's seven menus; visible false marks an item that exists but is hidden.
struct MenuItem {
    int menu;
    const char* name;
    const char* caption;
    const char* shortcut;
    bool visible;
};

// Every item of the main menu, in order (separators by name with an empty caption).
const std::vector<MenuItem> kMenuItems = {
    {0, "Nuevo", "New  ", "Ctrl+N", true},
    {0, "N1", "", "", true},
    {0, "Abrir", "Open ", "Ctrl+A", true},
    {0, "Guardar", "Save   ", "Ctrl+G", true},
    {0, "Guardar_como", "Save as...    ", "", true},
    {0, "Guardar_todo", "Save All    ", "Ctrl+T", true},
    {0, "N5", "", "", true},
    {0, "Crearinstalacion1", "Create Setup.exe ", "Ctrl+I", true},
    {0, "N2", "", "", true},
    {0, "N11", "", "", true},
    {0, "Salir", "Exit ", "Alt+F4", true},
    {1, "Deshacer", "Undo    ", "Ctrl+Z", true},
    {1, "Rehacer", "Redo   ", "Ctrl+R", true},
    {1, "N10", "", "", true},
    {1, "Seleccionartodo1", "Select All      ", "Ctrl+S", true},
    {1, "Buscar", "Find  ", "Ctrl+B", true},
    {1, "Iralinea1", "Goto Line ", "Ctrl+L", true},
    {1, "N6", "", "", true},
    {1, "Copiar", "Copy selection  ", "Ctrl+C", true},
    {1, "Cortar", "Cut Selection   ", "Ctrl+X", true},
    {1, "Pegar", "Paste", "Ctrl+V", true},
    {2, "ComplarEjecutar", "Compile and execute", "F10", true},
    {2, "Compilar", "Compile ", "F11", true},
    {2, "Ejecutar", "Execute ", "F12", true},
    {2, "N9", "", "", true},
    {2, "Opciones", "Settings  ", "Ctrl+P", true},
    {3, "Cambiariconoaltqi1", "Change Icon to tqi  ", "", false},
    {3, "Utilidadmap1", "MAP Utility ", "", true},
    {3, "UtilidadFPG1", "FPG Utility ", "", true},
    {4, "Configuracion", "General Settings     ", "F2", true},
    {4, "N8", "", "", true},
    {4, "Mostrar_Ventana_Errores", "Show Error Window         ", "", true},
    {4, "Mostrar_Barra_Botones", "Mostrar barra de botones", "", false},
    {4, "Mostrar_Lista_Procesos", "Show Process List        ", "", true},
    {5, "N7", "", "", true},
    {5, "Mosaico1", "Mosaic ", "", true},
    {5, "Cascada1", "Cascade", "", true},
    {6, "WebKestrune1", "-> Web Kestrune", "", true},
    {6, "Descargartarqo", "-> Tarqo Project 1.0", "", true},
    {6, "N4", "", "", true},
    {6, "Acercade1", "About Kestrune    ", "", true},
};

// Menu bar titles by index, trailing spaces included, since they are compared exactly.
const char* const kMenuTitles[] = {"Project ", "Edit   ", "Tarqo", "Utilities ", "Settings  ", "Windows", "Help "};

// Builds a [config] section with the log window shown and the panel height set to value; extra is
// appended after that line, so later keys can follow it.
QByteArray iniWithLogKey(const QByteArray& value, const QByteArray& extra = {})
{
    return QByteArray("[config]\r\nventana_errores=1\r\ntama") + char(0xF1) + "o_panel_logs=" + value
        + "\r\n" + extra;
}

} // namespace

// Walks kMenuItems with a cursor per menu in next, so each item is compared with the action at its
// position; the last loop checks that no menu holds extra actions.
TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder)
{
    start();
    const QList<QAction*> menus = main->menuBar()->actions();
    ASSERT_EQ(menus.size(), 7);
    std::vector<int> next(7, 0);
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(menus[m]->text(), QString::fromUtf8(kMenuTitles[m]));
    for (const MenuItem& item : kMenuItems) {
        const QList<QAction*> actions = menus[item.menu]->menu()->actions();
        const int pos = next[item.menu]++;
        ASSERT_LT(pos, actions.size()) << item.name;
        QAction* a = actions[pos];
        EXPECT_EQ(a->objectName(), QString::fromUtf8(item.name));
        // An empty caption marks a separator; otherwise both captionOf and text() must give the
        // caption.
        if (*item.caption) {
            EXPECT_EQ(captionOf(a), QString::fromUtf8(item.caption)) << item.name;
            EXPECT_EQ(a->text(), QString::fromUtf8(item.caption)) << item.name;
        } else {
            EXPECT_TRUE(a->isSeparator()) << item.name;
        }
        // An empty shortcut string gives an empty QKeySequence, so separators and unbound items
        // must have no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(item.shortcut))) << item.name;
        EXPECT_EQ(a->isVisible(), item.visible) << item.name;
    }
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(menus[m]->menu()->actions().size(), next[m]) << kMenuTitles[m];
}

// Toolbar actions in order, where an empty hint marks a separator. ToolButton15Action's hint is
// read from ToolButton15 itself, whose menu must be PopTarqo.
TEST_F(MainWindowTest, ToolBarButtonsAndHints)
{
    start();
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"ToolButton1", "Nuevo proyecto"}, {"ToolButton2", "Abrir"}, {"ToolButton3", "Guardar"},
        {"ToolButton4", "Guardar todo"}, {"ToolButton18", ""}, {"ToolButton5", "Configuracion"},
        {"ToolButton6", ""}, {"ToolButton7", "Deshacer"}, {"ToolButton8", "Rehacer"},
        {"ToolButton10", ""}, {"ToolButton11", "Copiar"}, {"ToolButton12", "Cortar"},
        {"ToolButton13", "Pegar"}, {"ToolButton9", "Buscar"}, {"ToolButton14", ""},
        {"ToolButton15Action", "Compilar y ejecutar"}, {"ToolButton17", ""},
        {"ToolButton19", "Utilidad map"}, {"ToolButton20", "Utilidad fpg"}, {"ToolButton21", ""},
        {"ToolButton16", "Salir"}};
    const QList<QAction*> actions = main->Barra_Botones->actions();
    ASSERT_EQ(actions.size(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName(), QString::fromUtf8(expected[i].first));
        if (*expected[i].second) {
            const QString hint = actions[i]->objectName() == QLatin1String("ToolButton15Action")
                ? main->ToolButton15->toolTip()
                : actions[i]->toolTip();
            EXPECT_EQ(hint, QString::fromUtf8(expected[i].second));
        } else {
            EXPECT_TRUE(actions[i]->isSeparator()) << expected[i].first;
        }
    }
    EXPECT_EQ(main->ToolButton15->menu(), main->PopTarqo);
}

// With no Config.ini the defaults apply: panel height 137, no recents, so Project holds 11
// actions. Starting alone writes no file.
TEST_F(MainWindowTest, FirstStartWithoutConfigUsesDefaults)
{
    start();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kestrune v0.5 beta"));
    EXPECT_EQ(Ruta_Config, configPath());
    EXPECT_TRUE(main->Mostrar_Ventana_Errores->isChecked());
    EXPECT_TRUE(main->Mostrar_Barra_Botones->isChecked());
    EXPECT_TRUE(main->Mostrar_Lista_Procesos->isChecked());
    EXPECT_EQ(main->logPanelHeight(), 137);
    EXPECT_EQ(main->Num_Recientes, 0);
    EXPECT_EQ(main->Pryecto->actions().size(), 11);
    EXPECT_EQ(main->Label1->text(), QStringLiteral("Process.:"));
    EXPECT_EQ(main->Paginas->tabText(0), QStringLiteral("TQC"));
    EXPECT_EQ(main->Paginas->tabText(1), QStringLiteral("TQI"));
    EXPECT_EQ(main->Paginas->currentIndex(), 0);
    EXPECT_FALSE(QFile::exists(configPath()));
}

// "0x80" is read as hex 128, "abc" falls back to 137, and a repeated key keeps its first value.
// ventana_errores=2 still counts as shown, and section and key names match in any letter case.
TEST_F(MainWindowTest, StoredLayoutValues)
{
    struct Case {
        QByteArray ini;
        bool logShown;
        bool barShown;
        int height;
    };
    const std::vector<Case> cases = {
        {iniWithLogKey("0x80"), true, true, 128},
        {iniWithLogKey("abc"), true, true, 137},
        {iniWithLogKey("200", "ventana_errores=0\r\n"), true, true, 200},  // the first key wins
        {"[config]\r\nventana_errores=2\r\nbarra_botones=0\r\n", true, false, 137},
        {"[CONFIG]\r\nVentana_Errores=0\r\n", false, true, 137},
    };
    for (const Case& c : cases) {
        startWith(c.ini);
        EXPECT_EQ(main->Mostrar_Ventana_Errores->isChecked(), c.logShown) << c.ini.constData();
        EXPECT_EQ(main->Panel_Errores->isHidden(), !c.logShown);
        EXPECT_EQ(reinterpret_cast<QWidget*>(main->Splitter)->isHidden(), !c.logShown);
        EXPECT_EQ(main->Barra_Botones->isHidden(), !c.barShown);
        EXPECT_EQ(main->logPanelHeight(), c.height) << c.ini.constData();
        TearDown();
    }
}

// The panel, hidden at start, comes back at the stored 90 together with its splitter. The process
// list starts shown, so its toggle hides it.
TEST_F(MainWindowTest, ToggleShowsPanelAgainAtStoredHeight)
{
    startWith("[config]\r\nventana_errores=0\r\ntama\xF1o_panel_logs=90\r\n");
    main->show();
    EXPECT_TRUE(main->Panel_Errores->isHidden());
    main->Mostrar_Ventana_Errores->trigger();
    EXPECT_TRUE(main->Panel_Errores->isVisible());
    EXPECT_TRUE(reinterpret_cast<QWidget*>(main->Splitter)->isVisible());
    EXPECT_EQ(main->Panel_Errores->height(), 90);
    main->Mostrar_Lista_Procesos->trigger();
    EXPECT_TRUE(main->Panel_Procesos->isHidden());
}

// Five files opened leave four recents, newest first, so f1 drops out; Project grows from 11 to 15
// actions.
TEST_F(MainWindowTest, RecentListKeepsFourNewestFirst)
{
    start();
    QStringList paths;
    for (int i = 1; i <= 5; ++i)
        paths << source(QStringLiteral("f%1.prg").arg(i));
    for (const QString& p : paths)
        main->AbrirArchivo(p);
    EXPECT_EQ(main->Num_Recientes, 4);
    EXPECT_EQ(projectItems().mid(9, 4), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    EXPECT_EQ(main->Pryecto->actions().size(), 15);

    // Reopening an open file only brings it to the front.
    main->AbrirArchivo(paths[2]);
    EXPECT_EQ(main->editors().size(), 5);
    EXPECT_EQ(projectItems().mid(9, 4), (QStringList{paths[4], paths[3], paths[2], paths[1]}));

    // A listed file opened again in a new window moves to the top.
    for (THija* h : main->editors())
        if (h->caption() == paths[2])
            h->close();
    // paths[2] was already listed; opening it in a new window moves it to the top, shifts the
    // others down and keeps the count at 4.
    main->AbrirArchivo(paths[2]);
    EXPECT_EQ(projectItems().mid(9, 4), (QStringList{paths[2], paths[4], paths[3], paths[1]}));
    EXPECT_EQ(main->Num_Recientes, 4);

    // Closing writes the list, and restarting from those bytes restores it in the same order.
    ASSERT_TRUE(main->close());
    startWith(configBytes());
    EXPECT_EQ(main->Num_Recientes, 4);
    EXPECT_EQ(projectItems().mid(9, 4), (QStringList{paths[2], paths[4], paths[3], paths[1]}));
}

// Names differing only in letter case count as different files, so each gets its own window.
TEST_F(MainWindowTest, SameNameInOtherCaseOpensSecondWindow)
{
    start();
    const QString a = source(QStringLiteral("game.prg"));
    const QString b = source(QStringLiteral("GAME.prg"));
    main->AbrirArchivo(a);
    main->AbrirArchivo(b);
    EXPECT_EQ(main->editors().size(), 2);
}

// A stored r=6 restores six entries, more than the four that opening keeps; opening another file
// puts it first while the count stays at 6.
TEST_F(MainWindowTest, StoredCountOfSixRestoresSixAndNeverDrops)
{
    QByteArray ini = "[reciente]\r\n";
    for (int i = 1; i <= 6; ++i)
        ini += "reciente" + QByteArray::number(i) + "=/r/" + QByteArray::number(i) + ".prg\r\n";
    ini += "[aux]\r\nr=6\r\n";
    startWith(ini);
    EXPECT_EQ(main->Num_Recientes, 6);
    EXPECT_EQ(projectItems().mid(9, 6),
              (QStringList{"/r/1.prg", "/r/2.prg", "/r/3.prg", "/r/4.prg", "/r/5.prg", "/r/6.prg"}));
    const QString extra = source(QStringLiteral("new.prg"));
    main->AbrirArchivo(extra);
    EXPECT_EQ(main->Num_Recientes, 6);
    EXPECT_EQ(main->Pryecto->actions().size(), 18);
    EXPECT_EQ(projectItems()[9], extra);
}

// Triggering a recent entry whose file is gone shows an error naming it, and the entry stays in
// the list.
TEST_F(MainWindowTest, MissingRecentFileIsReportedAndKept)
{
    startWith("[reciente]\r\nreciente1=/nowhere/gone.prg\r\n[aux]\r\nr=1\r\n");
    prompts.answer(platform::ButtonOk);
    main->Pryecto->actions()[9]->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("El archivo /nowhere/gone.prg ya no existe"));
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Kestrune"));
    EXPECT_EQ(projectItems()[9], QStringLiteral("/nowhere/gone.prg"));
}

// In both drops the first file decides: GAME.PRG is rejected with a message and nothing opens,
// though a good file follows; with two good files only the first opens.
TEST_F(MainWindowTest, DroppedFiles)
{
    start();
    const QString good = source(QStringLiteral("a.prg"));
    const QString other = source(QStringLiteral("b.prg"));
    prompts.answer(platform::ButtonOk);
    main->SoltarArchivos({dir.file(QStringLiteral("GAME.PRG")), good});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("El archivo tiene que ser un proyecto .prg de tarqo"));
    EXPECT_TRUE(main->editors().isEmpty());
    main->SoltarArchivos({good, other});
    ASSERT_EQ(main->editors().size(), 1);
    EXPECT_EQ(main->editors()[0]->caption(), good);
}

// A missing chosen file shows an error, opens no editor and adds no recent; the Windows menu keeps
// only its three fixed items.
TEST_F(MainWindowTest, UnreadableFileOpensNoWindow)
{
    start();
    dialogs.choose(dir.file(QStringLiteral("missing.prg")));
    prompts.answer(platform::ButtonOk);
    main->Abrir->trigger();
    EXPECT_TRUE(main->editors().isEmpty());
    EXPECT_TRUE(windowItems().size() == 3);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(main->Num_Recientes, 0);
}

// ultimo_dir holds a whole file name and is offered as the dialog's file name. The chosen path is
// kept in DAbrirFileName and listed first in the Windows menu.
TEST_F(MainWindowTest, OpenDialogSettingsAndRememberedName)
{
    startWith("[reciente]\r\nultimo_dir=/some/where/last.prg\r\n");
    const QString path = source(QStringLiteral("x.prg"));
    dialogs.choose(path);
    main->Abrir->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    const auto& spec = dialogs.calls[0].spec;
    EXPECT_EQ(spec.title, QStringLiteral("Abrir proyecto"));
    EXPECT_EQ(spec.fileName, QStringLiteral("/some/where/last.prg"));
    EXPECT_EQ(spec.filters, (QStringList{"Prgs (*.prg)", "Text Files (*.txt)       ", "All Files (*.*)         "}));
    EXPECT_TRUE(spec.mustExist);
    EXPECT_EQ(main->DAbrirFileName, path);
    EXPECT_EQ(windowItems(), (QStringList{path, "-", "Mosaic ", "Cascade"}));
}

// answer 0 means no question is scripted or expected; dialog selects what the save dialog does;
// written means the file ends up holding the edit.
struct CloseCase {
    const char* name;
    bool named;
    bool modified;
    int answer;              // 0: no question expected
    int dialog;              // 0: no dialog, 1: choose a path, 2: cancel
    bool closes;
    bool written;
};

class CloseQuery : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

// The edit is inserted at the start, so a saved file reads "new old" with CR LF, both for the
// opened file and for the unnamed editor's text.
TEST_P(CloseQuery, Matrix)
{
    const CloseCase& c = GetParam();
    start();
    const QString path = source(QStringLiteral("c.prg"), "old\r\n");
    const QString target = dir.file(QStringLiteral("chosen.prg"));
    THija* h;
    if (c.named) {
        main->AbrirArchivo(path);
        h = main->activeEditor();
    } else {
        h = unnamedEditor(QStringLiteral("Nuevo 1"));
        h->setNewText(QStringLiteral("old"));
    }
    if (c.modified)
        h->Codigo->insert(QStringLiteral("new "));
    if (c.answer)
        prompts.answer(c.answer);
    if (c.dialog == 1)
        dialogs.choose(target);
    else if (c.dialog == 2)
        dialogs.cancel();
    QPointer<THija> guard(h);
    h->close();
    // close() only schedules deletion; delivering DeferredDelete lets the QPointer show whether
    // the window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guard.isNull(), c.closes);
    if (c.answer) {
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  c.named ? QStringLiteral("Guardar cambios en c.prg?") : QStringLiteral("Guardar cambios en Nuevo 1?"));
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Question);
        EXPECT_EQ(prompts.shown[0].buttons, platform::ButtonYes | platform::ButtonNo | platform::ButtonCancel);
    } else {
        EXPECT_TRUE(prompts.shown.empty());
    }
    // Named cases read the opened file; unnamed ones read the dialog's target, which exists only
    // if it was saved.
    const QByteArray written = c.named ? readFile(path) : readFile(target);
    if (c.written)
        EXPECT_EQ(written, QByteArray("new old\r\n"));
    else
        EXPECT_NE(written, QByteArray("new old\r\n"));
    // The Windows menu has three fixed items plus one for each open editor.
    EXPECT_EQ(windowItems().size(), c.closes ? 3 : 4);
}

// Cancel at the question, or at the save dialog after Yes, keeps the window open; No closes
// without writing.
INSTANTIATE_TEST_SUITE_P(
    Windows, CloseQuery,
    ::testing::Values(
        CloseCase{"unchanged", true, false, 0, 0, true, false},
        CloseCase{"named_yes", true, true, platform::ButtonYes, 0, true, true},
        CloseCase{"named_no", true, true, platform::ButtonNo, 0, true, false},
        CloseCase{"named_cancel", true, true, platform::ButtonCancel, 0, false, false},
        CloseCase{"unnamed_yes_saved", false, true, platform::ButtonYes, 1, true, true},
        CloseCase{"unnamed_yes_dialog_cancelled_stays", false, true, platform::ButtonYes, 2, false, false},
        CloseCase{"unnamed_no", false, true, platform::ButtonNo, 0, true, false},
        CloseCase{"unnamed_cancel", false, true, platform::ButtonCancel, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancel at an editor's question makes the main window's close fail: no config is written and the
// editor stays. Exit asks again, and No closes the window and writes the config.
TEST_F(MainWindowTest, CancelInCloseQueryKeepsProgramOpenAndWritesNothing)
{
    start();
    main->AbrirArchivo(source(QStringLiteral("a.prg")));
    main->activeEditor()->Codigo->insert(QStringLiteral("x"));
    prompts.answer(platform::ButtonCancel);
    EXPECT_FALSE(main->close());
    EXPECT_FALSE(QFile::exists(configPath()));
    EXPECT_EQ(main->editors().size(), 1);

    // Exit takes the same road: the question, then the write-back.
    prompts.answer(platform::ButtonNo);
    main->show();
    main->Salir->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(QFile::exists(configPath()));
}

// Closing writes [config], [reciente] and [aux] in this order, with the default panel height 137.
TEST_F(MainWindowTest, CloseWritesSectionsInOrder)
{
    start();
    ASSERT_TRUE(main->close());
    const QByteArray ini = configBytes();
    const qsizetype c = ini.indexOf("[config]");
    const qsizetype r = ini.indexOf("[reciente]");
    const qsizetype a = ini.indexOf("[aux]");
    EXPECT_GE(c, 0);
    EXPECT_GT(r, c);
    EXPECT_GT(a, r);
    EXPECT_TRUE(ini.contains(QByteArray("tama\xF1o_panel_logs=137")));
}

// A read-only config makes close fail with an error naming the path and the system's reason, and
// the file keeps its old bytes. Write permission is restored at the end.
TEST_F(MainWindowTest, ReadOnlyConfigShowsErrorAndStaysOpen)
{
    startWith("[config]\r\nventana_errores=1\r\n");
    QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    main->show();
    prompts.answer(platform::ButtonOk);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Unable to write to ") + configPath() + QStringLiteral(": Permission denied"));
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Kestrune"));
    EXPECT_EQ(configBytes(), QByteArray("[config]\r\nventana_errores=1\r\n"));
    QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Saving an unnamed editor into a folder that does not exist shows an error; its caption, modified
// flag and Windows entry stay as they were.
TEST_F(MainWindowTest, FailedSaveKeepsFileMarkAndCaption)
{
    start();
    THija* h = unnamedEditor(QStringLiteral("Nuevo 1"));
    h->Codigo->insert(QStringLiteral("text"));
    dialogs.choose(dir.file(QStringLiteral("no/such/folder/x.prg")));
    prompts.answer(platform::ButtonOk);
    main->Guardar->trigger();
    EXPECT_EQ(h->caption(), QStringLiteral("Nuevo 1"));
    EXPECT_TRUE(h->isModified());
    EXPECT_EQ(windowItems()[0], QStringLiteral("Nuevo 1"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);

    // A named file whose write fails keeps its old bytes.
    const QString path = source(QStringLiteral("keep.prg"), "old\r\n");
    main->AbrirArchivo(path);
    THija* named = main->activeEditor();
    named->Codigo->insert(QStringLiteral("new"));
    QFile::setPermissions(path, QFile::ReadOwner);
    prompts.answer(platform::ButtonOk);
    main->Guardar->trigger();
    EXPECT_TRUE(named->isModified());
    EXPECT_EQ(readFile(path), QByteArray("old\r\n"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// DGuardarFileName is set to a stale name, yet Save as offers no file name. The chosen target
// becomes the caption and the Windows entry, and closing the editor removes that entry and empties
// Procesos.
TEST_F(MainWindowTest, SaveAsRenamesWindowEntry)
{
    start();
    main->AbrirArchivo(source(QStringLiteral("a.prg")));
    const QString target = dir.file(QStringLiteral("b.prg"));
    main->DGuardarFileName = QStringLiteral("stale.prg");
    dialogs.choose(target);
    main->Guardar_como->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(dialogs.calls[0].spec.fileName.isEmpty());
    EXPECT_EQ(dialogs.calls[0].spec.title, QStringLiteral("Guardar proyecto"));
    EXPECT_EQ(dialogs.calls[0].spec.defaultSuffix, QStringLiteral("prg"));
    EXPECT_TRUE(dialogs.calls[0].spec.confirmOverwrite);
    EXPECT_EQ(main->activeEditor()->caption(), target);
    EXPECT_EQ(windowItems()[0], target);
    EXPECT_EQ(readFile(target), QByteArray("program x;\r\nbegin\r\nend\r\n"));
    main->activeEditor()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowItems(), (QStringList{"-", "Mosaic ", "Cascade"}));
    EXPECT_EQ(main->Procesos->count(), 0);
}

// Save all shows one dialog per unnamed editor in order: the first is saved as first, and the
// second dialog offers that name and is cancelled, so Nuevo 2 stays unnamed.
TEST_F(MainWindowTest, SaveAllProposesLastChosenName)
{
    start();
    THija* a = unnamedEditor(QStringLiteral("Nuevo 1"));
    THija* b = unnamedEditor(QStringLiteral("Nuevo 2"));
    const QString first = dir.file(QStringLiteral("first.prg"));
    dialogs.choose(first);
    dialogs.cancel();
    main->Guardar_todo->trigger();
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].spec.fileName, first);
    EXPECT_EQ(a->caption(), first);
    EXPECT_EQ(b->caption(), QStringLiteral("Nuevo 2"));
    EXPECT_EQ(windowItems()[1], first);
}

// Each line is written with the file's own line end, and the file ends with one: "a\r\nb" plus
// "\r\nc" gains a final CR LF, while a lone "\n" stays a single byte.
TEST_F(MainWindowTest, SavedFileKeepsItsLineEnds)
{
    start();
    const QString lf = source(QStringLiteral("lf.prg"), "a\nb\n");
    main->AbrirArchivo(lf);
    main->activeEditor()->Codigo->insert(QStringLiteral("x"));
    main->Guardar->trigger();
    EXPECT_EQ(readFile(lf), QByteArray("xa\nb\n"));
    EXPECT_FALSE(main->activeEditor()->isModified());
    const QString crlf = source(QStringLiteral("crlf.prg"), "a\r\nb");
    main->AbrirArchivo(crlf);
    main->activeEditor()->Codigo->append(QStringLiteral("\r\nc"));
    main->Guardar->trigger();
    EXPECT_EQ(readFile(crlf), QByteArray("a\r\nb\r\nc\r\n"));
    // A line end alone is one empty line, kept.
    const QString lone = source(QStringLiteral("lone.prg"), "\n");
    main->AbrirArchivo(lone);
    main->Guardar->trigger();
    EXPECT_EQ(readFile(lone), QByteArray("\n"));
}

// Menu shortcuts beat the editor's own key bindings. Ctrl+A opens the dialog (cancelled here) and
// selects nothing; Ctrl+T and Ctrl+G each write the file with the letters typed so far.
TEST_F(MainWindowTest, MenuShortcutsWinOverTheEditor)
{
    start();
    const QString path = source(QStringLiteral("k.prg"), "abc\r\n");
    main->AbrirArchivo(path);
    activate();
    THija* h = main->activeEditor();
    h->Codigo->setFocus();
    // Puts the caret after "abc", so the typed d and e are added at the line end.
    h->Codigo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3L);

    // Ctrl+A opens a file instead of selecting all.
    dialogs.cancel();
    QTest::keyClick(h->Codigo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_FALSE(h->Codigo->hasSelectedText());

    // Ctrl+T saves all instead of transposing lines.
    QTest::keyClicks(h->Codigo, QStringLiteral("d"));
    QTest::keyClick(h->Codigo, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(readFile(path), QByteArray("abcd\r\n"));

    // Ctrl+G saves.
    QTest::keyClicks(h->Codigo, QStringLiteral("e"));
    QTest::keyClick(h->Codigo, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(readFile(path), QByteArray("abcde\r\n"));
}

// Tile with nothing open does nothing. With two windows, each spans the viewport's width, and the
// second starts on the row just below the first.
TEST_F(MainWindowTest, TileStacksWindowsFullWidth)
{
    start();
    main->resize(800, 600);
    main->show();
    main->Mosaico1->trigger();  // nothing open: nothing happens
    main->AbrirArchivo(source(QStringLiteral("a.prg")));
    main->AbrirArchivo(source(QStringLiteral("b.prg")));
    main->Mosaico1->trigger();
    const auto windows = main->Mdi->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    const int width = main->Mdi->viewport()->width();
    EXPECT_EQ(windows[0]->geometry().width(), width);
    EXPECT_EQ(windows[1]->geometry().width(), width);
    EXPECT_EQ(windows[0]->geometry().top(), 0);
    EXPECT_EQ(windows[1]->geometry().top(), windows[0]->geometry().bottom() + 1);
}

// Both links go to the shell in trigger order, as TFMain's URL constants.
TEST_F(MainWindowTest, WebLinksGoToTheShell)
{
    start();
    testsupport::ScriptedShell shell;
    shell.result = false;  // a failure is not reported
    main->WebKestrune1->trigger();
    main->Descargartarqo->trigger();
    EXPECT_EQ(shell.opened, (QStringList{TFMain::kWebKestrune, TFMain::kWebTarqo}));
}

// Ctrl+S selects all here, as the menu's Select All shortcut; the expected selection stops before
// the final CR LF.
TEST_F(MainWindowTest, CtrlSSelectsAllInTheEditor)
{
    start();
    main->AbrirArchivo(source(QStringLiteral("s.prg"), "abc\r\ndef\r\n"));
    activate();
    THija* h = main->activeEditor();
    h->Codigo->setFocus();
    QTest::keyClick(h->Codigo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(h->Codigo->selectedText(), QStringLiteral("abc\r\ndef"));
}

// Numbering goes on after Nuevo 1 is closed, so the next is Nuevo 2. The new text comes from the
// template and is not marked modified. Once every CR LF is removed no bare LF may remain, so all
// its line ends are CR LF.
TEST_F(MainWindowTest, NewFilesAreNumberedAndUseTheTemplate)
{
    start();
    main->Nuevo->trigger();
    ASSERT_NE(main->activeEditor(), nullptr);
    EXPECT_EQ(main->activeEditor()->caption(), QStringLiteral("Nuevo 1"));
    EXPECT_FALSE(main->activeEditor()->Codigo->text().isEmpty());
    EXPECT_FALSE(main->activeEditor()->isModified());
    main->activeEditor()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->Nuevo->trigger();
    EXPECT_EQ(main->activeEditor()->caption(), QStringLiteral("Nuevo 2"));
    EXPECT_EQ(windowItems(), (QStringList{"Nuevo 2", "-", "Mosaic ", "Cascade"}));
    // A new file is written with CR LF line ends.
    const QString target = dir.file(QStringLiteral("nuevo.prg"));
    dialogs.choose(target);
    main->Guardar->trigger();
    QByteArray saved = readFile(target);
    EXPECT_TRUE(saved.contains("\r\n"));
    EXPECT_FALSE(saved.replace("\r\n", "").contains('\n'));
}

// Word starts on "begin  x = 1;" are columns 0, 7, 9 and 11. From column 0 the blank line is
// skipped and 7 is reached; from 7 the next start is 9. From 11 no later start exists, so the tab
// stop 16 is taken; "abc" has no line above and goes to 8.
TEST_F(MainWindowTest, TabMovesToTheNextWordStartOfTheLineAbove)
{
    start();
    main->AbrirArchivo(source(QStringLiteral("t.prg")));
    THija* h = main->activeEditor();
    struct Case {
        const char* text;
        int line;
        int column;
        int expected;
    };
    // Blank lines are skipped; past the last word start the next tab stop of 8 is taken.
    const Case cases[] = {
        {"begin  x = 1;\r\n\r\n", 2, 0, 7},
        {"begin  x = 1;\r\n\r\n       ", 2, 7, 9},
        {"begin  x = 1;\r\n           ", 1, 11, 16},
        {"abc", 0, 0, 8},
    };
    for (const Case& c : cases) {
        h->Codigo->setText(QString::fromLatin1(c.text));
        h->Codigo->setCursorPosition(c.line, c.column);
        QTest::keyClick(h->Codigo, Qt::Key_Tab);
        int line, index;
        h->Codigo->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(index, c.expected) << c.text;
    }
}
