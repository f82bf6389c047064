#pragma once
// The MAP utility `TFUtil_Map`: a folder tree of MAP, PNG and GIF files, the preview of the file
// double-clicked, the ".MAP" menu with the palette extraction and the map.exe conversions.
// It also owns the palette reader, the 256 palette swatches shown by the viewer and the map.exe
// runner used by the image-to-MAP converter.
#include "graphics/core/formats.h"

#include "platform/ui/deferred_dialog.h"
#include <QStringList>

#include <array>

class FolderTree;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class PictureView;

class TFUtil_Map : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFUtil_Map(QWidget* parent = nullptr);

    QMenuBar* MainMenu1 = nullptr;
    QMenu* MAP1 = nullptr;
    QAction* Extraer_paleta = nullptr;
    QAction* Convertir_a_16Bits = nullptr;
    QAction* Convertir_a_png = nullptr;
    QAction* Convertir_a_map = nullptr;
    QAction* Eliminar_transparencia = nullptr;
    QAction* Salir1 = nullptr;
    FolderTree* Ficheros = nullptr;
    QWidget* Area = nullptr;           // clips the preview right of the tree
    PictureView* Img_Map = nullptr;   // the picture at its own size, moved by the bars
    QScrollBar* Scroll_Vert = nullptr;
    QScrollBar* Scroll_Hori = nullptr;

    // The window's state: Tipo_Archivo, Archivo_Actual, Archivo_Cargado, Es_8_Bits.
    TEstado Estado;
    // Header of the MAP last read.
    TCabecera_Map Cabecera;
    // The palette swatches Color0..Color255 on the viewer's Panel_Colores, made by the first read.
    std::array<QLabel*, 256> Colores{};
    bool Colores_Creados = false;

    void FicherosDblClick();
    // Draws a MAP into Img_Map. Throws platform::Error when the file cannot be read.
    void Cargar_Map(const QString& path);
    void Img_MapClick();
    void Scroll_VertChange();
    void Scroll_HoriChange();
    void Extraer_paletaClick();
    void Convertir_a_16BitsClick();
    void Convertir_a_pngClick();
    void Convertir_a_mapClick();
    void Eliminar_transparenciaClick();
    void Salir1Click();

    // Reads the 256 colours of an 8-bit MAP (Tipo "map") or FPG ("fpg") into Paleta's first 768
    // bytes and the swatches (created at the first read); with Mostrar the viewer then opens in
    // palette mode captioned "paleta: " + Titulo in lower case. False, changing nothing, for any
    // other file ("m16", "f16", "pal", unreadable).
    bool Cargar_Paleta(const QString& Ruta, const QString& Tipo, const QString& Titulo, bool Mostrar);
    // Runs map.exe with the switches Opciones (each one argument) followed by Estado.Archivo_Actual,
    // after the tool-set check with its error box. The tool's exit code, or 1 when the tool set is
    // incomplete and nothing ran; 0 or below (as a signed number) counts as success. The runner's
    // errors (platform::Error) are not caught.
    qint32 Ejecutar_Map(const QStringList& Opciones);
    void Activar_Menus(bool paleta, bool a16, bool png, bool map, bool transparencia);

protected:
    void buildControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Crear_Colores();
    // The bars back at 0 and hidden; then shown with the range that reaches the picture's edges
    // when it is larger than the area that shows it.
    void resetScrollBars();
    void showScrollBarsFor(QSize picture);
    void convert(const QString& sw, const QString& success, const QString& failure);
};

extern TFUtil_Map* FUtil_Map;
