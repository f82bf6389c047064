#include "graphics/ui/utilidad_fpg.h"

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
#include <QTreeWidget>

TFUtil_Fpg* FUtil_Fpg = nullptr;

namespace {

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

TFUtil_Fpg::TFUtil_Fpg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FUtil_Fpg"));
    QWidget* client = setUpUtilityFrame(this, Menu, QStringLiteral("Menu"), QSize(661, 421));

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
    for (QAction* a : {Aadirmap1, Borrarmap1, Extraerpaleta1, Extraermaps1})
        a->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Explore fpg "))->setObjectName(QStringLiteral("Abrirfpg1"));

    Ficheros = new FolderTree({QStringLiteral("*.fpg")}, client);
    Ficheros->setObjectName(QStringLiteral("Ficheros"));
    Ficheros->setGeometry(scaled(QRect(0, 0, 230, 422)));
    connect(Ficheros, &QTreeView::doubleClicked, this, platform::guarded([this] { FicherosDblClick(); }));

    Panel_Archivo = panel(client, QStringLiteral("Panel_Archivo"), QStringLiteral(" File   "), QRect(232, 0, 429, 17));
    Panel_Comp = panel(client, QStringLiteral("Panel_Comp"), QStringLiteral(" Compressed size  "), QRect(232, 17, 213, 16));
    Panel_Modo = panel(client, QStringLiteral("Panel_Modo"), QStringLiteral(" Modo"), QRect(445, 17, 216, 16));
    Panel_Desc = panel(client, QStringLiteral("Panel_Desc"), QStringLiteral(" Uncompressed size   "), QRect(232, 33, 213, 16));
    Panel_Total = panel(client, QStringLiteral("Panel_Total"), QStringLiteral(" Total Maps  "), QRect(445, 33, 216, 16));

    Info = new QTreeWidget(client);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(scaled(QRect(232, 50, 429, 372)));
    Info->setRootIsDecorated(false);
    Info->setItemsExpandable(false);
    Info->setUniformRowHeights(true);
    Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Info->setSelectionBehavior(QAbstractItemView::SelectRows);
    Info->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Info->setSortingEnabled(false);
    Info->setHeaderLabels({QStringLiteral("Name  "), QStringLiteral("file name"), QStringLiteral("id"),
                           QStringLiteral("wide "), QStringLiteral("stop")});
    const int widths[] = {150, 107, 56, 56, 56};
    for (int c = 0; c < 5; ++c)
        Info->header()->resizeSection(c, scaleX(widths[c]));

    finishUtilityFrame(this, client, Menu, QStringLiteral("Utility for FPG files        "));
}

QString TFUtil_Fpg::archivoListado() const
{
    return Panel_Archivo->text().mid(1);
}

void TFUtil_Fpg::FicherosDblClick()
{
    if (!Aadirmap1->isEnabled())
        for (QAction* a : {Aadirmap1, Borrarmap1, Extraerpaleta1, Extraermaps1})
            a->setEnabled(true);
    const QString path = Ficheros->Path();
    const QFileInfo fi(path);
    if (path.isEmpty() || fi.isDir() || fi.suffix().toLower() != QLatin1String("fpg"))
        return;
    try {
        Abrir_Fpg(path);
    } catch (const platform::Error&) {
        platform::messageBox(QStringLiteral("archivo corrupto"), platform::PromptIcon::None);
        platform::messageBox(kNoFpg, platform::PromptIcon::Error);
    }
    Estado.Archivo_Actual = path;
}

void TFUtil_Fpg::Abrir_Fpg(const QString& path)
{
    Info->clear();
    Indice.clear();
    Listado_Valido = false;
    const FpgListing l = listFpg(path);
    Estado.Tamano_Archivo = l.Tamano_Archivo;
    Estado.Tamano_Descomprimido = l.Tamano_Descomprimido;
    if (!l.valid) {
        platform::messageBox(kNoFpg, platform::PromptIcon::Error);
        return;
    }
    Extraerpaleta1->setEnabled(l.Es_8_Bits);
    Estado.Es_8_Bits = l.Es_8_Bits;
    Indice = l.Indice;
    for (std::size_t i = 0; i < l.Indice.size(); ++i) {
        if (l.Indice[i].Cabecera.Codigo == 0)
            break;
        Cabecera_Fpg = l.Cabeceras[i];
        Listar_Map();
    }
    const FpgPanelTexts t = panelTexts(path, l);
    Panel_Modo->setText(t.modo);
    Panel_Comp->setText(t.comp);
    Panel_Desc->setText(t.desc);
    Panel_Archivo->setText(t.archivo);
    Panel_Total->setText(t.total);
    Listado_Valido = true;
}

void TFUtil_Fpg::Listar_Map()
{
    auto* row = new QTreeWidgetItem(Info, listRow(Cabecera_Fpg));
    Q_UNUSED(row);
}

void TFUtil_Fpg::Cerrarventana1Click()
{
    close();
}

void TFUtil_Fpg::Cerrar1Click()
{
    close();
}
