/*
 * A tool window that replaces the icon image inside an interpreter executable with the image of a
 * chosen icon file. Opening an interpreter (Abrir1Click, then AbrirInterprete) and opening an icon
 * (Abriricono1Click) each check the file, store the name, record the outcome in tqiPassed_ or
 * iconPassed_ and show the version, size or picture in the labels. Apply (Aplicar1Click) needs
 * both flags set, reads both files again, rechecks them with the same tests and only then writes
 * the patched interpreter over the chosen one. The controls are built in the buildControls
 * override, not in the constructor.
 */
#include "distribution/ui/cambiar_icono.h"

#include "distribution/core/file_length.h"
#include "distribution/core/icon_file.h"
#include "distribution/core/icon_place.h"
#include "distribution/core/pe_icons.h"
#include "distribution/core/tqi_icon.h"
#include "distribution/ui/icon_view.h"
#include "platform/core/app_info.h"
#include "platform/ui/window_frame.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>

// Null until an instance is assigned to it.
TFCambiar_Icono* FCambiar_Icono = nullptr;

namespace {

// The client area below the menu bar, in design pixels.
const QSize kClient(193, 125);

// Shown as an error both when an opened interpreter fails isPatchableInterpreter and when Apply's
// recheck of it fails.
const QString kWrongVersion = QStringLiteral("El programa tqi tiene que ser de la version 0.73");
// Shown for every icon that fails the checks, when it is chosen and again at Apply; the byte count
// in the text is taken from kTqiIconFileSize.
const QString kWrongIcon = QStringLiteral("El icono tiene que ser de 32x32·16 bits (")
    + QString::number(distribution::kTqiIconFileSize) + QStringLiteral(" bytes)");

// A label at a place of the original layout, scaled to the font, with the label's own font made
// bold.
QLabel* boldLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* l = placeControl<QLabel>(parent, name, caption, scaled(place));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A label that sizes itself to its text, at a place of the original layout.
QLabel* autoLabel(QWidget* parent, const QString& name, const QPoint& at)
{
    // Placed with zero size; adjustSize then fits the (here empty) text, so every later text must
    // go through setAutoText to resize the label again.
    auto* l = placeControl<QLabel>(parent, name, QString(), QRect(scaleX(at.x()), scaleY(at.y()), 0, 0));
    l->adjustSize();
    return l;
}

// The file's bytes when it has the given length; nothing otherwise.
QByteArray readIfSize(const QString& path, qint64 size)
{
    // The length is measured before reading, so a file of any other length is never read whole;
    // the empty array returned then fails isPatchableInterpreter and isPatchIcon, which both
    // require an exact size.
    return distribution::fileLength(path) == size ? platform::readWholeFile(path) : QByteArray();
}

// These labels have no fixed width: without adjustSize a longer text would be cut at the size of
// the previous one.
void setAutoText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

// Only the window frame, at the design client size scaled to the font, is set up here.
TFCambiar_Icono::TFCambiar_Icono(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FCambiar_Icono"));
    const QSize client = scaled(kClient);
    setUpToolWindow(this, QStringLiteral("Change TQI icon     "), client.width(), client.height());
}

void TFCambiar_Icono::buildControls()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Drawn inside the window rather than as a native menu, so that its sizeHint height below is
    // the height it really takes and the client area can start under it.
    MainMenu1->setNativeMenuBar(false);
    tqi1 = MainMenu1->addMenu(QStringLiteral("TQI"));
    tqi1->setObjectName(QStringLiteral("tqi1"));
    // Each action's handler is a member function pointer called on this dialog, run inside
    // platform::guarded so an error it throws is handled there.
    auto item = [this](const QString& name, const QString& caption, void (TFCambiar_Icono::*handler)()) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        setCaption(a, caption);
        tqi1->addAction(a);
        if (handler)
            connect(a, &QAction::triggered, this, platform::guarded([this, handler] { (this->*handler)(); }));
        return a;
    };
    Abrir1 = item(QStringLiteral("Abrir1"), QStringLiteral("Open tqi "), &TFCambiar_Icono::Abrir1Click);
    Abriricono1 = item(QStringLiteral("Abriricono1"), QStringLiteral("Open Icon  "), &TFCambiar_Icono::Abriricono1Click);
    Aplicar1 = item(QStringLiteral("Aplicar1"), QStringLiteral("Apply  "), &TFCambiar_Icono::Aplicar1Click);
    Guardarcomocopia1 = item(QStringLiteral("Guardarcomocopia1"), QStringLiteral("Save a copy       "), nullptr);
    tqi1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Cerrar1 = item(QStringLiteral("Cerrar1"), QStringLiteral("Close Window  "), &TFCambiar_Icono::Cerrar1Click);

    // The client area lies below the menu bar.
    const int menuHeight = MainMenu1->sizeHint().height();
    const QSize client = scaled(kClient);
    MainMenu1->setGeometry(0, 0, client.width(), menuHeight);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    // The area has the scaled design client size; the window's fixed height below adds the menu
    // height to it.
    area->setGeometry(QRect(QPoint(0, menuHeight), client));

    GroupBox1 = new QGroupBox(area);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Starts 5 design pixels above the area and is 130 high against the area's 125, so the top of
    // its frame lies outside the visible area.
    GroupBox1->setGeometry(scaled(QRect(0, -5, 193, 130)));
    Label1 = boldLabel(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Version:"), QRect(6, 9, 47, 13));
    lblVersion = autoLabel(GroupBox1, QStringLiteral("lblVersion"), QPoint(64, 9));
    Label2 = boldLabel(GroupBox1, QStringLiteral("Label2"), QStringLiteral("Tamaño:"), QRect(6, 36, 50, 13));
    lblTamanyo = autoLabel(GroupBox1, QStringLiteral("lblTamanyo"), QPoint(64, 36));
    Label3 = boldLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Icon: "), QRect(6, 64, 37, 13));
    Imagen = new QLabel(GroupBox1);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    // The position scales with the font, the size stays 32 x 32 pixels, the size of the icon image
    // shown.
    Imagen->setGeometry(scaleX(81), scaleY(81), 32, 32);
    Imagen->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Fixed, so the absolute placement of every control holds; the height is menu plus client
    // area.
    setFixedSize(client.width(), menuHeight + client.height());
}

