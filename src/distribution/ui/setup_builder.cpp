/*
 * The setup builder window: a data page with the information text, installation options, picture
 * and icon, and a files page whose list rows hold a target name, a source path and a size text.
 * Row i of the list and item i of the main-file combo box stand for the same file, and adding,
 * removing, renaming and clearing here change both together. values() collects every control into
 * SetupValues for the writer, and Preview fills the preview window from the same controls. While
 * writing_ is set the window refuses to close.
 */
#include "distribution/ui/setup_builder.h"

#include "distribution/core/icon_place.h"
#include "distribution/core/pe_icons.h"
#include "distribution/core/setup_media.h"
#include "distribution/core/setup_writer.h"
#include "distribution/core/file_length.h"
#include "distribution/core/size_text.h"
#include "distribution/ui/carried_tesmor.h"
#include "distribution/ui/progress_window.h"
#include "distribution/ui/icon_view.h"
#include "distribution/ui/setup_preview.h"
#include "platform/core/regular_file.h"
#include "platform/core/app_info.h"
#include "platform/core/picture_place.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"
#include "platform/ui/window_frame.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/text_codec.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>

// Set by the progress window's Cancel button and read by the writer through
// ProgressDisplay::cancelRequested.
bool Cancelar_Inst = false;
TFCrear_Instalacion* FCrear_Instalacion = nullptr;

namespace {

// Counted with limitLength, so each line break uses two of these.
constexpr int kInfoLimit = 3000;

// Characters as the limit counts them: a line break is CR LF.
qsizetype limitLength(const QString& text)
{
    // Adds one for every kind of line break, as each becomes CR LF in infoText; "ab\ncd" counts 6.
    qsizetype n = text.size();
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            ++n;
    return n;
}

// The information memo: typing and pasting stop at 3000 characters.
class InfoMemo final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // The selection counts as free, since typing or pasting replaces it: 2990 counted characters
    // with 4 selected leave 14.
    qsizetype room() const
    {
        return kInfoLimit - limitLength(toPlainText()) + limitLength(textCursor().selectedText());
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // Return and Enter become a line break, counted as two; keys whose text does not print
        // (moves, deletes, shortcuts) are never refused, so editing still works at the limit.
        QString typed = e->text();
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            typed = QStringLiteral("\n");
        const bool inserts = !typed.isEmpty() && (typed == QLatin1String("\n") || typed.at(0).isPrint());
        if (inserts && !isReadOnly() && limitLength(typed) > room()) {
            // Accepted so the refused key goes no further.
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        QString text = source->text();
        // Every clipboard break becomes a single "\n" first, so each is counted once, as two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Cuts the text at the last character that still fits instead of refusing it whole: with 3
        // left, "a\nb" keeps "a\n" and drops "b".
        qsizetype left = room(), keep = 0;
        for (; keep < text.size(); ++keep) {
            left -= text.at(keep) == QLatin1Char('\n') ? 2 : 1;
            if (left < 0)
                break;
        }
        insertPlainText(text.left(keep));
    }
};

// Only the first column ("Create in ") is edited in place; the builder takes the new caption.
class CaptionDelegate final : public QStyledItemDelegate {
public:
    CaptionDelegate(TFCrear_Instalacion* builder, QTreeWidget* list)
        : QStyledItemDelegate(list), builder_(builder), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // No editor for any other column, so the source path and size text cannot be changed by
        // hand.
        if (index.column() != 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = list_->topLevelItem(index.row());
        if (!line || !item)
            return;
        const QString text = line->text();
        // The model is not written directly: ListaEdited sets the text, adds the leading "\" and
        // keeps the combo box in step, with any error handled by platform::guardedCall.
        platform::guardedCall([&] { builder_->ListaEdited(item, text); });
    }

private:
    TFCrear_Instalacion* builder_;
    QTreeWidget* list_;
};

// The file list: the in-place editing always edits the caption (the row's first column).
class FileList final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Every edit request goes to column 0 of the same row, so an edit key or a click on the
        // path or size still edits the target name.
        return QTreeWidget::edit(index.siblingAtColumn(0), trigger, event);
    }
};

