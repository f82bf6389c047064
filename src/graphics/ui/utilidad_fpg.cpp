/*
 * Builds the FPG utility window and lists a double-clicked FPG. buildControls makes, in order, the
 * menu bar with its .FPG menu, the folder tree, five caption panels and the map list, then
 * finishes the frame. A double click on an .fpg path runs Abrir_Fpg, which first clears the list,
 * the index and Listado_Valido, then fills Estado, Indice, the model's headers and the panels from
 * listFpg before setting Listado_Valido again. actualizarMenu runs after each change so the map
 * commands follow that flag.
 */
#include "graphics/ui/utilidad_fpg.h"

#include "graphics/core/fpg_list_model.h"
#include "graphics/core/fpg_listing.h"
#include "graphics/ui/folder_tree.h"
#include "platform/ui/window_frame.h"
#include "platform/core/error.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

// The single utility instance, null until assigned.
TFUtil_Fpg* FUtil_Fpg = nullptr;

namespace {

// The client area below the menu bar, in design pixels.
const QSize kClient(661, 421);
const QString kCaption = QStringLiteral("Utility for FPG files        ");

// Shown both for a file failing the FPG test and, with the system's reason, for a file that cannot
// be opened.
const QString kNoFpg = QStringLiteral("El archivo seleccionado no es un archivo fpg valido");

// A panel: its caption left-aligned in bold on a lowered bevel.
QLabel* panel(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* p = placeControl<QLabel>(parent, name, caption, scaled(place));
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    return p;
}

} // namespace

// Only the name and the scaled size are set here; the controls come from buildControls.
TFUtil_Fpg::TFUtil_Fpg(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FUtil_Fpg"));
    const QSize client = scaled(kClient);
    setUpToolWindow(this, kCaption, client.width(), client.height());
}

void TFUtil_Fpg::buildControls()
{
    // buildMenu adds to Menu, so the frame is set up first; the later steps place their widgets on
    // the returned client.
    QWidget* client = setUpUtilityFrame(this, Menu, QStringLiteral("Menu"), kClient);
    buildMenu();
    buildTree(client);
    buildPanels(client);
    buildList(client);
    finishUtilityFrame(this, client, Menu, kCaption);
}

void TFUtil_Fpg::buildMenu()
{
    Nuevofpg1 = Menu->addMenu(QStringLiteral(".FPG"));
    Nuevofpg1->setObjectName(QStringLiteral("Nuevofpg1"));
    // The map commands act only on a listed file.
    auto item = [this](const QString& name, const QString& caption, void (TFUtil_Fpg::*handler)(), bool onListing) {
        QAction* a = Nuevofpg1->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, platform::guarded([this, handler, onListing] {
                    if (!onListing || Listado_Valido)
                        (this->*handler)();
                }));
        return a;
    };
    auto separator = [this](const QString& name) {
        QAction* s = Nuevofpg1->addSeparator();
        s->setObjectName(name);
        return s;
    };
    Nuevofpg2 = item(QStringLiteral("Nuevofpg2"), QStringLiteral("New fpg  "), &TFUtil_Fpg::Nuevofpg2Click, false);
    N2 = separator(QStringLiteral("N2"));
    Aadirmap1 = item(QStringLiteral("Aadirmap1"), QStringLiteral("Add map   "), &TFUtil_Fpg::Aadirmap1Click, true);
    Borrarmap1 = item(QStringLiteral("Borrarmap1"), QStringLiteral("Delete selected Map    "), &TFUtil_Fpg::Borrarmap1Click, true);
    Extraerpaleta1 = item(QStringLiteral("Extraerpaleta1"), QStringLiteral("Extr. Palette."), &TFUtil_Fpg::Extraerpaleta1Click, true);
    Extraermaps1 = item(QStringLiteral("Extraermaps1"), QStringLiteral("Extract selected map(s)       "), &TFUtil_Fpg::Extraermaps1Click, true);
    N1 = separator(QStringLiteral("N1"));
    Cerrarventana1 = item(QStringLiteral("Cerrarventana1"), QStringLiteral("Close Window  "), &TFUtil_Fpg::Cerrarventana1Click, false);
    // Disabled until a listing succeeds; actualizarMenu enables them from then on.
    for (QAction* a : {Aadirmap1, Borrarmap1, Extraerpaleta1, Extraermaps1})
        a->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Explore fpg "))->setObjectName(QStringLiteral("Abrirfpg1"));
}

