/*
 * Runs the map and palette viewer window: a scroll area holds the picture, and a panel carrying
 * the save-palette button lies over it. Each showing the program itself starts runs FormShow,
 * which reads the global Modo_Paleta. In palette mode it shows the panel at a set size. In map
 * mode it copies the MAP utility's state, header and preview picture, then sizes the window to the
 * picture plus a margin. Scrolling is turned on only when the screen cut that size. setOuterSize
 * and resizeEvent keep the scroll area and the panel covering the whole client area.
 */
#include "graphics/ui/ver_map.h"

#include "graphics/core/map_file.h"
#include "graphics/core/picture_fit.h"
#include "graphics/ui/picture_view.h"
#include "graphics/ui/utilidad_map.h"
#include "platform/ui/window_frame.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QShowEvent>

bool Modo_Paleta = false;
TFVer_Map* FVer_Map = nullptr;

TFVer_Map::TFVer_Map(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVer_Map"));
    setWindowTitle(QStringLiteral("Map"));
    setSizeable(true);
    Scroller = new QScrollArea(this);
    Scroller->setObjectName(QStringLiteral("Scroller"));
    Scroller->setFrameShape(QFrame::NoFrame);
    Img = new PictureView();
    Img->setObjectName(QStringLiteral("Img"));
    Img->setScaledContents(true);
    Scroller->setWidget(Img);
    // The viewer starts in fitting mode, so the picture stretches with the window until FormShow
    // finds the screen too small.
    scrollPicture(false);
    Panel_Colores = new QWidget(this);
    Panel_Colores->setObjectName(QStringLiteral("Panel_Colores"));
    Guardar_Pal = new QPushButton(QStringLiteral("Save Palette (.pal)  "), Panel_Colores);
    Guardar_Pal->setObjectName(QStringLiteral("Guardar_Pal"));
    Guardar_Pal->setFlat(true);
    Guardar_Pal->setGeometry(1, 370, 367, 24);
    // Guardar_PalClick throws platform::Error when the file cannot be written, so the click is
    // routed through platform::guarded.
    connect(Guardar_Pal, &QPushButton::clicked, this, platform::guarded([this] { Guardar_PalClick(); }));
    setOuterSize(QSize(378, 423));
}

void TFVer_Map::setSizeable(bool sizeable)
{
    sizeable_ = sizeable;
    // The flags are the same in both modes. Only the size limits and sizeable_ differ, and
    // setOuterSize reads sizeable_ to choose between resize and setFixedSize.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Lifting the limits undoes a fixed size that an earlier palette-mode setOuterSize pinned.
    if (sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

bool TFVer_Map::setOuterSize(QSize wanted)
{
    // The window's own screen is used, else the primary one; with no screen at all the available
    // area equals the wanted size, so nothing is cut.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), wanted);
    // viewerFrame gets the platform's scroll-bar width along with the wanted size and the
    // available area; the size of its result becomes outer_.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Scroller->verticalScrollBar());
    outer_ = viewerFrame(wanted, available, bar).size();
    // The frame's share is known once the window is on the screen; before that it counts as none.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    // The client size is the outer size less the frame, kept from going negative.
    const QSize client = (outer_ - frame).expandedTo(QSize(0, 0));
    if (sizeable_) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    } else {
        // A fixed size pins both the minimum and the maximum, so the user cannot resize a
        // palette-mode window.
        setFixedSize(client);
    }
    // Both children cover the whole client area; the panel, created later, lies above the scroll
    // area.
    Scroller->setGeometry(QRect(QPoint(0, 0), client));
    Panel_Colores->setGeometry(QRect(QPoint(0, 0), client));
    // The check compares the wanted size, not outer_, with the available area: wanting 1030x790 on
    // an area of 1024x768 gives false, and FormShow then turns scrolling on.
    return wanted.width() <= available.width() && wanted.height() <= available.height();
}

void TFVer_Map::scrollPicture(bool scroll)
{
    // Fitting, the picture follows the window (resizing is the zoom); scrolling, it keeps its size.
    Scroller->setWidgetResizable(!scroll);
    // While fitting, the bars are always off, so the stretched picture never shows them.
    const Qt::ScrollBarPolicy bars = scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    Scroller->setHorizontalScrollBarPolicy(bars);
    Scroller->setVerticalScrollBarPolicy(bars);
}

void TFVer_Map::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // This keeps both children filling the client area after the user resizes the window.
    Scroller->setGeometry(rect());
    Panel_Colores->setGeometry(rect());
}

void TFVer_Map::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore after minimising;
    // only a show() by the program lays the window out again.
    if (event->spontaneous())
        return;
    platform::guardedCall([this] { FormShow(); });
    centreOnScreen(this);
}

void TFVer_Map::Mostrar_Colores(bool mostrar)
{
    Panel_Colores->setVisible(mostrar);
}

void TFVer_Map::FormShow()
{
    // Palette mode clears the picture and puts the swatch panel on top; Modo_Paleta is left as it
    // is on this path.
    if (Modo_Paleta) {
        Mostrar_Colores(true);
        Guardar_Pal->show();
        Img->clear();
        scrollPicture(false);
        setOuterSize(QSize(374, 416));
        return;
    }
    Mostrar_Colores(false);
    Guardar_Pal->hide();
    TFUtil_Map* util = FUtil_Map;
    // With no MAP utility, default state, header and picture are used, so the code still runs.
    const TEstado estado = util ? util->Estado : TEstado{};
    const TCabecera_Map cabecera = util ? util->Cabecera : TCabecera_Map{};
    const PreviewPicture picture = util ? util->Img_Map->picture() : PreviewPicture{};
    // A MAP (Tipo_Archivo 0) is sized from its header, other files from the preview picture. A
    // 320x200 MAP wants an outer size of 326x224.
    const QSize shown = estado.Tipo_Archivo == 0 ? QSize(cabecera.Ancho, cabecera.Alto) : picture.size;
    const QSize wanted = shown + QSize(6, 24);
    Img->setPicture(picture);
    // Where the screen cuts the window, the picture keeps the size the window would have given it.
    const bool scroll = !setOuterSize(wanted);
    scrollPicture(scroll);
    // When scrolling, the picture keeps the size it would have fitted, so the bars reach its
    // edges.
    if (scroll)
        Img->resize(shown);
    // Map mode sets the flag back to false after use.
    Modo_Paleta = false;
    const QString name = QFileInfo(estado.Archivo_Actual).fileName().toLower();
    // For a MAP the title gives the header's size and depth, such as "tile.map (320x200, 8 bits)";
    // for other files it gives Img's current size.
    if (estado.Tipo_Archivo == 0)
        setWindowTitle(name + QStringLiteral(" (%1x%2, %3)")
                                  .arg(cabecera.Ancho)
                                  .arg(cabecera.Alto)
                                  .arg(estado.Es_8_Bits ? QStringLiteral("8 bits") : QStringLiteral("16 bits")));
    else
        setWindowTitle(name + QStringLiteral(" (%1x%2)").arg(Img->width() + 2).arg(Img->height()));
}

void TFVer_Map::Guardar_PalClick()
{
    platform::FileDialogSpec spec;
    spec.filters = {QStringLiteral("Archivos de paleta (*.pal)")};
    spec.defaultSuffix = QStringLiteral("pal");
    spec.confirmOverwrite = true;
    const std::optional<QString> path = platform::dialogs().saveFile(this, spec);
    // A cancelled dialog returns nothing, and nothing is written.
    if (!path)
        return;
    writePalFile(*path, Paleta);
}
