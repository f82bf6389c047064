/*
 * Builds the settings window's three pages (General, Editor, tqi + tqc), fills them from the
 * configuration file and writes their values back through a SettingsWriteBack. The constructor
 * builds and scales the pages, sizes the window and fills the scheme table with defaults;
 * FormCreate then reads [config] and [contrastes], remembering each value read in the settings
 * baseline, loads the stored schemes and applies the last chosen one to the editors. The font
 * list, the size list and Enter in the size field all end in AplicarContraste. The write-back
 * methods store folder, switches, font, size and the chosen scheme's place in the file.
 */
#include "ide/ui/config_window.h"

#include "platform/ui/window_frame.h"
#include "platform/core/app_info.h"
#include "tools/core/tool_set.h"
#include "ide/core/file_association.h"
#include "ide/core/settings_baseline.h"
#include "ide/ui/initial_code_window.h"
#include "ide/ui/main_window.h"
#include "platform/core/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <array>


TFConfig* FConfig = nullptr;

namespace {

// Section and key names in the configuration file: [config] holds the tool folder and the
// switches, [contrastes] the font, the size and the last chosen scheme.
const QString kConfig = QStringLiteral("config");
const QString kContrastes = QStringLiteral("contrastes");
const QString kToolFolder = QStringLiteral("ruta_tarqo");
const QString kFontKey = QStringLiteral("tipo_letra");
const QString kSizeKey = QStringLiteral("tamanyo_letra");
const QString kLastSchemeKey = QStringLiteral("ultimo_contraste");

// The check boxes stored in [config], in the file's order, with their defaults.
struct SwitchKey {
    // Pointer to member, so FormCreate and writeBackSwitches read and write the same boxes from
    // this one table.
    QCheckBox* TFConfig::*box;
    QString key;
    // The value taken when the key is missing from the file.
    bool byDefault;
};
const std::array<SwitchKey, 8>& switchKeys()
{
    // Built on the first call and kept; both readers walk it in the same order.
    static const std::array<SwitchKey, 8> keys = {{
        {&TFConfig::CheckA, QStringLiteral("-a"), false},
        {&TFConfig::CheckG, QStringLiteral("-g"), false},
        {&TFConfig::CheckC, QStringLiteral("-c"), false},
        {&TFConfig::CheckW, QStringLiteral("-w"), false},
        {&TFConfig::CheckF, QStringLiteral("-f"), false},
        {&TFConfig::CheckB, QStringLiteral("-b"), false},
        {&TFConfig::Guardar_Antes, QStringLiteral("guardar_prg"), true},
        {&TFConfig::Borrar_Logs, QStringLiteral("borrar_logs"), true},
    }};
    return keys;
}

// Enter in the font-size field applies the font.
class EnterFilter : public QObject {
public:
    // Parented to the window, so it is destroyed with it.
    EnterFilter(TFConfig* owner) : QObject(owner), owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Goes through the same guard as the connected handlers: applying the font can
                // throw (a size that is not a whole number), and that must not leave the event
                // filter.
                platform::guardedCall([&] { owner_->Tamanyo_LetraKeyDown(key); });
                // Consumed, so neither the box nor the dialog acts on this Enter as well.
                return true;
            }
        }
        // Every other event takes its normal path.
        return QObject::eventFilter(watched, event);
    }

private:
    TFConfig* owner_;
};

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w)
{
    return placeControl<QCheckBox>(parent, name, caption, QRect(x, y, w, 17));
}

QGroupBox* group(QWidget* parent, const QString& title, const QRect& r)
{
    auto* g = new QGroupBox(title, parent);
    g->setGeometry(r);
    return g;
}

} // namespace

