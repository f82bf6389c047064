/*
 * Builds the MAP utility window and previews a double-clicked MAP, PNG or GIF inside a clipped
 * area with scroll bars. A MAP is decoded by readMapPreview into memory that PreviewRoom hands out
 * and then passes to the PictureView without copying; a PNG or GIF is decoded by QImageReader.
 * Each load resets the scroll bars, sets the menu commands for the file's kind and depth, and
 * records the file in Estado for the palette, conversion and viewer commands. Cargar_Paleta, also
 * used by the FPG creator and utility, fills the shared Paleta and 256 colour swatches, creating
 * them on first use.
 */
#include "graphics/ui/utilidad_map.h"

#include "graphics/core/map_file.h"
#include "graphics/core/picture_fit.h"
#include "graphics/ui/folder_tree.h"
#include "graphics/ui/picture_view.h"
#include "graphics/ui/ver_map.h"
#include "platform/core/app_info.h"
#include "tools/core/console_runner.h"
#include "tools/core/tool_set.h"
#include "tools/ui/tool_set_check.h"
#include "platform/ui/window_frame.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdlib>
#include <utility>

// The single utility instance, null until assigned.
TFUtil_Map* FUtil_Map = nullptr;

namespace {

// The client area below the menu bar, in design pixels.
const QSize kClient(805, 545);
const QString kCaption = QStringLiteral("Utility for map files        ");

// Room for the preview's rows in memory that the screen image then takes over: pages that the
// data never fills are not touched.
struct PreviewRoom {
    // Null again once take has handed the block to an image; the destructor frees only a block
    // that was never taken.
    void* data = nullptr;
    int width = 0;
    ~PreviewRoom() { std::free(data); }

    // The size is multiplied in size_t, so a large header cannot overflow int; a failed malloc
    // hands out a null pointer.
    PixelRows give(int w, int rows)
    {
        width = w;
        data = std::malloc(std::size_t(w) * std::size_t(rows) * sizeof(Rgb));
        return PixelRows{static_cast<Rgb*>(data), w};
    }
    // The first `rows` rows as the screen image, without copying them.
    QImage take(int rows)
    {
        // With no block or no decoded rows the image is null, and PictureView then paints the
        // whole picture in its fill colour.
        if (!data || rows == 0)
            return QImage();
        // Shrinks the block to the rows actually decoded, for example from 100 header rows to 40;
        // if realloc fails, the larger block stays valid and is used.
        void* kept = std::realloc(data, std::size_t(width) * std::size_t(rows) * sizeof(Rgb));
        if (kept)
            data = kept;
        // Cleared so the destructor does not free memory the image now owns.
        void* owned = std::exchange(data, nullptr);
        // The cleanup function frees the block when the last QImage sharing it is gone; each line
        // is width * sizeof(Rgb) bytes.
        return QImage(static_cast<uchar*>(owned), width, rows, qsizetype(width) * qsizetype(sizeof(Rgb)),
                      QImage::Format_RGB32, [](void* p) { std::free(p); }, owned);
    }
};

} // namespace

// Only the name and the scaled size are set here; the controls come from buildControls.
TFUtil_Map::TFUtil_Map(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FUtil_Map"));
    const QSize client = scaled(kClient);
    setUpToolWindow(this, kCaption, client.width(), client.height());
}