TFCambiar_Icono::~TFCambiar_Icono() = default;

// Centres only on shows the program requests; spontaneous ones, which come from the window system,
// keep the current position.
void TFCambiar_Icono::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

// An icon that cannot be decoded gives a null pixmap, which leaves the label showing nothing.
void TFCambiar_Icono::showIcon(const QByteArray& icoFile)
{
    Imagen->setPixmap(distribution::pixmapOfIcon(icoFile));
}

// The dialog opens on the last chosen interpreter; the new name is stored before any check, and
// whether it passed lives only in tqiPassed_.
void TFCambiar_Icono::Abrir1Click()
{
    platform::FileDialogSpec spec;
    spec.filters = {QStringLiteral("Exes de tqi (*.exe)")};
    spec.fileName = tqiName_;
    const auto chosen = platform::dialogs().openFile(this, spec);
    if (!chosen)
        return;
    tqiName_ = *chosen;
    AbrirInterprete(tqiName_);
}

void TFCambiar_Icono::AbrirInterprete(const QString& path)
{
    // The interpreter must open for reading and writing, as Apply will write it; what is not a
    // regular file is refused with that reason.
    QFile f;
    // A nonzero code means the file could not be opened or is not a regular file; the same code
    // chooses the reason added to the message.
    const int error = platform::openRegularFile(f, path);
    if (error != 0 || !platform::canWriteFile(path)) {
        // Cleared on every failure, since tqiName_ already names the new file: an earlier
        // interpreter that passed can no longer be patched under this name.
        tqiPassed_ = false;
        platform::messageBox(platform::withNotRegularReason(QStringLiteral("Error al abrir el archivo"), error),
                             platform::PromptIcon::Error);
        return;
    }
    const qint64 size = f.size();
    // Only a file of exactly kTqiSize bytes is read; any other size leaves the array empty, which
    // isPatchableInterpreter refuses.
    const QByteArray bytes = size == distribution::kTqiSize ? f.readAll() : QByteArray();
    f.close();
    // Besides its size, the build is recognised by its header and the icon image where the
    // patch goes.
    if (!distribution::isPatchableInterpreter(bytes)) {
        tqiPassed_ = false;
        platform::messageBox(kWrongVersion, platform::PromptIcon::Error);
        return;
    }
    tqiPassed_ = true;
    // The version text is fixed, because passing isPatchableInterpreter is what identifies the
    // build.
    setAutoText(lblVersion, QStringLiteral("Tarqo 0.73"));
    setAutoText(lblTamanyo, QString::number(size) + QStringLiteral(" bytes"));
    // The picture is only for display: an interpreter whose first icon cannot be extracted still
    // passes, and the old picture is cleared.
    const distribution::PeIcon icon = distribution::extractFirstIcon(bytes);
    if (icon.ok())
        showIcon(icon.icoFile);
    else
        Imagen->clear();
}