TFConfig::TFConfig()
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FConfig"));
    setWindowTitle(QStringLiteral("Kestrune Configuration   "));
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    buildGeneralPage();
    buildEditorPage();
    buildSwitchPage();
    // The pages hold the original layout scaled to the font; the window grows to hold them.
    int bottom = 0;
    // The order does not matter: only the lowest visible child of any page counts, so the hidden
    // Check_Asociar adds no height.
    for (QWidget* page : {TabSheet2, TabSheet3, TabSheet1}) {
        platform::scaleChildren(page);
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                bottom = std::max(bottom, w->geometry().bottom());
    }
    // The tab widget's frame, counted once at the top and once at the bottom.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The width is fixed; the height is the larger of the scaled 224 and tab bar plus frame plus
    // lowest child plus a 6-unit margin, so a large font makes the window taller.
    const QSize size(scaleX(280), std::max(scaleY(224), Paginas->tabBar()->sizeHint().height() + frame + bottom + scaleY(6)));
    setFixedSize(size);
    Paginas->setGeometry(0, 0, size.width(), size.height());
    centreOnScreen(this);
    // Every slot starts as Default; CargarContrastes then overwrites only the slots of stored
    // schemes.
    for (int i = 0; i < kMaxContrastes; ++i)
        Contrastes[i] = contrasteDefault();
    // Needs every control built and the table filled, since it selects rows and applies the
    // scheme.
    FormCreate();
}

TFConfig::~TFConfig()
{
    // Controls losing the focus while they are destroyed (an edited size box) must not reach
    // the handlers of a window already half gone.
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(true);
}

void TFConfig::buildGeneralPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Paginas->addTab(TabSheet2, QStringLiteral("General"));

    QGroupBox* ruta = group(TabSheet2, QStringLiteral(" Path to Tarqo Files          "), QRect(6, 4, 262, 50));
    edRuta_Tarqo = new QLineEdit(ruta);
    edRuta_Tarqo->setObjectName(QStringLiteral("edRuta_Tarqo"));
    // The folder changes only through Cambiar_rutaClick, which checks it first.
    edRuta_Tarqo->setReadOnly(true);
    edRuta_Tarqo->setGeometry(8, 20, 218, 22);
    Cambiar_ruta = new QPushButton(QStringLiteral("..."), ruta);
    Cambiar_ruta->setObjectName(QStringLiteral("Cambiar_ruta"));
    Cambiar_ruta->setGeometry(230, 20, 24, 22);
    connect(Cambiar_ruta, &QPushButton::clicked, this, platform::guarded([this] { Cambiar_rutaClick(); }));

    QGroupBox* opciones = group(TabSheet2, QString(), QRect(6, 58, 262, 56));
    Guardar_Antes = check(opciones, QStringLiteral("Guardar_Antes"), QStringLiteral("Save .prg before compile      "), 8, 10, 248);
    Borrar_Logs = check(opciones, QStringLiteral("Borrar_Logs"), QStringLiteral("Delete tqc and tqi logs before compile/execute  "), 8, 32, 248);

    Button1 = new QPushButton(QStringLiteral("Edit initial code     "), TabSheet2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(6, 122, 262, 25);
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));

    Check_Asociar = check(TabSheet2, QStringLiteral("Check_Asociar"), QStringLiteral("Associate *.prg files with Kestrune "), 8, 156, 258);
    // Hidden, but still connected: checking it would run the association.
    Check_Asociar->setVisible(false);
    connect(Check_Asociar, &QCheckBox::clicked, this, platform::guarded([this] { Check_AsociarClick(); }));
}

void TFConfig::buildEditorPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    Paginas->addTab(TabSheet3, QStringLiteral("Editor"));
    QGroupBox* editor = group(TabSheet3, QStringLiteral(" Editor settings    "), QRect(4, 2, 266, 190));
    buildSchemeControls(editor);

    Tipo_Letra = new QComboBox(editor);
    Tipo_Letra->setObjectName(QStringLiteral("Tipo_Letra"));
    Tipo_Letra->addItems({QStringLiteral("Courier New"), QStringLiteral("Courier"), QStringLiteral("Fixedsys"),
                          QStringLiteral("Lucida Console"), QStringLiteral("Terminal")});
    Tipo_Letra->setGeometry(8, 162, 150, 22);
    // activated fires only on the user's choice, not on setCurrentIndex from FormCreate.
    connect(Tipo_Letra, &QComboBox::activated, this, platform::guarded([this](int) { Tipo_LetraChange(); }));

    Tamanyo_Letra = new QComboBox(editor);
    Tamanyo_Letra->setObjectName(QStringLiteral("Tamanyo_Letra"));
    Tamanyo_Letra->setEditable(true);
    // A typed size stays in the edit field and is never added to the list.
    Tamanyo_Letra->setInsertPolicy(QComboBox::NoInsert);
    for (const char* s : {"6", "8", "10", "11", "12", "13", "14", "15", "16", "18", "20", "21", "22",
                          "23", "24", "25", "26", "28", "30"})
        Tamanyo_Letra->addItem(QString::fromLatin1(s));
    Tamanyo_Letra->setGeometry(164, 162, 60, 22);
    // The box has the focus and hands keys to its line edit directly: the filter sits on the box.
    Tamanyo_Letra->installEventFilter(new EnterFilter(this));
    connect(Tamanyo_Letra, &QComboBox::activated, this, platform::guarded([this](int) { Tamanyo_LetraClick(); }));
}

