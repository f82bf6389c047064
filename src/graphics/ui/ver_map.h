#pragma once
// The map and palette viewer `TFVer_Map`: in map mode the MAP utility's preview picture scaled to
// the window, in palette mode the 256 palette swatches and the button that saves them as a PAL file.
#include <QDialog>
#include <QSize>

class PictureView;
class QScrollArea;
class QPushButton;
class QWidget;

// The viewer's mode, set by the MAP utility before it shows the viewer: false map, true palette.
extern bool Modo_Paleta;

class TFVer_Map : public QDialog {
    Q_OBJECT
public:
    explicit TFVer_Map(QWidget* parent = nullptr);

    QScrollArea* Scroller = nullptr;   // the client area; scrolls Img only where the screen cuts the window
    PictureView* Img = nullptr;        // the picture, stretched to the client area
    QWidget* Panel_Colores = nullptr;  // above Img; carries the swatches and Guardar_Pal
    QPushButton* Guardar_Pal = nullptr;

    // Lays the window out for the current mode (run each time it is shown).
    void FormShow();
    void Mostrar_Colores(bool mostrar);
    // Saves Paleta as a plain PAL file chosen in the save dialog; throws platform::Error when the
    // file cannot be written (the old file is kept).
    void Guardar_PalClick();
    void FormClose() {}

    // Border of the next showing: sizeable for map mode, fixed for palette mode.
    void setSizeable(bool sizeable);
    // The outer size last set: the window's frame size, given the platform's frame. A size that
    // does not fit the screen's available area is cut to it.
    QSize outerSize() const { return outer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the outer size, cut to the screen's available area; false when it had to be cut.
    bool setOuterSize(QSize wanted);
    void scrollPicture(bool scroll);
    QSize outer_;
    bool sizeable_ = true;
};

extern TFVer_Map* FVer_Map;