// Decodes a UTF-8 literal, for texts with non-ASCII characters such as the "·" in a dialog title.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The file list's columns in the proportions 100 : 196 : 52 of the list's inner width, the room
// of a vertical scroll bar left free, so that no horizontal scroll bar is needed; the size column
// takes at least what the longest size text of a package file needs, and every column at least
// its title.
void fitColumns(QTreeWidget* list)
{
    QStyle* style = list->style();
    // The inner width less a vertical scroll bar's room, so the columns fit even when one appears.
    const int room = list->width() - 2 * list->frameWidth() - style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    QStyleOptionViewItem item;
    item.initFrom(list);
    item.features = QStyleOptionViewItem::HasDisplay;
    // The text that the largest allowed package file would show, in the list's style and the local
    // decimal point.
    item.text = sizeText(setup::kMaxFileSize, QLocale().decimalPoint());
    const int sizeNeeds = std::max(style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), list).width(),
                                   list->header()->sectionSizeHint(2));
    // With room 348 and a narrow enough size text, the widths come out as 100, 196 and 52; a wider
    // size text takes its room from the first two columns.
    const int sizeWidth = std::max(room * 52 / 348, sizeNeeds);
    const int first = std::max((room - sizeWidth) * 100 / 296, list->header()->sectionSizeHint(0));
    list->setColumnWidth(0, first);
    list->setColumnWidth(1, room - sizeWidth - first);
    list->setColumnWidth(2, sizeWidth);
}


} // namespace

TFCrear_Instalacion::TFCrear_Instalacion(QWidget* parent) : DeferredDialog(parent)
{
    // Registers the distribution resources, from which Preview takes its default picture.
    Q_INIT_RESOURCE(distribution);
    setObjectName(QStringLiteral("FCrear_Instalacion"));
    // Only the window frame is set up here; the controls come in buildControls.
    setUpToolWindow(this, QStringLiteral("Create Setup.exe "), scaleX(361), scaleY(383));
}

void TFCrear_Instalacion::buildControls()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(scaled(QRect(0, 0, 361, 352)));
    // The data page is laid out in unscaled design units, unlike the files page, which scales as
    // it places; scaleChildren below converts the data page in one pass.
    buildDatos();
    buildArchivos();
    PageControl1->setCurrentWidget(Datos);
    // The data page holds the original layout scaled to the font; the pages and the window grow
    // by what its group title needs.
    const int grown = scaleChildren(Datos);
    PageControl1->setGeometry(scaled(QRect(0, 0, 361, 352)).adjusted(0, 0, 0, grown));
    setFixedSize(scaleX(361), scaleY(383) + grown);

    // The buttons move down by the same growth, so they stay under the pages.
    Previsualizar_Inst = placeControl<QPushButton>(this, QStringLiteral("Previsualizar_Inst"),
                                                   QStringLiteral("Preview Installation     "),
                                                   scaled(QRect(4, 355, 175, 25)).translated(0, grown));
    Crear_Inst = placeControl<QPushButton>(this, QStringLiteral("Crear_Inst"), QStringLiteral("Create Setup.exe "),
                                           scaled(QRect(182, 355, 175, 25)).translated(0, grown));
    for (QPushButton* b : {Previsualizar_Inst, Crear_Inst})
        b->setAutoDefault(false);
    connect(Previsualizar_Inst, &QPushButton::clicked, this, platform::guarded([this] { Previsualizar_InstClick(); }));
    connect(Crear_Inst, &QPushButton::clicked, this, platform::guarded([this] { Crear_InstClick(); }));

    centreOnScreen(this);
    // Runs after every control exists, since it sets Img_Icono's picture.
    FormCreate();
}