// Chooses the icon to patch from. An .ico file that decodes is checked for the exact patchable
// form; an executable only has its first icon saved and shown. A file that is not an icon at all,
// or an executable without an icon, throws to the guard, while a wrong kind of icon only gets an
// information message.
void TFCambiar_Icono::Abriricono1Click()
{
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Abrir icono (32x32·24 bits)");
    spec.filters = {QStringLiteral("Iconos (*.ico)")};
    spec.fileName = iconName_;
    spec.mustExist = true;
    const auto chosen = platform::dialogs().openFile(this, spec);
    if (!chosen)
        return;
    iconName_ = *chosen;
    // Until this choice passes, there is nothing to patch from.
    iconPassed_ = false;
    // Taken after the last dot of the whole path and compared case-sensitively, so "a.EXE" goes
    // down the icon-file branch, and "/x.d/icon" gives ".d/icon", also not ".exe".
    const qsizetype dot = iconName_.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : iconName_.mid(dot);

    if (extension != QLatin1String(".exe")) {
        const QByteArray bytes = platform::readWholeFile(iconName_);
        const distribution::IconFileInfo info = distribution::readIconFile(bytes);
        // Both a header that readIconFile rejects and bytes Qt cannot decode count as not an icon
        // file.
        if (!info.valid || distribution::pixmapOfIcon(bytes).isNull())
            throw platform::Error(distribution::invalidIconMessage());
        const qint64 size = distribution::fileLength(iconName_);
        // The file length, the header's 32 x 32 and isPatchIcon must all agree; only then is
        // iconPassed_ set and the picture replaced.
        if (size == distribution::kTqiIconFileSize && info.width == 32 && info.height == 32
            && distribution::isPatchIcon(bytes)) {
            iconPassed_ = true;
            showIcon(bytes);
        } else {
            platform::messageBox(kWrongIcon, platform::PromptIcon::Information);
        }
        return;
    }

    // An executable: its first icon is saved as Icono.ico and shown, but never patched from.
    const distribution::PeIcon icon = distribution::extractFirstIcon(platform::readWholeFile(iconName_));
    if (!icon.ok())
        throw platform::Error(distribution::peIconMessage(icon.status));
    // Written to the Icono.ico path derived from Ruta_Config, replacing any earlier file there;
    // iconPassed_ stays false whatever the icon's size.
    const QString icono = distribution::iconoIcoPath(Ruta_Config);
    platform::writeFileAtomically(icono, icon.icoFile);
    if (icon.width == 32 && icon.height == 32) {
        showIcon(icon.icoFile);
    } else {
        platform::messageBox(kWrongIcon, platform::PromptIcon::Information);
        // An icon of another size is shown nowhere and its saved copy is removed again.
        QFile::remove(icono);
    }
}

// Patches only when both choices passed and still pass. A file that no longer exists, a cleared
// flag or bytes that now fail a check each stop with a message, before anything is written.
void TFCambiar_Icono::Aplicar1Click()
{
    if (!QFileInfo(tqiName_).isFile()) {
        platform::messageBox(QStringLiteral("El archivo TQI ya no existe!"), platform::PromptIcon::Information);
        return;
    }
    if (!QFileInfo(iconName_).isFile()) {
        platform::messageBox(QStringLiteral("El icono seleccionado ya no existe!"), platform::PromptIcon::Information);
        return;
    }
    // Both files are checked again: either may have changed since it was chosen.
    const QByteArray tqi = tqiPassed_ ? readIfSize(tqiName_, distribution::kTqiSize) : QByteArray();
    if (!distribution::isPatchableInterpreter(tqi)) {
        platform::messageBox(kWrongVersion, platform::PromptIcon::Error);
        return;
    }
    const QByteArray ico = iconPassed_ ? readIfSize(iconName_, distribution::kTqiIconFileSize) : QByteArray();
    if (!distribution::isPatchIcon(ico)) {
        platform::messageBox(kWrongIcon, platform::PromptIcon::Information);
        return;
    }
    // The patched copy is built whole in memory from the two checked arrays, then written over
    // tqiName_ through writeFileAtomically.
    platform::writeFileAtomically(tqiName_, distribution::patchedInterpreter(tqi, ico));
}

void TFCambiar_Icono::Cerrar1Click() { close(); }
