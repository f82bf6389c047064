/*
 * TIns is the setup window: the constructor builds, scales and connects the controls, then
 * FormCreate fills them from the slot values and checks the package, setting packageSound_ only
 * when it is whole. run() drives one installation through prepareInstallation, copyFiles,
 * makeShortcuts, flush and commit, and finish ends the program. During the copy showProgress pumps
 * events, so Exit, Cancel and the close box only set stop_, which the next progress step reads;
 * Instalando, stop_ and cancelRole_ decide what each button does. A stopped or failed run is
 * undone before the window returns to its idle look.
 */
#include "setup_stub/ui/inst.h"

#include "platform/core/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout_scale.h"
#include "platform/ui/picture_label.h"
#include "platform/ui/prompts.h"
#include "platform/ui/shell.h"
#include "setup_stub/core/installation.h"
#include "shared/setup_check.h"
#include "shared/setup_package.h"
#include "shared/setup_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

// Points at the window while it lives; the destructor clears it only when it still points at that
// window.
TIns* Ins = nullptr;

using platform::placeControl;
using platform::scaleChildren;
using platform::scaled;

namespace {

QString text(const QByteArray& utf8) { return QString::fromUtf8(utf8); }

QLabel* panel(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* p = placeControl<QLabel>(parent, name, caption, place);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    p->hide();
    return p;
}

QProgressBar* bar(QWidget* parent, const QString& name, const QRect& place)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setRange(0, TIns::kBarSteps);
    b->setValue(0);
    b->setTextVisible(false);
    b->hide();
    return b;
}

// A share of kBarSteps: half the bytes done fills half the bar; a zero total gives 0, so an empty
// file never divides by zero.
int barValue(qint64 done, qint64 total)
{
    return total > 0 ? static_cast<int>(done * TIns::kBarSteps / total) : 0;
}

QIcon iconOf(const QByteArray& image)
{
    const auto pixels = tesmor::iconPixels(image);
    QImage icon(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            icon.setPixel(x, y, pixels[y * 32 + x]);
    return QIcon(QPixmap::fromImage(icon));
}

// Keeps a label's height and fits its width to its text, as an auto-sized label does.
void setAutoText(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->resize(label->sizeHint().width(), label->height());
}

} // namespace

TIns::TIns(tesmor::SlotValues values, QString imagePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      values_(std::move(values)), imagePath_(std::move(imagePath))
{
    Ins = this;
    setObjectName(QStringLiteral("Ins"));
    buildInformation();
    buildProgress();
    // The original layout scaled to the font; the window grows by what group titles need.
    const int grown = scaleChildren(this);
    // The height grows by what scaleChildren reported; the width is the scaled client width.
    resize(scaled(QSize(setup::kWindowClientWidth, setup::kWindowClientHeight)) + QSize(0, grown));
    connectControls();

    // Closing comes first: with Instalando false, closeEvent accepts it, then the event loop is
    // told to end.
    endProgram = [this] {
        close();
        QCoreApplication::quit();
    };
    desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    applicationsFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);

    FormCreate();
}