void TFUtil_Fpg::buildTree(QWidget* client)
{
    // Only .fpg files are offered in the tree.
    Ficheros = new FolderTree({QStringLiteral("*.fpg")}, client);
    Ficheros->setObjectName(QStringLiteral("Ficheros"));
    // The tree and the list reach one pixel below the client area in the design: cut there.
    Ficheros->setGeometry(scaled(QRect(0, 0, 230, 422)) & client->rect());
    connect(Ficheros, &QTreeView::doubleClicked, this, platform::guarded([this] { FicherosDblClick(); }));
}

void TFUtil_Fpg::buildPanels(QWidget* client)
{
    Panel_Archivo = panel(client, QStringLiteral("Panel_Archivo"), QStringLiteral(" File   "), QRect(232, 0, 429, 17));
    Panel_Comp = panel(client, QStringLiteral("Panel_Comp"), QStringLiteral(" Compressed size  "), QRect(232, 17, 213, 16));
    Panel_Modo = panel(client, QStringLiteral("Panel_Modo"), QStringLiteral(" Modo"), QRect(445, 17, 216, 16));
    Panel_Desc = panel(client, QStringLiteral("Panel_Desc"), QStringLiteral(" Uncompressed size   "), QRect(232, 33, 213, 16));
    Panel_Total = panel(client, QStringLiteral("Panel_Total"), QStringLiteral(" Total Maps  "), QRect(445, 33, 216, 16));
}

void TFUtil_Fpg::buildList(QWidget* client)
{
    Info = new QTreeView(client);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(scaled(QRect(232, 50, 429, 372)) & client->rect());
    Filas = new FpgListModel(this);
    Filas->setObjectName(QStringLiteral("Filas"));
    Info->setModel(Filas);
    Info->setRootIsDecorated(false);
    Info->setItemsExpandable(false);
    Info->setUniformRowHeights(true);
    // Read-only, with whole rows and extended selection, so Delete and Extract can act on several
    // maps at once.
    Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Info->setSelectionBehavior(QAbstractItemView::SelectRows);
    Info->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Info->setSortingEnabled(false);
    Info->header()->setStretchLastSection(false);
    sizeListColumns();
}

// For example, at scale 1 with a 429-wide list, a 1-pixel frame, a 16-pixel scroll bar and a
// 60-pixel number width: numbers is 60, room is 429 - 2 - 16 - 180 = 231, names is min(257, 231) =
// 231, and name is 231 * 150 / 257 = 134, giving columns of 134, 97, 60, 60 and 60.
void TFUtil_Fpg::sizeListColumns()
{
    // The design widths scaled; code, width and height also hold their widest value, 4294967295,
    // beside the margins the style leaves around a cell's text.
    const int widths[] = {150, 107, 56, 56, 56};
    QStyleOptionViewItem widest;
    widest.initFrom(Info);
    widest.features = QStyleOptionViewItem::HasDisplay;
    widest.text = QStringLiteral("4294967295");
    widest.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const int number = Info->style()->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), Info).width();
    // A number column is never narrower than the design's 56 pixels scaled.
    const int numbers = std::max(scaleX(widths[2]), number);
    // The name columns share what is left of the list's width (beside a vertical scroll bar) in the
    // design's proportion, so that all five columns show at once.
    const int room = Info->width() - 2 * Info->frameWidth()
                     - Info->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Info) - 3 * numbers;
    const int names = std::min(scaleX(widths[0]) + scaleX(widths[1]), room);
    // Integer division; the second name column takes the remainder, so both together are exactly
    // names.
    const int name = names * widths[0] / (widths[0] + widths[1]);
    const int sizes[] = {name, names - name, numbers, numbers, numbers};
    for (int c = 0; c < 5; ++c)
        Info->header()->resizeSection(c, sizes[c]);
}