void TFCrear_Instalacion::buildDatos()
{
    Datos = new QWidget;
    Datos->setObjectName(QStringLiteral("Datos"));
    PageControl1->addTab(Datos, QStringLiteral("Date "));
    QFont bold = font();
    bold.setBold(true);
    buildInfo(bold);

    // Geometry in design units, like all of the data page, scaled afterwards by scaleChildren.
    GroupBox3 = new QGroupBox(QStringLiteral("Installation Configuration     "), Datos);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(QRect(4, 108, 345, 216));
    GroupBox3->setFont(bold);
    buildConfiguration();
}

void TFCrear_Instalacion::buildInfo(const QFont& bold)
{
    Label1 = placeControl<QLabel>(Datos, QStringLiteral("Label1"),
                                  QStringLiteral("Information about game, author, etc. (max 3000 chars)   "), QRect(4, 4, 345, 14));
    Label1->setFont(bold);
    Info = new InfoMemo(Datos);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(QRect(4, 19, 345, 86));
    Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Info->setContextMenuPolicy(Qt::CustomContextMenu);

    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    Cargartexto1 = Popup->addAction(QStringLiteral("Load text from file       "));
    Cargartexto1->setObjectName(QStringLiteral("Cargartexto1"));
    Popup->addSeparator()->setObjectName(QStringLiteral("N1"));
    Borrartodo1 = Popup->addAction(QStringLiteral("Delete All "));
    Borrartodo1->setObjectName(QStringLiteral("Borrartodo1"));
    connect(Cargartexto1, &QAction::triggered, this, platform::guarded([this] { Cargartexto1Click(); }));
    connect(Borrartodo1, &QAction::triggered, this, platform::guarded([this] { Borrartodo1Click(); }));
    // Replaces the memo's own context menu with Popup, opened at the click point mapped to the
    // screen.
    connect(Info, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup->popup(Info->viewport()->mapToGlobal(at)); });
}

void TFCrear_Instalacion::buildConfiguration()
{
    // The group's caption is bold; its contents keep the window's font.
    QFont plain = font();
    plain.setBold(false);

    auto check = [&](const QString& name, const QString& caption, int top) {
        auto* c = placeControl<QCheckBox>(GroupBox3, name, caption, QRect(8, top, 332, 17));
        c->setFont(plain);
        // Every option starts checked, matching the defaults of SetupValues.
        c->setChecked(true);
        return c;
    };
    CheckEscritorio = check(QStringLiteral("CheckEscritorio"),
                            QStringLiteral("Check \"Create Folder if it doesn't exist\" selected.       "), 15);
    CheckInicio = check(QStringLiteral("CheckInicio"),
                        QStringLiteral("Check \"Create new entry in the start menu\" selected        "), 32);
    CheckPreguntar = check(QStringLiteral("CheckPreguntar"),
                           QStringLiteral("Ask to launch the game after setup is finished.                   "), 49);

    auto field = [&](QLabel*& label, QLineEdit*& edit, const QString& labelName, const QString& caption,
                     const QString& editName, int top, int width) {
        label = placeControl<QLabel>(GroupBox3, labelName, caption, QRect(8, top + 3, 124, 14));
        label->setFont(plain);
        edit = new QLineEdit(GroupBox3);
        edit->setObjectName(editName);
        edit->setFont(plain);
        edit->setGeometry(QRect(134, top, width, 21));
        // The label's mnemonic focuses its edit.
        label->setBuddy(edit);
    };
    field(Label2, edNombre, QStringLiteral("Label2"), QStringLiteral("Game Name:       "), QStringLiteral("edNombre"), 70, 203);
    field(Label3, edCaption, QStringLiteral("Label3"), QStringLiteral("Window Title:        "), QStringLiteral("edCaption"), 94, 203);
    field(Label4, edInicio, QStringLiteral("Label4"), QStringLiteral("Startmenu Folder:   "), QStringLiteral("edInicio"), 118, 203);
    field(Label5, edRuta, QStringLiteral("Label5"), QStringLiteral("Default Installation Dir "), QStringLiteral("edRuta"), 142, 203);
    field(Label6, edImagen, QStringLiteral("Label6"), QStringLiteral("Image (*.bmp):      "), QStringLiteral("edImagen"), 166, 178);
    // The four text fields hold at most 100 characters each; the picture field, which holds a
    // path, has no limit.
    for (QLineEdit* e : {edNombre, edCaption, edInicio, edRuta})
        e->setMaxLength(100);
    edRuta->setText(QStringLiteral("~/TGames/"));

    Abrir_Imagen = placeControl<QPushButton>(GroupBox3, QStringLiteral("Abrir_Imagen"), QStringLiteral("..."),
                                             QRect(315, 166, 22, 21));
    Abrir_Imagen->setFont(plain);
    Abrir_Imagen->setAutoDefault(false);
    connect(Abrir_Imagen, &QPushButton::clicked, this, platform::guarded([this] { Abrir_ImagenClick(); }));

    Label7 = placeControl<QLabel>(GroupBox3, QStringLiteral("Label7"), QStringLiteral("Icon: "), QRect(8, 193, 110, 14));
    Label7->setFont(plain);
    Img_Icono = new QLabel(GroupBox3);
    Img_Icono->setObjectName(QStringLiteral("Img_Icono"));
    Img_Icono->setGeometry(134, 182, 32, 32);
    Img_Icono->setCursor(Qt::PointingHandCursor);
    // A label has no click signal: eventFilter turns a left-button release on it into
    // Img_IconoClick.
    Img_Icono->installEventFilter(this);
}

