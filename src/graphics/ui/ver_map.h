#pragma once
// The map and palette viewer `TFVer_Map`: in map mode the MAP utility's preview picture scaled to
// the window, in palette mode the 256 palette swatches and the button that saves them as a PAL file.
#include <QDialog>
#include <QSize>

class QLabel;
class QPushButton;
class QWidget;

// The viewer's mode, set by the MAP utility before it shows the viewer: false map, true palette.
extern bool Modo_Paleta;

class TFVer_Map : public QDialog {
    Q_OBJECT
public:
    explicit TFVer_Map(QWidget* parent = nullptr);

    QLabel* Img = nullptr;             // fills the client area, picture stretched to it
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
    // The outer size last set: the window's frame size, given the platform's frame.
    QSize outerSize() const { return outer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOuterSize(QSize outer);
    QSize outer_;
    bool sizeable_ = true;
};

extern TFVer_Map* FVer_Map;