void TFConfig::buildSwitchPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Paginas->addTab(TabSheet1, QStringLiteral("tqi + tqc"));
    QGroupBox* tqc = group(TabSheet1, QStringLiteral(" Compile Settings (tqc.exe)        "), QRect(6, 4, 262, 86));
    CheckA = check(tqc, QStringLiteral("CheckA"), QStringLiteral("[-a] Include files in dcb          "), 8, 20, 248);
    CheckG = check(tqc, QStringLiteral("CheckG"), QStringLiteral("[-g] Save basic information          "), 8, 40, 248);
    CheckC = check(tqc, QStringLiteral("CheckC"), QStringLiteral("[-c] Use MS-DOS characters "), 8, 60, 248);
    QGroupBox* tqi = group(TabSheet1, QStringLiteral(" Execute Settings (tqi.exe)      "), QRect(6, 94, 262, 86));
    CheckW = check(tqi, QStringLiteral("CheckW"), QStringLiteral("[-w] Execute Program in a Window        "), 8, 20, 248);
    CheckF = check(tqi, QStringLiteral("CheckF"), QStringLiteral("[-f] Use Filters (requires 16 bits)       "), 8, 40, 248);
    CheckB = check(tqi, QStringLiteral("CheckB"), QStringLiteral("[-b] Use Double Buffered Mode      "), 8, 60, 248);
}

void TFConfig::FormCreate()
{
    // Row 0 is chosen first, so showing a scheme shows its first entry.
    Lista_Palabras->setCurrentRow(0);
    const platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    SettingsBaseline& known = settingsBaseline();
    edRuta_Tarqo->setText(ini.readString(kConfig, kToolFolder, QString()));
    // Remembered as read, before any handler can change the field.
    known.remember(kConfig, kToolFolder, edRuta_Tarqo->text());
    for (const SwitchKey& s : switchKeys()) {
        const bool on = ini.readBool(kConfig, s.key, s.byDefault);
        (this->*s.box)->setChecked(on);
        known.remember(kConfig, s.key, on);
    }
    // Index 1 when the key is missing; an index outside the list leaves no font chosen, and
    // applyTo then keeps each editor's own family.
    const int font = ini.readInteger(kContrastes, kFontKey, 1);
    known.remember(kContrastes, kFontKey, font);
    Tipo_Letra->setCurrentIndex(font >= 0 && font < Tipo_Letra->count() ? font : -1);
    // Taken as typed; it is checked only when the font is applied.
    Tamanyo_Letra->setEditText(ini.readString(kContrastes, kSizeKey, QStringLiteral("10")));
    known.remember(kContrastes, kSizeKey, Tamanyo_Letra->currentText());
    // Fills the scheme list before the last choice is selected, so that choice can name a stored
    // scheme.
    CargarContrastes(ini);
    ruta_tarqo = edRuta_Tarqo->text();
    // Without the main window the folder is not checked at all.
    if (FMain && !FMain->ComprobarRuta(ruta_tarqo, false)) {
        platform::messageBox(QStringLiteral("The needed Tarqo Files could not be found.         ") + ruta_tarqo
                                 + QStringLiteral("\rPlease show me the location of the needed tarqo files    (")
                                 + QStringLiteral("tqi, tqc, fpg + map") + QStringLiteral(")"),
                             platform::PromptIcon::Information, platform::ButtonOk);
        Cambiar_rutaClick();
    }
    // An index outside the list selects nothing; ContrasteChange then falls back to Default.
    const int last = ini.readInteger(kContrastes, kLastSchemeKey, 0);
    known.remember(kContrastes, kLastSchemeKey, last);
    Contraste->setCurrentIndex(last >= 0 && last < Contraste->count() ? last : -1);
    // Can throw when the stored size is not a whole number, after applying everything else.
    AplicarContraste();
}