void TFUtil_Map::buildControls()
{
    // MainMenu1 is filled right below, so the frame is set up first.
    QWidget* client = setUpUtilityFrame(this, MainMenu1, QStringLiteral("MainMenu1"), kClient);

    MAP1 = MainMenu1->addMenu(QStringLiteral(".MAP"));
    MAP1->setObjectName(QStringLiteral("MAP1"));
    // Unlike the FPG utility, no handler is guarded by a listing flag; Activar_Menus alone decides
    // what can be chosen.
    auto item = [this](const QString& name, const QString& caption, void (TFUtil_Map::*handler)()) {
        QAction* a = MAP1->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, platform::guarded([this, handler] { (this->*handler)(); }));
        return a;
    };
    Extraer_paleta = item(QStringLiteral("Extraer_paleta"), QStringLiteral("Extr. Palette."), &TFUtil_Map::Extraer_paletaClick);
    Convertir_a_16Bits = item(QStringLiteral("Convertir_a_16Bits"), QStringLiteral("Convert to 16 bits "), &TFUtil_Map::Convertir_a_16BitsClick);
    Convertir_a_png = item(QStringLiteral("Convertir_a_png"), QStringLiteral("Convert to png "), &TFUtil_Map::Convertir_a_pngClick);
    Convertir_a_map = item(QStringLiteral("Convertir_a_map"), QStringLiteral("Convert to map "), &TFUtil_Map::Convertir_a_mapClick);
    Eliminar_transparencia = item(QStringLiteral("Eliminar_transparencia"), QStringLiteral("Remove transparency   "), &TFUtil_Map::Eliminar_transparenciaClick);
    MAP1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Salir1 = item(QStringLiteral("Salir1"), QStringLiteral("Close Window  "), &TFUtil_Map::Salir1Click);

    // Only these three extensions are offered; FicherosDblClick ignores anything else.
    Ficheros = new FolderTree({QStringLiteral("*.map"), QStringLiteral("*.png"), QStringLiteral("*.gif")}, client);
    Ficheros->setObjectName(QStringLiteral("Ficheros"));
    Ficheros->setGeometry(scaled(QRect(0, 0, 230, 545)));
    connect(Ficheros, &QTreeView::doubleClicked, this, platform::guarded([this] { FicherosDblClick(); }));

    Area = new QWidget(client);
    Area->setObjectName(QStringLiteral("Area"));
    // Built from corners, so the area ends one pixel before the scaled points where the vertical
    // bar (x 788) and the horizontal bar (y 528) begin, whatever the rounding of the scale.
    Area->setGeometry(QRect(QPoint(scaleX(230), 0), QPoint(scaleX(788) - 1, scaleY(528) - 1)));
    Img_Map = new PictureView(Area);
    Img_Map->setObjectName(QStringLiteral("Img_Map"));
    Img_Map->setCursor(Qt::PointingHandCursor);
    // At the area's left edge, where the scroll bars put it back at 0.
    Img_Map->setGeometry(0, 0, scaleX(553), scaleY(525));
    // Clicks on the picture reach eventFilter, which opens the viewer.
    Img_Map->installEventFilter(this);

    Scroll_Vert = new QScrollBar(Qt::Vertical, client);
    Scroll_Vert->setObjectName(QStringLiteral("Scroll_Vert"));
    Scroll_Vert->setGeometry(scaled(QRect(788, 1, 16, 526)));
    Scroll_Hori = new QScrollBar(Qt::Horizontal, client);
    Scroll_Hori->setObjectName(QStringLiteral("Scroll_Hori"));
    Scroll_Hori->setGeometry(scaled(QRect(232, 528, 555, 16)));
    for (QScrollBar* s : {Scroll_Vert, Scroll_Hori}) {
        s->setPageStep(100);
        s->setSingleStep(5);
        // Placeholder ranges; showScrollBarsFor sets the real maxima for each picture.
        s->setRange(0, 100);
        s->hide();
    }
    connect(Scroll_Vert, &QScrollBar::valueChanged, this, platform::guarded([this] { Scroll_VertChange(); }));
    connect(Scroll_Hori, &QScrollBar::valueChanged, this, platform::guarded([this] { Scroll_HoriChange(); }));

    finishUtilityFrame(this, client, MainMenu1, kCaption);
    // FormCreate: the five commands start disabled.
    Activar_Menus(false, false, false, false, false);
}

