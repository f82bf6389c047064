/*
 * Builds the dialog that takes the name of a new colour scheme and passes it to the settings
 * window. The controls are made in the buildControls override. A show that the application asks
 * for centres the dialog, then empties and focuses the name field. Accept hands the text to
 * FConfig->addNewScheme and then closes with OK.
 */
#include "ide/ui/new_scheme_dialog.h"

#include "platform/ui/window_frame.h"
#include "ide/ui/config_window.h"
#include "platform/ui/guard.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// The shared instance starts null, and nothing in this file sets it.
TFNuevo_Contraste* FNuevo_Contraste = nullptr;

TFNuevo_Contraste::TFNuevo_Contraste(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FNuevo_Contraste"));
    setUpToolWindow(this, QStringLiteral("New Scheme     "), scaleX(282), scaleY(82));
}

void TFNuevo_Contraste::buildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(scaled(QRect(4, 4, 274, 44)));
    Label1 = new QLabel(QStringLiteral("Enter the Name of the new Scheme:       "), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(scaled(QRect(6, 2, 262, 16)));
    edNombre = new QLineEdit(Panel1);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    edNombre->setGeometry(scaled(QRect(6, 18, 262, 22)));
    Label1->setBuddy(edNombre);

    Button1 = new QPushButton(QStringLiteral("Accept "), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(scaled(QRect(103, 53, 75, 25)));
    Button1->setDefault(true);
    // The dialog ends with OK whatever the handler did; its errors reach the error box first.
    connect(Button1, &QPushButton::clicked, this, [this] {
        platform::guardedCall([this] { Button1Click(); });
        accept();
    });
}

void TFNuevo_Contraste::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as restoring from minimised, skip the centring
    // and the clearing, so text already typed survives them.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    FormShow();
}

void TFNuevo_Contraste::FormShow()
{
    edNombre->setFocus(Qt::OtherFocusReason);
    edNombre->clear();
}

void TFNuevo_Contraste::Button1Click()
{
    // Without the settings window the name is dropped, and the dialog still closes with OK.
    if (FConfig)
        FConfig->addNewScheme(edNombre->text());
}