// Abrir_Fpg leaves the panels alone when a file fails the FPG test, so the previous valid path
// stays here while Listado_Valido is false.
QString TFUtil_Fpg::archivoListado() const
{
    return Panel_Archivo->text().mid(1);
}

// selectedRows lists rows in the order they were selected; sorting gives ascending row numbers,
// which index Indice directly.
std::vector<int> TFUtil_Fpg::filasSeleccionadas() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : Info->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFUtil_Fpg::actualizarMenu()
{
    // Extr. Palette. also needs an 8-bit listing.
    for (QAction* a : {Aadirmap1, Borrarmap1, Extraermaps1})
        a->setEnabled(Listado_Valido);
    Extraerpaleta1->setEnabled(Listado_Valido && Estado.Es_8_Bits);
}

// Archivo_Actual is set even when Abrir_Fpg threw or found no FPG, while Panel_Archivo keeps the
// last valid path; Listado_Valido, false then, is what keeps the map commands off.
void TFUtil_Fpg::FicherosDblClick()
{
    const QString path = Ficheros->Path();
    const QFileInfo fi(path);
    if (path.isEmpty() || fi.isDir() || fi.suffix().toLower() != QLatin1String("fpg"))
        return;
    try {
        Abrir_Fpg(path);
    } catch (const platform::Error& e) {
        // The unpacked copy a file that cannot be opened falls back on fails; the refusal names why.
        platform::messageBox(QStringLiteral("archivo corrupto"), platform::PromptIcon::None);
        platform::messageBox(platform::withSystemReason(kNoFpg, e.systemError()), platform::PromptIcon::Error);
    }
    Estado.Archivo_Actual = path;
    actualizarMenu();
}

// Everything is cleared and the commands disabled before listFpg runs, so if it throws the list is
// empty and no command can act on a stale index.
void TFUtil_Fpg::Abrir_Fpg(const QString& path)
{
    Filas->clear();
    Indice.clear();
    Listado_Valido = false;
    actualizarMenu();
    FpgListing l = listFpg(path);
    // The sizes are stored even for a file that fails the test.
    Estado.Tamano_Archivo = l.Tamano_Archivo;
    Estado.Tamano_Descomprimido = l.Tamano_Descomprimido;
    if (!l.valid) {
        platform::messageBox(kNoFpg, platform::PromptIcon::Error);
        return;
    }
    // Set only for a valid listing; after a failed one the old value stays, masked by
    // Listado_Valido.
    Estado.Es_8_Bits = l.Es_8_Bits;
    const FpgPanelTexts t = panelTexts(path, l);
    // Read before Indice and the headers are moved out of l.
    const int rows = l.rowCount();
    Indice = std::move(l.Indice);
    // Drops the spare capacity of the moved vector, since Indice lives until the next listing.
    Indice.shrink_to_fit();
    Filas->setHeaders(std::move(l.Cabeceras), rows);
    Panel_Modo->setText(t.modo);
    Panel_Comp->setText(t.comp);
    Panel_Desc->setText(t.desc);
    Panel_Archivo->setText(t.archivo);
    Panel_Total->setText(t.total);
    // Set last, so the commands come on only after every panel is filled.
    Listado_Valido = true;
    actualizarMenu();
}

void TFUtil_Fpg::Cerrarventana1Click()
{
    close();
}

void TFUtil_Fpg::Cerrar1Click()
{
    close();
}
