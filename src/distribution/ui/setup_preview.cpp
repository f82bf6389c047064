/*
 * Builds the preview of the setup program's window. Controls are placed at design coordinates,
 * then scaled to the font, and the window is grown by whatever height the group titles need. The
 * two check boxes mirror the builder's check boxes: clicking one sets it straight back to the
 * builder's state, so the preview cannot change a setting. The click handlers read
 * FCrear_Instalacion, so the builder must exist while this window is used.
 */
#include "distribution/ui/setup_preview.h"

#include "distribution/ui/setup_builder.h"
#include "platform/ui/window_frame.h"
#include "platform/ui/guard.h"
#include "shared/setup_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFPre_Inst* FPre_Inst = nullptr;

namespace {
// The setup program's window, margins included, before group titles grow it.
const QSize kDesign(setup::kWindowClientWidth, setup::kWindowClientHeight);
} // namespace

TFPre_Inst::TFPre_Inst(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FPre_Inst"));
    setWindowTitle(QStringLiteral("Pre Inst"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // This is the scaled design size. buildControls sets the size again once scaleChildren reports
    // how much the group titles grow it.
    setFixedSize(scaled(kDesign));
}

void TFPre_Inst::buildControls()
{
    PImagen = new QLabel(this);
    PImagen->setObjectName(QStringLiteral("PImagen"));
    // Geometries are in design pixels relative to the parent; scaleChildren rescales them all at
    // the end of buildControls.
    PImagen->setGeometry(QRect(0, 1, 116, 290));
    PImagen->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PInfo = new QPlainTextEdit(QStringLiteral("INFO"), this);
    PInfo->setObjectName(QStringLiteral("PInfo"));
    PInfo->setGeometry(QRect(118, 1, 352, 133));
    PInfo->setReadOnly(true);
    PInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(QRect(118, 135, 353, 48));
    // These boxes are children of GroupBox1, so their rectangles are measured from the group box's
    // corner, not the window's.
    PCheckEscritorio = placeControl<QCheckBox>(GroupBox1, QStringLiteral("PCheckEscritorio"),
                                               QStringLiteral("Create directory if it doesn't exist "), QRect(6, 9, 313, 17));
    PCheckInicio = placeControl<QCheckBox>(GroupBox1, QStringLiteral("PCheckInicio"),
                                           QStringLiteral("Create entry in startmenu              "), QRect(6, 27, 313, 17));
    // clicked comes after the box toggled itself; the handler puts the builder's state back.
    connect(PCheckEscritorio, &QCheckBox::clicked, this, platform::guarded([this] { PCheckEscritorioClick(); }));
    connect(PCheckInicio, &QCheckBox::clicked, this, platform::guarded([this] { PCheckInicioClick(); }));

    GroupBox2 = new QGroupBox(QStringLiteral("Installation Directory   "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(QRect(118, 183, 353, 39));
    PedRuta = new QLineEdit(QStringLiteral("RUTA"), GroupBox2);
    PedRuta->setObjectName(QStringLiteral("PedRuta"));
    PedRuta->setGeometry(QRect(6, 13, 315, 20));
    PedRuta->setReadOnly(true);
    btn = placeControl<QPushButton>(GroupBox2, QStringLiteral("btn"), QStringLiteral("..."), QRect(325, 12, 21, 21));
    QFont bold = btn->font();
    bold.setBold(true);
    btn->setFont(bold);
    // With auto-default off, the button does not become the dialog's default when focused, so
    // Enter does not press it.
    btn->setAutoDefault(false);

    PNArchivos = placeControl<QLabel>(this, QStringLiteral("PNArchivos"), QStringLiteral("Total Files:     "), QRect(119, 225, 200, 13));
    PEspacio = placeControl<QLabel>(this, QStringLiteral("PEspacio"), QStringLiteral("Space required:   "), QRect(119, 245, 340, 13));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(QRect(119, 262, 351, 1));
    // A one-pixel-high frame filled with the palette's Light role, drawn as a separator line above
    // the buttons.
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Light);

    Button1 = placeControl<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("Install! "), QRect(311, 266, 80, 25));
    Button3 = placeControl<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("Exit "), QRect(391, 266, 80, 25));
    Button1->setAutoDefault(false);
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, platform::guarded([this] { Button3Click(); }));

    // The original layout scaled to the font; the window grows by what group titles need.
    const int grown = scaleChildren(this);
    // Only the height grows. For example, if scaleChildren returns 6, the window is the scaled
    // design height plus 6 pixels, at the scaled design width.
    setFixedSize(scaled(kDesign) + QSize(0, grown));
    centreOnScreen(this);
}

void TFPre_Inst::PCheckEscritorioClick()
{
    // The box has already toggled itself, so copying the builder's current state undoes the user's
    // click.
    PCheckEscritorio->setChecked(FCrear_Instalacion->CheckEscritorio->isChecked());
}

void TFPre_Inst::PCheckInicioClick()
{
    PCheckInicio->setChecked(FCrear_Instalacion->CheckInicio->isChecked());
}

// The Exit button only closes the preview; nothing is written back to the builder.
void TFPre_Inst::Button3Click() { close(); }