// A click counts only as a left-button release inside the picture, so pressing and then dragging
// off it does nothing; the release is consumed.
bool TFUtil_Map::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Img_Map && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && Img_Map->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        platform::guardedCall([this] { Img_MapClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Arguments follow the menu's order: palette, 16 bits, png, map, transparency.
void TFUtil_Map::Activar_Menus(bool paleta, bool a16, bool png, bool map, bool transparencia)
{
    Extraer_paleta->setEnabled(paleta);
    Convertir_a_16Bits->setEnabled(a16);
    Convertir_a_png->setEnabled(png);
    Convertir_a_map->setEnabled(map);
    Eliminar_transparencia->setEnabled(transparencia);
}

// Tipo_Archivo becomes 0, 1 or 2 for map, png or gif. A PNG or GIF enables only Convert to map; a
// file that cannot be opened or decoded throws platform::Error, and Estado is then left unchanged.
void TFUtil_Map::FicherosDblClick()
{
    const QString path = Ficheros->Path();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("map")) {
        Estado.Tipo_Archivo = 0;
        Cargar_Map(path);
    } else if (ext == QLatin1String("png") || ext == QLatin1String("gif")) {
        Estado.Tipo_Archivo = ext == QLatin1String("png") ? 1 : 2;
        Activar_Menus(false, false, false, true, false);
        QFile file;
        platform::openRegularFileOrThrow(file, path);
        // The picture kind follows the extension, as for a reader given the path.
        QImageReader reader(&file, ext.toLatin1());
        const QImage img = reader.read();
        if (img.isNull())
            throw platform::Error(QStringLiteral("%1: %2").arg(path, reader.errorString()));
        resetScrollBars();
        // A PNG or GIF image covers every row, so the default fill colour is never painted.
        Img_Map->setPicture(PreviewPicture{img, img.size()});
        showScrollBarsFor(img.size());
        // Shown at its own size; the scroll bars move it inside the area.
        Img_Map->resize(img.size());
        Img_Map->show();
    } else {
        return;
    }
    Estado.Archivo_Cargado = true;
    Estado.Archivo_Actual = path;
}

void TFUtil_Map::resetScrollBars()
{
    Scroll_Vert->setValue(0);
    Scroll_Vert->hide();
    Scroll_Hori->setValue(0);
    Scroll_Hori->hide();
    // A bar already at 0 reports no change: the picture goes back to the area's corner here.
    Img_Map->move(0, 0);
}

// Each bar shows only when scrollRanges leaves a positive range for its direction.
void TFUtil_Map::showScrollBarsFor(QSize picture)
{
    const ScrollRanges r = scrollRanges(picture, Area->size());
    Scroll_Vert->setMaximum(r.vertical);
    Scroll_Vert->setVisible(r.vertical > 0);
    Scroll_Hori->setMaximum(r.horizontal);
    Scroll_Hori->setVisible(r.horizontal > 0);
}

// The old picture is cleared before decoding, so a failed map never leaves the previous file on
// screen.
void TFUtil_Map::Cargar_Map(const QString& path)
{
    resetScrollBars();
    Img_Map->clear();

    PreviewRoom room;
    const MapPicture m = readMapPreview(path, [&room](int width, int rows) { return room.give(width, rows); });
    // The header can be present even for an invalid map, so the widget and scroll bars are sized
    // before the status check.
    if (m.Cabecera) {
        Cabecera = *m.Cabecera;
        showScrollBarsFor(QSize(Cabecera.Ancho, Cabecera.Alto));
        Img_Map->resize(Cabecera.Ancho, Cabecera.Alto);
    }
    // Hidden before the status test; only a valid map shows it again.
    Img_Map->hide();
    if (m.status != MapPicture::Valid) {
        platform::messageBox(QStringLiteral("map no valido"), platform::PromptIcon::None);
        return;
    }
    Estado.Es_8_Bits = m.Es8Bits;
    // A MAP never enables Convert to map; Extr. Palette. needs an 8-bit map.
    if (m.Es8Bits)
        Activar_Menus(true, true, true, false, true);
    else
        Activar_Menus(false, true, true, false, true);
    // Rows the data did not reach are painted in m.rest.
    Img_Map->setPicture(PreviewPicture{room.take(m.rows), QSize(Cabecera.Ancho, Cabecera.Alto), m.rest});
    Img_Map->show();
}

void TFUtil_Map::Scroll_VertChange()
{
    // The bar's value is the offset hidden above the area, so the picture moves up by that much.
    Img_Map->move(Img_Map->x(), -Scroll_Vert->value());
    Ficheros->setFocus(Qt::OtherFocusReason);
}

void TFUtil_Map::Scroll_HoriChange()
{
    // The picture starts at the area's left edge; the bar moves it from there.
    Img_Map->move(-Scroll_Hori->value(), Img_Map->y());
    Ficheros->setFocus(Qt::OtherFocusReason);
}

// Modo_Paleta is cleared before the viewer opens, whereas Cargar_Paleta sets it; exec blocks until
// the viewer closes.
void TFUtil_Map::Img_MapClick()
{
    if (!FVer_Map)
        return;
    FVer_Map->setSizeable(true);
    Modo_Paleta = false;
    FVer_Map->exec();
}

// Does nothing until a file has been loaded once.
void TFUtil_Map::Extraer_paletaClick()
{
    if (!Estado.Archivo_Cargado)
        return;
    Cargar_Paleta(Estado.Archivo_Actual, QStringLiteral("map"), QFileInfo(Estado.Archivo_Actual).fileName(), true);
}

// A 16 by 16 grid of 22-pixel cells on a 23-pixel step; for example, colour 17 sits at (24, 24).
// Without a viewer the labels go on this window.
void TFUtil_Map::Crear_Colores()
{
    QWidget* panel = FVer_Map ? FVer_Map->Panel_Colores : this;
    QFont font(QStringLiteral("Comic Sans"));
    font.setPointSize(6);
    for (int i = 0; i < 256; ++i) {
        auto* l = new QLabel(panel);
        l->setObjectName(QStringLiteral("Color%1").arg(i));
        l->setFont(font);
        l->setAutoFillBackground(true);
        l->setGeometry(1 + 23 * (i % 16), 1 + 23 * (i / 16), 22, 22);
        l->show();
        Colores[std::size_t(i)] = l;
    }
}

// Returns false, with nothing changed, when readPaletteColours gives no colours. Colour i uses
// entries 3i, 3i+1 and 3i+2, so colour 2 reads entries 6, 7 and 8. With Mostrar the viewer opens
// in palette mode titled with Titulo in lower case.
bool TFUtil_Map::Cargar_Paleta(const QString& Ruta, const QString& Tipo, const QString& Titulo, bool Mostrar)
{
    const auto colours = readPaletteColours(Ruta, Tipo);
    if (!colours)
        return false;
    if (!Colores_Creados) {
        Crear_Colores();
        Colores_Creados = true;
    }
    setPaletteColours(Paleta, *colours);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = paletteColour((*colours)[std::size_t(3 * i)], (*colours)[std::size_t(3 * i + 1)],
                                    (*colours)[std::size_t(3 * i + 2)]);
        QPalette pal = Colores[std::size_t(i)]->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(c));
        Colores[std::size_t(i)]->setPalette(pal);
    }
    if (Mostrar && FVer_Map) {
        Modo_Paleta = true;
        FVer_Map->setWindowTitle(QStringLiteral("paleta: ") + Titulo.toLower());
        FVer_Map->setSizeable(false);
        FVer_Map->exec();
    }
    return true;
}