void TIns::buildInformation()
{
    PImagen = new QLabel(this);
    PImagen->setObjectName(QStringLiteral("PImagen"));
    // Geometries are in the layout's own units and are scaled afterwards by scaleChildren in the
    // constructor.
    PImagen->setGeometry(QRect(0, 1, 116, 290));

    // INFO and RUTA are placeholders that FormCreate replaces with the slots' texts.
    Info = new QPlainTextEdit(QStringLiteral("INFO"), this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(QRect(118, 1, 352, 133));
    Info->setReadOnly(true);
    Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Info->setTabChangesFocus(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(QRect(118, 135, 353, 48));
    CheckEscritorio = placeControl<QCheckBox>(GroupBox1, QStringLiteral("CheckEscritorio"),
                                              QStringLiteral("Direct Folder Writing Access         "),
                                              QRect(6, 9, 313, 17));
    CheckInicio = placeControl<QCheckBox>(GroupBox1, QStringLiteral("CheckInicio"),
                                          QStringLiteral("Direct Access in the initial menu      "),
                                          QRect(6, 27, 313, 17));

    GroupBox2 = new QGroupBox(QStringLiteral("Installation Directory   "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(QRect(118, 183, 353, 39));
    edRuta = new QLineEdit(QStringLiteral("RUTA"), GroupBox2);
    edRuta->setObjectName(QStringLiteral("edRuta"));
    edRuta->setGeometry(QRect(6, 13, 315, 20));
    btnBuscar = placeControl<QPushButton>(GroupBox2, QStringLiteral("btnBuscar"), QStringLiteral("..."),
                                          QRect(325, 13, 21, 21));
    QFont bold = btnBuscar->font();
    bold.setBold(true);
    btnBuscar->setFont(bold);
}

void TIns::buildProgress()
{
    // The counts and the progress panels share the same places; panels and bars start hidden and
    // AlternarProgreso swaps the two sets.
    lblNArchivos = placeControl<QLabel>(this, QStringLiteral("lblNArchivos"), QStringLiteral("Total Files:     "),
                                        QRect(119, 225, 78, 13));
    lblTamanyoTotal = placeControl<QLabel>(this, QStringLiteral("lblTamanyoTotal"),
                                           QStringLiteral("Required Space:   "), QRect(119, 245, 88, 13));
    PanelArchivo = panel(this, QStringLiteral("PanelArchivo"), QStringLiteral("Actual File:   "),
                         QRect(119, 224, 81, 16));
    ProgresoArchivo = bar(this, QStringLiteral("ProgresoArchivo"), QRect(203, 224, 268, 16));
    PanelTotal = panel(this, QStringLiteral("PanelTotal"), QStringLiteral("Total Progress:"),
                       QRect(119, 243, 81, 16));
    ProgresoTotal = bar(this, QStringLiteral("ProgresoTotal"), QRect(203, 243, 268, 16));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(QRect(119, 262, 351, 1));
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Light);

    // Zero width at first; setAutoText widens it to its text.
    lblInfo = placeControl<QLabel>(this, QStringLiteral("lblInfo"), QString(), QRect(118, 278, 0, 13));
    btnInstalar = placeControl<QPushButton>(this, QStringLiteral("btnInstalar"), QStringLiteral("Install! "),
                                            QRect(311, 266, 80, 25));
    btnSalir = placeControl<QPushButton>(this, QStringLiteral("btnSalir"), QStringLiteral("Exit "),
                                         QRect(391, 266, 80, 25));
}

void TIns::connectControls()
{
    setTabOrder(Info, CheckEscritorio);
    setTabOrder(CheckEscritorio, CheckInicio);
    setTabOrder(CheckInicio, edRuta);
    setTabOrder(edRuta, btnBuscar);
    setTabOrder(btnBuscar, btnInstalar);
    setTabOrder(btnInstalar, btnSalir);

    // connectControls runs before FormCreate, so the setChecked calls there fire these too and
    // keep the flags in step with the boxes.
    connect(CheckEscritorio, &QCheckBox::toggled, this, platform::guarded([this] { CheckEscritorioClick(); }));
    connect(CheckInicio, &QCheckBox::toggled, this, platform::guarded([this] { CheckInicioClick(); }));
    connect(btnBuscar, &QPushButton::clicked, this, platform::guarded([this] { btnBuscarClick(); }));
    connect(btnInstalar, &QPushButton::clicked, this, platform::guarded([this] { btnInstalarClick(); }));
    connect(btnSalir, &QPushButton::clicked, this, platform::guarded([this] { btnSalirClick(); }));
}

TIns::~TIns()
{
    if (Ins == this)
        Ins = nullptr;
}

void TIns::FormCreate()
{
    setWindowTitle(text(values_.Titulo));
    setWindowIcon(iconOf(values_.icon));
    platform::showPicture(PImagen, QImage::fromData(values_.picture, "BMP"));
    // CRLF line ends in the slot become single newlines.
    Info->setPlainText(text(values_.Informacion).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    AccesoEscritorio = values_.AccesoEscritorio;
    AccesoMenuInicio = values_.AccesoMenuInicio;
    PreguntarEjecutar = values_.PreguntarEjecutar;
    if (AccesoEscritorio)
        CheckEscritorio->setChecked(true);
    if (AccesoMenuInicio)
        CheckInicio->setChecked(true);
    edRuta->setText(text(values_.RutaInicial));

    // The whole package and the slots that name files are checked before anything is shown.
    setup::PackageIndex index;
    try {
        QFile self(imagePath_);
        if (!self.open(QIODevice::ReadOnly))
            throw platform::Error(QStringLiteral("no se puede abrir %1").arg(imagePath_));
        // Reads the index of the package stored in this program's own file, starting at
        // PosicionPaquete.
        index = setup::readPackageIndex(self, values_.PosicionPaquete);
        if (const auto why = tesmor::slotsProblem(values_))
            throw platform::Error(*why);
        // A negative entry is a fault of the package as a whole; otherwise the entry is shown
        // counting from 1, so entry 0 reads "la entrada 1".
        if (const auto why = setup::packageProblem(index.files))
            throw platform::Error(why->entry < 0 ? why->why
                                                 : QStringLiteral("la entrada %1: %2").arg(why->entry + 1).arg(why->why));
        // Reached only when the file opened and all three checks passed; run() does nothing
        // without it.
        packageSound_ = true;
    } catch (const platform::Error& e) {
        // On any failure the counts show 0 files and 0 bytes and Install stays disabled.
        index = {};
        btnInstalar->setEnabled(false);
        platform::showError(QStringLiteral("El programa de instalacion esta dañado: %1").arg(e.message()));
    }
    setAutoText(lblNArchivos, QStringLiteral("Archivos totales:    %1").arg(index.files.size()));
    setAutoText(lblTamanyoTotal, QStringLiteral("Espacio requerido: %1 bytes").arg(index.totalSize));
}

void TIns::CheckEscritorioClick() { AccesoEscritorio = CheckEscritorio->isChecked(); }

void TIns::CheckInicioClick() { AccesoMenuInicio = CheckInicio->isChecked(); }

void TIns::btnBuscarClick()
{
    const auto chosen = platform::dialogs().existingDirectory(
        this, QStringLiteral("Elige el directorio de instalacion"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // A cancelled dialog leaves the field as it was; a chosen folder gets a trailing "/".
    if (!chosen)
        return;
    QString path = *chosen;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    edRuta->setText(path);
}

void TIns::btnSalirClick()
{
    if (!Instalando) {
        endProgram();
        return;
    }
    const int answer = platform::prompts().ask(platform::Prompt{
        QStringLiteral("Exit "), QStringLiteral("Cancel installation and exit?"), platform::PromptIcon::Question,
        platform::ButtonYes | platform::ButtonNo});
    // Instalando is read again after the question. Only showProgress reads stop_: it then tells
    // copyFiles to stop, and stopped() ends the program.
    if (answer == platform::ButtonYes && Instalando)
        stop_ = Stop::Exit;
}

void TIns::closeEvent(QCloseEvent* event)
{
    if (!Instalando) {
        event->accept();
        return;
    }
    // Closing during an installation is Exit: the question, then the run stops and undoes.
    event->ignore();
    // The question runs as if Exit were clicked; the window stays open until the run reacts to
    // stop_.
    platform::guardedCall([this] { btnSalirClick(); });
}

void TIns::AlternarProgreso()
{
    // Which set is showing is read from lblNArchivos: the first call hides the counts and shows
    // the progress, and the next brings the counts back.
    const bool toProgress = !lblNArchivos->isHidden();
    lblNArchivos->setHidden(toProgress);
    lblTamanyoTotal->setHidden(toProgress);
    PanelArchivo->setVisible(toProgress);
    PanelTotal->setVisible(toProgress);
    ProgresoArchivo->setVisible(toProgress);
    ProgresoTotal->setVisible(toProgress);
}

void TIns::setCancelRole(bool cancel)
{
    cancelRole_ = cancel;
    btnInstalar->setText(cancel ? QStringLiteral("Cancelar") : QStringLiteral("Instalar!"));
}

// Three cases: in the Install role it starts a run when none is going; as Cancel during a run it
// asks the copy to stop; as Cancel after a failed run, which leaves that role set, it brings back
// the idle look.
void TIns::btnInstalarClick()
{
    if (!cancelRole_) {
        if (!Instalando)
            run();
        return;
    }
    if (Instalando) {
        stop_ = Stop::Cancel;   // the run stops after the current block
        return;
    }
    restoreIdleLook();          // after a run that failed
}

void TIns::restoreIdleLook()
{
    edRuta->setEnabled(true);
    btnBuscar->setEnabled(true);
    // Switches back only when the progress set is the one showing, since AlternarProgreso toggles.
    if (lblNArchivos->isHidden())
        AlternarProgreso();
    ProgresoArchivo->setValue(0);
    ProgresoTotal->setValue(0);
    setCancelRole(false);
    lblInfo->clear();
}

bool TIns::showProgress(const tesmor::CopyProgress& p)
{
    // The label is reset only when the target changes, not at each block.
    if (lblInfo->text() != p.target)
        setAutoText(lblInfo, p.target);
    ProgresoArchivo->setValue(barValue(p.fileDone, p.fileSize));
    ProgresoTotal->setValue(barValue(p.totalDone, p.total));
    // Lets clicks and the close box act between blocks; a handler that sets stop_ makes this call
    // return false.
    QCoreApplication::processEvents();
    return stop_ == Stop::None;
}

void TIns::stopped()
{
    Instalando = false;
    // After Exit the program ends; after Cancel the window is reset for another run.
    if (stop_ == Stop::Exit) {
        endProgram();
        return;
    }
    stop_ = Stop::None;
    restoreIdleLook();
}

void TIns::run()
{
    if (!packageSound_)
        return;
    // Checked before any state changes, so a relative folder leaves the window idle.
    const auto folder = tesmor::installationFolder(edRuta->text(), QDir::homePath());
    if (!folder) {
        platform::showError(QStringLiteral("La carpeta de instalacion tiene que ser una ruta absoluta"));
        return;
    }
    // Set before the copy so that clicks handled inside showProgress are taken as stops.
    Instalando = true;
    stop_ = Stop::None;
    setCancelRole(true);
    edRuta->setEnabled(false);
    btnBuscar->setEnabled(false);

    std::unique_ptr<tesmor::Installation> inst;
    QStringList leftOut;
    try {
        inst = prepareInstallation(*folder);
        // A false result is a stop the user asked for: what was copied is undone and no error is
        // shown.
        if (!inst->copyFiles([this](const tesmor::CopyProgress& p) { return showProgress(p); })) {
            inst->undo();
            stopped();
            return;
        }
        // Shortcuts that fail do not fail the run; their lines go into the closing message.
        leftOut = makeShortcuts(*inst);
        // Installed means on disk: nothing is reported before the files are durable.
        inst->flush();
        inst->commit();
    } catch (...) {
        if (inst)
            inst->undo();
        Instalando = false;
        stop_ = Stop::None;
        throw;
    }
    // Outside the try: by now the run is committed and nothing is left to undo.
    finish(*inst, leftOut);
}

std::unique_ptr<tesmor::Installation> TIns::prepareInstallation(const QString& folder)
{
    QFile self(imagePath_);
    if (!self.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("No se puede leer el paquete de instalacion"));
    // The index is read afresh from the file, not taken from FormCreate's check.
    setup::PackageIndex index = setup::readPackageIndex(self, values_.PosicionPaquete);
    self.close();
    // The progress view is shown before the paths are checked, so a refused path leaves it showing
    // until Cancel is clicked.
    AlternarProgreso();
    ProgresoArchivo->setValue(0);
    ProgresoTotal->setValue(0);
    if (!edRuta->text().endsWith(QLatin1Char('/')))
        edRuta->setText(edRuta->text() + QLatin1Char('/'));
    auto inst = std::make_unique<tesmor::Installation>(imagePath_, std::move(index), folder, values_.ArchivoPrincipal);
    // checkPaths comes before createFolder so a refused path is reported before anything is
    // written.
    inst->checkPaths();
    inst->createFolder();
    return inst;
}

QStringList TIns::makeShortcuts(tesmor::Installation& inst)
{
    // The options as they read now: a box changed during the copy counts.
    const QString name = tesmor::shortcutFileName(values_.NombreAccesoDirecto);
    QStringList leftOut;
    if (AccesoEscritorio)
        leftOut << inst.CrearAccesoEscritorio(desktopFolder, name);
    if (AccesoMenuInicio)
        leftOut << inst.CrearAccesoMenuInicio(applicationsFolder, tesmor::startMenuFolder(values_.CarpetaMenuInicio),
                                              name);
    // Shortcuts that were made return empty strings; removing those leaves only the reasons.
    leftOut.removeAll(QString());
    return leftOut;
}

void TIns::finish(const tesmor::Installation& inst, const QStringList& leftOut)
{
    setAutoText(lblInfo, QStringLiteral("Instalacion completada"));
    platform::Prompt done{QStringLiteral("Instalacion completada"), QStringLiteral("La instalacion se completo con exito"),
                          platform::PromptIcon::Information, platform::ButtonOk};
    // Each left-out shortcut adds its own line to the message, separated by "\r".
    for (const QString& line : leftOut)
        done.text += QLatin1Char('\r') + line;
    if (PreguntarEjecutar) {
        done.text += QStringLiteral("\rQuieres ejecutar ") + text(values_.NombrePrograma);
        done.icon = platform::PromptIcon::Question;
        done.buttons = platform::ButtonYes | platform::ButtonNo;
    }
    const int answer = platform::prompts().ask(done);
    if (PreguntarEjecutar && answer == platform::ButtonYes) {
        const QString program = inst.mainFilePath();
        // The installed main file is started directly, in its own folder, only when its first
        // bytes show an ELF executable or a script; anything else goes to the shell's opener.
        if (tesmor::isExecutableFile(program))
            platform::shell().startDetached(program, {}, QFileInfo(program).path());
        else
            platform::shell().open(program);
    }
    // Cleared before endProgram so the window's close is accepted rather than asked about.
    Instalando = false;
    endProgram();
}
