/*
 * Builds the convert-to-map tool window and, on a Convert click, hands its name, ID and centre
 * texts to map.exe through the MAP utility. The constructor only names and sizes the window; the
 * controls come from buildControls. Each showing the program asks for recentres the window and
 * focuses the name field. The click reads the global FUtil_Map, so that utility must exist before
 * the button is pressed.
 */
#include "graphics/ui/convertir_a_map.h"

#include "graphics/core/fpg_edit.h"
#include "graphics/core/map_file.h"
#include "graphics/ui/utilidad_map.h"
#include "platform/ui/window_frame.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// Starts null; nothing in this file assigns it.
TFConvertir_a_Map* FConvertir_a_Map = nullptr;

namespace {

// Makes a line edit placed by scaled() on a rectangle given in unscaled pixels.
QLineEdit* field(QWidget* parent, const QString& name, const QRect& place)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(scaled(place));
    return e;
}

// The label is placed at scaled coordinates and sized to fit its caption.
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->move(scaleX(left), scaleY(top));
    l->resize(l->sizeHint());
    return l;
}

} // namespace

TFConvertir_a_Map::TFConvertir_a_Map(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FConvertir_a_Map"));
    // 273x55 is the client size before scaling.
    const QSize client = scaled(QSize(273, 55));
    setUpToolWindow(this, QStringLiteral("Convert to map "), client.width(), client.height());
}

void TFConvertir_a_Map::buildControls()
{
    // The panel takes the dialog's current size, so the window must already be sized when this
    // runs.
    const QSize client = size();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(0, 0, client.width(), client.height());

    // The labels sit a little below their fields' tops, as the edit texts do.
    Label1 = label(Panel1, QStringLiteral("Label1"), QStringLiteral("Name:  "), 6, 6);
    edNombre = field(Panel1, QStringLiteral("edNombre"), QRect(54, 3, 214, 21));
    edNombre->setMaxLength(32);
    Label2 = label(Panel1, QStringLiteral("Label2"), QStringLiteral("ID:"), 6, 31);
    edID = field(Panel1, QStringLiteral("edID"), QRect(54, 28, 30, 21));
    edID->setMaxLength(3);
    Label3 = label(Panel1, QStringLiteral("Label3"), QStringLiteral("Center:"), 100, 31);
    edCentro = field(Panel1, QStringLiteral("edCentro"), QRect(142, 28, 51, 21));
    // Three characters for x and three for y, each a digit or a sign; the brackets and the comma
    // are part of the text.
    edCentro->setInputMask(QStringLiteral("\\[###,###\\];_"));
    // Starts at centre 0,0, with every mask position filled.
    edCentro->setText(QStringLiteral("[000,000]"));
    Label1->setBuddy(edNombre);
    Label2->setBuddy(edID);
    Label3->setBuddy(edCentro);

    Button1 = new QPushButton(QStringLiteral("Convert  "), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(scaled(QRect(205, 28, 63, 22)));
    // Not auto-default, so focusing it does not make it the button that Enter presses.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));

    setTabOrder(edNombre, edID);
    setTabOrder(edID, edCentro);
    setTabOrder(edCentro, Button1);
}

void TFConvertir_a_Map::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the program asks for recentre and refocus.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    edNombre->setFocus(Qt::OtherFocusReason);
}

void TFConvertir_a_Map::Button1Click()
{
    // The centre field's raw text, brackets and comma included, goes to convertToMapArguments.
    const QStringList opciones =
        convertToMapArguments(edNombre->text(), edID->text(), edCentro->text());
    // An exit code of 0 or below counts as success, so -1 still shows the success message.
    if (mapToolSucceeded(FUtil_Map->Ejecutar_Map(opciones)))
        platform::messageBox(convertedToMapText(FUtil_Map->Estado.Archivo_Actual),
                             platform::PromptIcon::Information);
    else
        platform::messageBox(kErrorConvirtiendoAMap, platform::PromptIcon::Error);
}