// Returns 1 without running anything when checkToolSet fails; the current file is always the
// tool's last argument.
qint32 TFUtil_Map::Ejecutar_Map(const QStringList& Opciones)
{
    const bool complete = checkToolSet(ruta_tarqo, true);
    if (!complete)
        return 1;
    return RunConsoleProgram(toolPath(ruta_tarqo, kMapToolFile), Opciones + QStringList{Estado.Archivo_Actual},
                             nullptr);
}

// One tool run per command; mapToolSucceeded judges the exit code, and either outcome is reported
// in a box.
void TFUtil_Map::convert(const QString& sw, const QString& success, const QString& failure)
{
    if (mapToolSucceeded(Ejecutar_Map({sw})))
        platform::messageBox(success, platform::PromptIcon::Information);
    else
        platform::messageBox(failure, platform::PromptIcon::Error);
}

void TFUtil_Map::Convertir_a_16BitsClick()
{
    const QString name = QFileInfo(Estado.Archivo_Actual).fileName();
    convert(QStringLiteral("-c"), name + QStringLiteral(" convertido a 16 bits"),
            QStringLiteral("Error convirtiendo a 16 bits"));
}

void TFUtil_Map::Eliminar_transparenciaClick()
{
    const QString name = QFileInfo(Estado.Archivo_Actual).fileName();
    convert(QStringLiteral("-n"), QStringLiteral("Transparencia de ") + name + QStringLiteral(" eliminada"),
            QStringLiteral("Error eliminando transparencia"));
}

void TFUtil_Map::Convertir_a_pngClick()
{
    const QString name = QFileInfo(Estado.Archivo_Actual).fileName();
    // Drops the last three characters, so for example a/b.map becomes a/b. and the message names
    // a/b.png.
    const QString base = Estado.Archivo_Actual.left(Estado.Archivo_Actual.size() - 3);
    convert(QStringLiteral("-g"), name + QStringLiteral(" convertido a png y guardado en ") + base + QStringLiteral("png"),
            QStringLiteral("Error convirtiendo a png"));
}

// Closes the window.
void TFUtil_Map::Salir1Click()
{
    close();
}