void TFConfig::Cambiar_rutaClick()
{
    const auto chosen = platform::dialogs().existingDirectory(
        this, QStringLiteral("Locate the directory which contains the tarqo files (tqi, tqc, fpg y map)"),
        platform::desktopFolder());
    // A folder without a file-system path counts as a cancelled browser.
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // The folder always ends in a slash: "C:/tarqo" becomes "C:/tarqo/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Only a folder that passes the check replaces the shown path; otherwise both the field and
    // ruta_tarqo keep their old value.
    if (FMain && FMain->ComprobarRuta(path, false)) {
        edRuta_Tarqo->setText(path);
        ruta_tarqo = path;
    } else {
        platform::messageBox(
            QStringLiteral("The needed tarqo files tqi, tqc, fpg and map could not be found in this folder."),
            platform::PromptIcon::Information, platform::ButtonOk);
    }
}

void TFConfig::Button1Click()
{
    if (FCodigo_Inicial)
        FCodigo_Inicial->exec();
}

void TFConfig::Tipo_LetraChange() { AplicarContraste(); }

void TFConfig::Tamanyo_LetraKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        AplicarContraste();
}

void TFConfig::Tamanyo_LetraClick() { AplicarContraste(); }

void TFConfig::writeBackFolder(SettingsWriteBack& out) const
{
    out.writeString(kConfig, kToolFolder, edRuta_Tarqo->text());
}

void TFConfig::writeBackSwitches(SettingsWriteBack& out) const
{
    for (const SwitchKey& s : switchKeys())
        out.writeBool(kConfig, s.key, (this->*s.box)->isChecked());
}

void TFConfig::writeBackSchemes(SettingsWriteBack& out)
{
    // The count changes only with the schemes' own writes, so that no write-back lowers it below
    // a scheme another instance stored; a file without it gets it here.
    platform::IniFile& ini = out.file();
    // The count is written only when the file lacks it, with this run's number of stored schemes.
    if (!ini.hasKey(QStringLiteral("aux"), QStringLiteral("c")))
        writeStoredCount(ini, Contrastes_Guardados);
    // A chosen scheme not yet stored is replaced by the last stored one: with 3 stored, index 4
    // becomes 2. setCurrentIndex does not emit activated, so nothing is applied again.
    if (Contraste->currentIndex() >= Contrastes_Guardados)
        Contraste->setCurrentIndex(Contrastes_Guardados - 1);
    // The chosen scheme's place in the file as it is now.
    const int p = Contraste->currentIndex();
    // Default (0) and no choice (-1) are written as they are; any other choice is its name's place
    // among the stored names plus 1, so with names A, B, choosing B writes 2, and a name no longer
    // stored writes 0.
    const int at = p <= 0 ? p : findSchemeName(readStoredNames(ini), Contraste->itemText(p)) + 1;
    out.writeInteger(kContrastes, kLastSchemeKey, at);
    // Writes -1 when no font is chosen, which FormCreate reads back as no choice.
    out.writeInteger(kContrastes, kFontKey, Tipo_Letra->currentIndex());
    out.writeString(kContrastes, kSizeKey, Tamanyo_Letra->currentText());
}

void TFConfig::Check_AsociarClick()
{
    // Only checking the box writes the association; unchecking it changes nothing.
    if (Check_Asociar->isChecked())
        AsociarExtension(QStringLiteral(".prg"), QStringLiteral("prg"), QStringLiteral("Prg de Tarqo"),
                         QCoreApplication::applicationFilePath(), 1);
}

void TFConfig::AsociarExtension(const QString& extension, const QString& fileType,
                                const QString& description, const QString& program, int iconIndex)
{
    writeFileAssociation({extension, fileType, description, program, iconIndex}, userDataHome());
}