void TFCrear_Instalacion::buildArchivos()
{
    Archivos = new QWidget;
    Archivos->setObjectName(QStringLiteral("Archivos"));
    PageControl1->addTab(Archivos, QStringLiteral("Files   "));

    Button2 = placeControl<QPushButton>(Archivos, QStringLiteral("Button2"), QStringLiteral("Add File      "), scaled(QRect(4, 4, 96, 23)));
    Button3 = placeControl<QPushButton>(Archivos, QStringLiteral("Button3"), QStringLiteral("Delete File   "), scaled(QRect(102, 4, 96, 23)));
    Button5 = placeControl<QPushButton>(Archivos, QStringLiteral("Button5"), QStringLiteral("Delete All "), scaled(QRect(200, 4, 96, 23)));
    for (QPushButton* b : {Button2, Button3, Button5})
        b->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, platform::guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, platform::guarded([this] { Button3Click(); }));
    connect(Button5, &QPushButton::clicked, this, platform::guarded([this] { Button5Click(); }));

    Lista = new FileList(Archivos);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setGeometry(scaled(QRect(4, 31, 345, 256)));
    Lista->setRootIsDecorated(false);
    Lista->setUniformRowHeights(true);
    // One row at a time, which Button3Click relies on when it takes the first selected item.
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts on the edit key or on a click on an already selected row.
    Lista->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Lista->setHeaderLabels({QStringLiteral("Create in "), QStringLiteral("File   "), QStringLiteral("Size  ")});
    Lista->header()->setStretchLastSection(false);
    // Called after the geometry is set, since it reads the list's width; with the last section not
    // stretching, the widths it sets hold.
    fitColumns(Lista);
    Lista->setItemDelegate(new CaptionDelegate(this, Lista));

    Label8 = placeControl<QLabel>(Archivos, QStringLiteral("Label8"), QStringLiteral("Main File:        "), scaled(QRect(4, 297, 90, 14)));
    Archivo_Principal = new QComboBox(Archivos);
    Archivo_Principal->setObjectName(QStringLiteral("Archivo_Principal"));
    Archivo_Principal->setGeometry(scaled(QRect(96, 294, 253, 21)));
    // Not editable, so the main file is always one of the list's target names or none.
    Archivo_Principal->setEditable(false);
    Archivo_Principal->setToolTip(
        QStringLiteral("Main executable file of the game (executed after the installation)                                       "));
    Label8->setBuddy(Archivo_Principal);
}

