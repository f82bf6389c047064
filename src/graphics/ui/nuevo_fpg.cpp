/*
 * Builds and runs the dialog that writes a new FPG file holding no maps. The constructor only
 * sizes the tool window, and buildControls creates the radio pair, the source path field with its
 * browse button and the create button, wiring each one to a guarded handler. Choosing the 8-bit
 * radio enables the path field and the browse button. Browsing records the chosen file and, for a
 * MAP or FPG, loads its palette through FUtil_Map. Creating asks for a destination, then writes
 * either the 16-bit bytes or, through write8BitFpg, the 8-bit bytes with a palette block, and
 * closes the dialog once a destination was chosen.
 */
#include "graphics/ui/nuevo_fpg.h"

#include "graphics/core/fpg_edit.h"
#include "graphics/core/gz_file.h"
#include "graphics/core/map_file.h"
#include "graphics/ui/utilidad_map.h"
#include "platform/ui/window_frame.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

// The single creator instance; the FPG utility's New fpg command does nothing while this is null.
TFNuevo_Fpg* FNuevo_Fpg = nullptr;

namespace {

// Type names passed with a path to Cargar_Paleta and hasWholePalette to say which format the
// palette is read from.
const QString kTipoFpg = QStringLiteral("fpg");
const QString kTipoMap = QStringLiteral("map");

const QString kArchivoNo8Bits = QStringLiteral(
    "El archivo elegido es de 16 bits o es un archivo fpg no valido, necesitamos uno de 8 bits");
const QString kFaltaFuente = QStringLiteral("Es necesario elegir un archivo map, fpg, o pal");
// Two lines joined by a carriage return, shown when an 8-bit source's extension is none of .pal,
// .map and .fpg.
const QString kFuenteNoValida = QStringLiteral("Los ficheros de 8 bits requieren una paleta")
                                + QLatin1Char('\r')
                                + QStringLiteral("elige un fichero .pal, .map o .fpg para extraer la paleta");
const QString kPaletaNoValida = QStringLiteral("El archivo de paleta elegido no es valido");

// The source-choice complaints use this icon-less box; read and write failures go through
// platform::showError.
void plainMessage(const QString& text)
{
    platform::messageBox(text, platform::PromptIcon::None);
}

} // namespace

// Only the name and the scaled size are set here; the controls come from buildControls.
TFNuevo_Fpg::TFNuevo_Fpg(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FNuevo_Fpg"));
    const QSize client = scaled(QSize(340, 106));
    setUpToolWindow(this, QStringLiteral("Create a new fpg  "), client.width(), client.height());
}

void TFNuevo_Fpg::buildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel covers the top 77 design rows; the create button sits below it at row 80.
    Panel1->setGeometry(scaled(QRect(0, 0, 340, 77)));

    // The radio group starts above the panel's top, so its frame's upper edge is hidden.
    Modo = new QGroupBox(Panel1);
    Modo->setObjectName(QStringLiteral("Modo"));
    Modo->setGeometry(scaled(QRect(0, -5, 340, 53)));
    Modo16 = placeControl<QRadioButton>(Modo, QStringLiteral("Modo16"),
                                        QStringLiteral("New fpg (16 bit)    "),
                                        scaled(QRect(8, 11, 324, 17)));
    Modo8 = placeControl<QRadioButton>(
        Modo, QStringLiteral("Modo8"),
        QStringLiteral("New fpg (8bit, need to choose the palette, a map or a fpg)       "),
        scaled(QRect(8, 30, 324, 17)));
    // Ids 0 and 1 are what ModoItemIndex returns; 16-bit is checked first, so the path field and
    // browse button start disabled to match.
    ModoItems = new QButtonGroup(this);
    ModoItems->addButton(Modo16, 0);
    ModoItems->addButton(Modo8, 1);
    Modo16->setChecked(true);
    // idToggled fires for the button turned off as well as the one turned on; acting only on
    // checked runs ModoClick once per switch.
    connect(ModoItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            platform::guardedCall([this] { ModoClick(); });
    });

    edRuta = new QLineEdit(
        QStringLiteral("Elige una paleta, map o fpg (necesario para escribir la paleta)"), Panel1);
    edRuta->setObjectName(QStringLiteral("edRuta"));
    edRuta->setGeometry(scaled(QRect(3, 51, 309, 21)));
    // Shows the start of the long hint text in the narrow field.
    edRuta->setCursorPosition(0);
    edRuta->setEnabled(false);

    Buscar = new QPushButton(QStringLiteral("..."), Panel1);
    Buscar->setObjectName(QStringLiteral("Buscar"));
    Buscar->setGeometry(scaled(QRect(315, 51, 21, 22)));
    Buscar->setEnabled(false);
    // Not an auto-default button, so Enter does not press it.
    Buscar->setAutoDefault(false);
    connect(Buscar, &QPushButton::clicked, this, platform::guarded([this] { BuscarClick(); }));

    Crear_Fpg = new QPushButton(QStringLiteral("Make fpg "), this);
    Crear_Fpg->setObjectName(QStringLiteral("Crear_Fpg"));
    Crear_Fpg->setGeometry(scaled(QRect(240, 80, 99, 25)));
    Crear_Fpg->setAutoDefault(false);
    connect(Crear_Fpg, &QPushButton::clicked, this, platform::guarded([this] { Crear_FpgClick(); }));
}

