/*
 * Builds the dialog that saves the settings window's selected colour scheme either over itself or
 * as a copy under a typed name. The radio buttons switch the name field: overwriting disables it,
 * greys it and fills in the selected scheme's name, while a copy enables and clears it. An event
 * filter on the field drops typed spaces. Accept passes the name and the selected scheme's index
 * to FConfig's save calls, then closes.
 */
#include "ide/ui/save_scheme_dialog.h"

#include "platform/ui/window_frame.h"
#include "ide/ui/config_window.h"
#include "platform/ui/guard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

TFGuardar_Contraste* FGuardar_Contraste = nullptr;

namespace {

// The buttons share x, width and height, and only y differs; the geometry is scaled like the rest
// of the dialog.
QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, int y)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setGeometry(scaled(QRect(8, y, 299, 17)));
    return r;
}

QString selectedSchemeName()
{
    // Returns an empty name when the settings window or its scheme box does not exist.
    return FConfig && FConfig->Contraste ? FConfig->Contraste->currentText() : QString();
}

} // namespace

TFGuardar_Contraste::TFGuardar_Contraste(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FGuardar_Contraste"));
    setUpToolWindow(this, QStringLiteral("Save Scheme      "), scaleX(315), scaleY(92));
}

void TFGuardar_Contraste::buildControls()
{
    Sobreescribir = radio(this, QStringLiteral("Sobreescribir"), QStringLiteral("Overwrite Current      "), 4);
    Nuevo = radio(this, QStringLiteral("Nuevo"), QStringLiteral("Save a Copy of the Scheme  "), 22);
    Sobreescribir_Cambiar = radio(this, QStringLiteral("Sobreescribir_Cambiar"),
                                  QStringLiteral("Overwrite and change current name       "), 40);
    // The third option is hidden and disabled, and nothing in this file checks it, so
    // saveOverwriting receives false for the rename flag here.
    Sobreescribir_Cambiar->setVisible(false);
    Sobreescribir_Cambiar->setEnabled(false);
    Sobreescribir->setChecked(true);

    edNombre = new QLineEdit(this);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    edNombre->setGeometry(scaled(QRect(8, 62, 140, 22)));
    // The dialog filters the field's key presses; see eventFilter.
    edNombre->installEventFilter(this);
    // Starts in the overwrite state to match the checked button, but the field stays empty until
    // Overwrite is clicked.
    setFieldEnabled(false);

    Aceptar = new QPushButton(QStringLiteral("Accept "), this);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Aceptar->setGeometry(scaled(QRect(154, 61, 75, 25)));
    Cancelar = new QPushButton(QStringLiteral("Cancel  "), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setGeometry(scaled(QRect(233, 61, 75, 25)));

    connect(Sobreescribir, &QRadioButton::clicked, this, platform::guarded([this] { SobreescribirClick(); }));
    // The copy option and the rename option share the handler that enables and clears the field.
    connect(Nuevo, &QRadioButton::clicked, this, platform::guarded([this] { Sobreescribir_CambiarClick(); }));
    connect(Sobreescribir_Cambiar, &QRadioButton::clicked, this,
            platform::guarded([this] { Sobreescribir_CambiarClick(); }));
    // The dialog closes after the handler, whatever it did; its errors reach the error box first.
    connect(Aceptar, &QPushButton::clicked, this, [this] {
        platform::guardedCall([this] { AceptarClick(); });
        accept();
    });
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFGuardar_Contraste::setFieldEnabled(bool enabled)
{
    edNombre->setEnabled(enabled);
    QPalette pal = edNombre->palette();
    // The colour comes from the dialog's palette, Base when enabled and Button when disabled. It
    // is set for all three colour groups so that the disabled field shows it too.
    const QColor colour = enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, colour);
    edNombre->setPalette(pal);
}

void TFGuardar_Contraste::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as restoring from minimised, are not centred
    // again.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
}

void TFGuardar_Contraste::SobreescribirClick()
{
    setFieldEnabled(false);
    edNombre->setText(selectedSchemeName());
}

void TFGuardar_Contraste::Sobreescribir_CambiarClick()
{
    setFieldEnabled(true);
    edNombre->clear();
}

bool TFGuardar_Contraste::edNombreKeyPress(QChar key)
{
    // Only a plain space is refused; text pasted into the field is not filtered here.
    return key != QLatin1Char(' ');
}

bool TFGuardar_Contraste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edNombre && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only presses that produce exactly one character are checked. A space yields " " and is
        // swallowed by returning true, while keys with empty text, such as the arrows, pass on.
        if (text.size() == 1 && !edNombreKeyPress(text[0]))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFGuardar_Contraste::AceptarClick()
{
    if (!FConfig)
        return;
    // The scheme index is read when Accept is pressed, so it is the settings window's selection at
    // that moment.
    const int p = FConfig->Contraste->currentIndex();
    // With Nuevo checked the name is stored as a copy. Otherwise the scheme is overwritten, with
    // the third option's check as the rename flag.
    if (Nuevo->isChecked())
        FConfig->saveAsCopy(edNombre->text(), p);
    else
        FConfig->saveOverwriting(edNombre->text(), p, Sobreescribir_Cambiar->isChecked());
}