qint64 TFCrear_Instalacion::TamanyoArchivo(const QString& path) const { return distribution::fileLength(path); }

void TFCrear_Instalacion::Button2Click()
{
    platform::FileDialogSpec spec;
    spec.mustExist = true;
    const std::optional<QStringList> chosen = platform::dialogs().openFiles(this, spec);
    if (!chosen)
        return;
    const QString point = QLocale().decimalPoint();
    for (const QString& path : *chosen) {
        // Measured first, so a file that cannot be opened adds neither a row nor an entry.
        const qint64 size = TamanyoArchivo(path);
        // The target name is "\" and the bare file name: "/home/x/game.exe" gives "\game.exe".
        const QString caption = QLatin1Char('\\') + QFileInfo(path).fileName();
        auto* row = new QTreeWidgetItem(Lista, {caption, path, sizeText(size, point)});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        Archivo_Principal->addItem(caption);
        // The first file added to an empty combo box becomes the main file; later additions keep
        // the current choice.
        if (Archivo_Principal->currentIndex() < 0)
            Archivo_Principal->setCurrentIndex(0);
    }
}

void TFCrear_Instalacion::Button3Click()
{
    const QList<QTreeWidgetItem*> selected = Lista->selectedItems();
    if (selected.isEmpty())
        return;
    // The same index goes from both; the main-file choice follows its item: with the choice at 3,
    // removing row 1 gives 2, removing row 3 leaves none (-1), removing row 5 keeps 3.
    const int row = Lista->indexOfTopLevelItem(selected.first());
    const int chosen = Archivo_Principal->currentIndex();
    delete Lista->takeTopLevelItem(row);
    Archivo_Principal->removeItem(row);
    if (chosen == row)
        Archivo_Principal->setCurrentIndex(-1);
    else
        Archivo_Principal->setCurrentIndex(chosen > row ? chosen - 1 : chosen);
}

void TFCrear_Instalacion::Button5Click()
{
    Lista->clear();
    Archivo_Principal->clear();
    // With no current item, values() gives an empty main file.
    Archivo_Principal->setCurrentIndex(-1);
}

void TFCrear_Instalacion::ListaEdited(QTreeWidgetItem* item, const QString& text)
{
    const int row = Lista->indexOfTopLevelItem(item);
    // An item no longer in the list is ignored.
    if (row < 0)
        return;
    // Every package name starts with "\" (the setup program drops the first character).
    const QString caption = text.startsWith(QLatin1Char('\\')) ? text : QLatin1Char('\\') + text;
    item->setText(0, caption);
    // The current choice is read before the rename and set again after it, so the main file stays
    // the same row.
    const int chosen = Archivo_Principal->currentIndex();
    Archivo_Principal->setItemText(row, caption);
    Archivo_Principal->setCurrentIndex(chosen);
}

void TFCrear_Instalacion::Cargartexto1Click()
{
    platform::FileDialogSpec spec;
    spec.mustExist = true;
    const std::optional<QStringList> chosen = platform::dialogs().openFiles(this, spec);
    // Several files may be chosen; only the first is read.
    if (!chosen || chosen->isEmpty())
        return;
    // Replacing a non-empty text needs a Yes; an empty memo is replaced without asking.
    if (!Info->document()->isEmpty()
        && platform::messageBox(QStringLiteral("Se va a borrar el texto actual\rContinuar?"),
                                platform::PromptIcon::Question, platform::ButtonYes | platform::ButtonNo)
               != platform::ButtonYes)
        return;
    QString text = platform::decodeText(platform::readWholeFile(chosen->first())).text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one trailing line break is dropped; all breaks are single "\n" by then.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    Info->setPlainText(text);
}

void TFCrear_Instalacion::Borrartodo1Click() { Info->clear(); }