// Only a show the program asks for is centred; a spontaneous show from the window system leaves
// the window where it is.
void TFNuevo_Fpg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

// checkedId is -1 when no button is checked; with Modo16 checked from the start it is 0 or 1, and
// callers take any non-zero value as 8-bit.
int TFNuevo_Fpg::ModoItemIndex() const
{
    return ModoItems->checkedId();
}

void TFNuevo_Fpg::ModoClick()
{
    const bool ochoBits = ModoItemIndex() != 0;
    edRuta->setEnabled(ochoBits);
    Buscar->setEnabled(ochoBits);
}

// A MAP or FPG source has its palette loaded into Paleta at once, so a source without an 8-bit
// palette is refused before creation; a .pal is only read when the FPG is written.
void TFNuevo_Fpg::BuscarClick()
{
    platform::FileDialogSpec spec;
    // The first entry's text names its patterns in a form of its own; they are shown once.
    spec.filters = {QStringLiteral("(*.pal *map *.fpg)"), QStringLiteral("(*.pal)"), QStringLiteral("(*.map)"),
                    QStringLiteral("(*.fpg)")};
    spec.filterCaptions = {QStringLiteral("Paletas, maps y fpgs (*.pal; *.map; *.fpg)"),
                           QStringLiteral("Paletas (*.pal)"), QStringLiteral("Maps (*.map)"),
                           QStringLiteral("Fpgs (*.fpg)")};
    spec.fileName = DAbrirFileName;
    spec.mustExist = true;
    if (const auto chosen = platform::dialogs().openFile(this, spec)) {
        // A source that is no regular file (a FIFO, a device) is refused here, whatever its name.
        QFile source;
        platform::refuseNotRegular(*chosen, platform::openRegularFile(source, *chosen));
        // Kept before the palette test, so a refused file is offered again next time, while the
        // path field keeps its earlier text.
        DAbrirFileName = *chosen;
        // Cargar_Paleta runs without opening the viewer (last argument false); a false result
        // returns before the path field is updated.
        if (fileExtension(*chosen) != QLatin1String(".pal")
            && !FUtil_Map->Cargar_Paleta(*chosen, kTipoFpg, QString(), false)) {
            plainMessage(kArchivoNo8Bits);
            return;
        }
    }
    // A cancelled dialog also hands over the name it kept from its last confirmed use.
    edRuta->setText(DAbrirFileName);
}

// An 8-bit FPG needs a source whose fileExtension is not empty, checked before any save dialog
// opens; a 16-bit FPG ignores the path field.
void TFNuevo_Fpg::Crear_FpgClick()
{
    const bool ochoBits = ModoItemIndex() != 0;
    const QString fuente = edRuta->text();
    const QString ext = fileExtension(fuente);
    if (ochoBits && ext.isEmpty()) {
        plainMessage(kFaltaFuente);
        return;
    }
    platform::FileDialogSpec spec;
    spec.filters = {QStringLiteral("Archivos fpg (*.fpg)")};
    spec.fileName = DGuardarFileName;
    spec.defaultSuffix = QStringLiteral("fpg");
    spec.confirmOverwrite = true;
    const auto destino = platform::dialogs().saveFile(this, spec);
    if (!destino)
        return;
    // Kept before writing, so a name whose write then fails is still offered next time.
    DGuardarFileName = *destino;
    if (ochoBits)
        write8BitFpg(*destino, fuente, ext);
    else
        writeNewFile(*destino, newFpgBytes(false, Paleta));
    // Closes even after a failed write, since writeNewFile shows its error rather than returning
    // it.
    close();
}

// A .pal is read straight into a palette block; a .map or .fpg is checked and then loaded into the
// shared Paleta through FUtil_Map, and Paleta is what gets written.
void TFNuevo_Fpg::write8BitFpg(const QString& destino, const QString& fuente, const QString& ext)
{
    if (ext == QLatin1String(".pal")) {
        if (const auto bloque = readPalPalette(fuente))
            writeNewFile(destino, newFpgBytes(true, *bloque));
        else
            platform::showError(kPaletaNoValida);
        return;
    }
    if (ext != QLatin1String(".map") && ext != QLatin1String(".fpg")) {
        plainMessage(kFuenteNoValida);
        return;
    }
    // The palette reader fills Paleta: the source's colours and 576 zero bytes.
    const QString tipo = ext == QLatin1String(".map") ? kTipoMap : kTipoFpg;
    // A source failing this check is refused before Cargar_Paleta runs, so Paleta is left as it
    // was.
    if (!hasWholePalette(fuente, tipo)) {
        platform::showError(kPaletaNoValida);
        return;
    }
    if (!FUtil_Map->Cargar_Paleta(fuente, tipo, QString(), false)) {
        platform::showError(kArchivoNo8Bits);
        return;
    }
    writeNewFile(destino, newFpgBytes(true, Paleta));
}

// Any platform::Error from the gzip write is shown here and not passed on, so the caller cannot
// tell a failed write from a good one.
void TFNuevo_Fpg::writeNewFile(const QString& destino, const QByteArray& contenido)
{
    try {
        writeGzipFileAtomically(destino, contenido);
    } catch (const platform::Error& e) {
        platform::showError(e.message());
    }
}
