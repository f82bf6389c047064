#pragma once
// The image-to-MAP converter `TFConvertir_a_Map`: description, code and centre of the new map,
// handed to map.exe with the image that the MAP utility shows. Created once; its fields keep
// their texts between showings.
#include "platform/ui/deferred_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TFConvertir_a_Map : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFConvertir_a_Map(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edNombre = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edID = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edCentro = nullptr;
    QPushButton* Button1 = nullptr;

    // Runs map.exe on the MAP utility's file and reports the outcome; the dialog stays open.
    void Button1Click();

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;
};

extern TFConvertir_a_Map* FConvertir_a_Map;