// Accepts only a file of exactly setup::kPictureSize bytes that isLayoutPicture approves; the
// length is measured before the read, so other files are not read whole. The path then sits in
// edImagen, where it can still be edited by hand.
void TFCrear_Instalacion::Abrir_ImagenClick()
{
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Abir imagen (116x290, 256 colores)");
    spec.filters = {QStringLiteral("Bitmaps (*.bmp)")};
    const std::optional<QString> path = platform::dialogs().openFile(this, spec);
    if (!path)
        return;
    const qint64 size = TamanyoArchivo(*path);
    if (size == setup::kPictureSize && setup::isLayoutPicture(platform::readWholeFile(*path)))
        edImagen->setText(*path);
    else
        platform::messageBox(setupPictureMessage(), platform::PromptIcon::Error);
}

// An executable's first icon is written to the Icono.ico path and chosen from there, marked as
// taken from an executable so FormClose can remove it; an .ico file is chosen where it is. A
// refused icon leaves the earlier choice in place, and any other extension changes nothing.
void TFCrear_Instalacion::Img_IconoClick()
{
    platform::FileDialogSpec spec;
    spec.title = u8("Abir icono (32x32·16 colores)");
    spec.filters = {QStringLiteral("Iconos y archivos ejecutables (*.ico *.exe)"), QStringLiteral("Iconos (*.ico)"),
                    QStringLiteral("Archivos ejecutables (*.exe)")};
    const std::optional<QString> path = platform::dialogs().openFile(this, spec);
    if (!path)
        return;
    const QString name = QFileInfo(*path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (extension == QLatin1String(".exe")) {
        const distribution::PeIcon icon = distribution::extractFirstIcon(platform::readWholeFile(*path));
        // An executable without any icon (or not one at all) is an error; nothing changes.
        if (!icon.ok())
            throw platform::Error(distribution::peIconMessage(icon.status));
        if (!isSetupIcon(icon.icoFile)) {
            platform::messageBox(setupIconMessage(), platform::PromptIcon::Information);
            return;
        }
        const QString made = distribution::iconoIcoPath(Ruta_Config);
        platform::writeFileAtomically(made, icon.icoFile);
        setIconChoice(made, icon.icoFile, true);
    } else if (extension == QLatin1String(".ico")) {
        const qint64 size = TamanyoArchivo(*path);
        // The length is checked before the read, so only a file of setup::kIconFileSize bytes is
        // read whole; others give an empty array that isSetupIcon refuses.
        const QByteArray file = size == setup::kIconFileSize ? platform::readWholeFile(*path) : QByteArray();
        if (!isSetupIcon(file)) {
            platform::messageBox(setupIconMessage(), platform::PromptIcon::Information);
            return;
        }
        setIconChoice(*path, file, false);
    }
}

// Path, origin flag and picture are set together, so the picture always shows the icon that
// values() will pass on.
void TFCrear_Instalacion::setIconChoice(const QString& path, const QByteArray& iconFile, bool fromExecutable)
{
    RutaIcono = path;
    iconFromExecutable_ = fromExecutable;
    Img_Icono->setPixmap(distribution::pixmapOfIcon(iconFile));
}

void TFCrear_Instalacion::FormCreate()
{
    // An empty icon path; the picture shows the carried image's own icon, made into an icon file
    // by setupIconFile.
    RutaIcono.clear();
    Img_Icono->setPixmap(distribution::pixmapOfIcon(setupIconFile(carriedTesmorIcon())));
}

void TFCrear_Instalacion::FormClose()
{
    // Removes the Icono.ico written from an executable, and only while the current choice is still
    // that very file.
    if (iconFromExecutable_ && !RutaIcono.isEmpty() && RutaIcono == distribution::iconoIcoPath(Ruta_Config) && QFileInfo(RutaIcono).isFile())
        QFile::remove(RutaIcono);
}

void TFCrear_Instalacion::closeEvent(QCloseEvent* event)
{
    // Closing is refused while writing_ is set.
    if (writing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFCrear_Instalacion::reject()
{
    // Escape ends here, and QDialog::closeEvent calls reject as well, so both are refused while
    // writing and both run FormClose.
    if (writing_)
        return;
    platform::guardedCall([this] { FormClose(); });
    QDialog::reject();
}

bool TFCrear_Instalacion::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the icon label counts as a click; the event is then consumed.
    if (watched == Img_Icono && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        platform::guardedCall([this] { Img_IconoClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TFCrear_Instalacion::infoText() const
{
    QString text = Info->toPlainText();
    // Lines joined by CR LF, the form SetupValues::info holds and the memo's limit counts.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

SetupValues TFCrear_Instalacion::values() const
{
    SetupValues v;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        v.rows.append({Lista->topLevelItem(i)->text(0), Lista->topLevelItem(i)->text(1)});
    // No current item gives an empty main file rather than any item's text.
    v.mainFile = Archivo_Principal->currentIndex() < 0 ? QString() : Archivo_Principal->currentText();
    v.info = infoText();
    v.name = edNombre->text();
    v.caption = edCaption->text();
    v.startMenu = edInicio->text();
    v.installDir = edRuta->text();
    v.picture = edImagen->text();
    // Empty when no icon was chosen since FormCreate.
    v.icon = RutaIcono;
    v.desktop = CheckEscritorio->isChecked();
    v.startMenuEntry = CheckInicio->isChecked();
    v.askRun = CheckPreguntar->isChecked();
    return v;
}

void TFCrear_Instalacion::Previsualizar_InstClick()
{
    qint64 total = 0;
    // The required space is the sum of each row's source length, measured now.
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        total += TamanyoArchivo(Lista->topLevelItem(i)->text(1));
    FPre_Inst->ensureBuilt();
    FPre_Inst->setWindowTitle(edCaption->text());
    FPre_Inst->PInfo->setPlainText(Info->toPlainText());
    FPre_Inst->PCheckEscritorio->setChecked(CheckEscritorio->isChecked());
    FPre_Inst->PCheckInicio->setChecked(CheckInicio->isChecked());
    FPre_Inst->PedRuta->setText(edRuta->text());
    FPre_Inst->PNArchivos->setText(QStringLiteral("Archivos totales:    ") + QString::number(Lista->topLevelItemCount()));
    FPre_Inst->PEspacio->setText(QStringLiteral("Espacio requerido: ") + QString::number(total) + QStringLiteral(" bytes"));

    QImage picture;
    // A picture named in edImagen is read from that file; otherwise the resource picture is shown.
    if (distribution::namesFile(edImagen->text())) {
        // Opened without blocking; a FIFO or a device is refused.
        QFile file;
        if (const int error = platform::openRegularFile(file, edImagen->text()))
            throw platform::Error(distribution::inputOutputError(error), error);
        QImageReader reader(&file, QFileInfo(edImagen->text()).suffix().toLower().toLatin1());
        // An image that needs more than 64 MB to decode is refused, and the reader's error text is
        // thrown.
        reader.setAllocationLimit(64);
        if (!reader.read(&picture))
            throw platform::Error(reader.errorString());
    } else {
        picture = QImage(QStringLiteral(":/distribution/bmpinst.bmp"));
    }
    // Cut at 116 x 290 from the top-left corner, then drawn as the setup program draws its
    // picture: scaled by one factor both ways, centred in its place.
    const QImage cut = picture.copy(0, 0, std::min(picture.width(), setup::kPictureWidth),
                                    std::min(picture.height(), setup::kPictureHeight));
    QLabel* place = FPre_Inst->PImagen;
    QPixmap shown(place->size());
    // Transparent, so the room around the centred picture shows the label's background.
    shown.fill(Qt::transparent);
    {
        // The painter lives in this block so that painting has ended before the pixmap is handed
        // to the label.
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(platform::picturePlace(QRect(QPoint(0, 0), place->size()), cut.size()), cut);
    }
    place->setPixmap(shown);
    // Modal: returns when the preview window is closed.
    FPre_Inst->exec();
}
