// The colour schemes of the settings window's Editor page, and applying scheme and font.
#include "ide/ui/config_window.h"

#include "platform/core/app_info.h"
#include "ide/core/syn_general.h"
#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "platform/ui/window_frame.h"
#include "ide/ui/new_scheme_dialog.h"
#include "ide/ui/save_scheme_dialog.h"
#include "ide/ui/syn_lexer.h"
#include "platform/core/convert.h"
#include "platform/core/error.h"
#include "platform/core/file_lock.h"
#include "platform/core/ini_file.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>

namespace {

const QString kContrastes = QStringLiteral("contrastes");

QIcon swatch(qint32 value)
{
    QPixmap pm(16, 12);
    pm.fill(SynLexer::toQColor(TColor(value)));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}

void showLimit()
{
    platform::messageBox(kMensajeLimiteContrastes, platform::PromptIcon::None, platform::ButtonOk);
}

// A stored colour's top byte has no meaning on screen (and must not read as "no colour").
TColor screenColour(qint32 value)
{
    return TColor(value & 0xFFFFFF);
}

void setSchemeAttribute(TSynHighlighterAttributes& a, const TEntradaContraste& e)
{
    a.setForeground(screenColour(e.Color));
    a.setStyle(TFontStyles::fromBits(e.Estilo & kEstilosContraste));
}

} // namespace

void TFConfig::buildSchemeControls(QWidget* g)
{
    auto* label = new QLabel(QStringLiteral("Color config: "), g);
    label->setGeometry(8, 16, 120, 16);
    Lista_Palabras = new QListWidget(g);
    Lista_Palabras->setObjectName(QStringLiteral("Lista_Palabras"));
    Lista_Palabras->addItems({QStringLiteral("Tarqo Commands     "), QStringLiteral("Comments   "),
                              QStringLiteral("Text Strings    "), QStringLiteral("Symbols "),
                              QStringLiteral("Numbers"), QStringLiteral("Editor Backgrnd "),
                              QStringLiteral("Variables         "), QStringLiteral("Other text ")});
    Lista_Palabras->setGeometry(8, 32, 122, 82);
    Color = new QComboBox(g);
    Color->setObjectName(QStringLiteral("Color"));
    Color->setGeometry(136, 32, 122, 22);
    Color->setIconSize(QSize(16, 12));
    for (const NamedColour& c : standardColours())
        Color->addItem(swatch(c.value), c.name, c.value);
    auto* estilo = new QGroupBox(QStringLiteral(" Style  "), g);
    estilo->setGeometry(136, 56, 122, 58);
    Negrita = placeControl<QCheckBox>(estilo, QStringLiteral("Negrita"), QStringLiteral("Bold   "), QRect(6, 14, 110, 14));
    Cursiva = placeControl<QCheckBox>(estilo, QStringLiteral("Cursiva"), QStringLiteral("Italic "), QRect(6, 28, 110, 14));
    Subrayado = placeControl<QCheckBox>(estilo, QStringLiteral("Subrayado"), QStringLiteral("Underline"), QRect(6, 42, 110, 14));
    Contraste = new QComboBox(g);
    Contraste->setObjectName(QStringLiteral("Contraste"));
    Contraste->addItem(kNombreDefault);
    Contraste->setGeometry(8, 118, 250, 22);
    btnNuevo_Contraste = placeControl<QPushButton>(g, QStringLiteral("btnNuevo_Contraste"), QStringLiteral("New Scheme     "), QRect(8, 142, 82, 18));
    btnGuardar_Contraste = placeControl<QPushButton>(g, QStringLiteral("btnGuardar_Contraste"), QStringLiteral("Save Scheme      "), QRect(92, 142, 82, 18));
    btnEliminar_Contraste = placeControl<QPushButton>(g, QStringLiteral("btnEliminar_Contraste"), QStringLiteral("Delete Scheme     "), QRect(176, 142, 82, 18));
    // The captions end in blanks: aligned left, their words fit the narrow buttons.
    for (QPushButton* b : {btnNuevo_Contraste, btnGuardar_Contraste, btnEliminar_Contraste})
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 3px;"));
    Lista_Palabras->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Only the user's choices run the handlers; the values the code shows do not.
    connect(Lista_Palabras, &QListWidget::currentRowChanged, this,
            platform::guarded([this] { Lista_PalabrasClick(); }));
    connect(Color, &QComboBox::activated, this, platform::guarded([this] { ColorChange(); }));
    connect(Negrita, &QCheckBox::clicked, this, platform::guarded([this] { NegritaClick(); }));
    connect(Cursiva, &QCheckBox::clicked, this, platform::guarded([this] { CursivaClick(); }));
    connect(Subrayado, &QCheckBox::clicked, this, platform::guarded([this] { SubrayadoClick(); }));
    connect(Contraste, &QComboBox::activated, this, platform::guarded([this] { ContrasteChange(); }));
    connect(btnNuevo_Contraste, &QPushButton::clicked, this,
            platform::guarded([this] { btnNuevo_ContrasteClick(); }));
    connect(btnGuardar_Contraste, &QPushButton::clicked, this,
            platform::guarded([this] { btnGuardar_ContrasteClick(); }));
    connect(btnEliminar_Contraste, &QPushButton::clicked, this,
            platform::guarded([this] { btnEliminar_ContrasteClick(); }));
}

QStringList TFConfig::schemeNames() const
{
    QStringList out;
    for (int i = 0; i < Contraste->count(); ++i)
        out << Contraste->itemText(i);
    return out;
}

void TFConfig::CargarContrastes(const platform::IniFile& ini)
{
    const int n = readStoredCount(ini);
    Contrastes_Guardados = n;
    Num_Contrastes = n;
    for (int k = 2; k <= n; ++k) {
        const QString name = readStoredName(ini, k);
        Contraste->addItem(name);
        Contrastes[k - 1] = readScheme(ini, name);
    }
}

void TFConfig::AplicarContraste() { ContrasteChange(); }

void TFConfig::ContrasteChange()
{
    int p = Contraste->currentIndex();
    // No entry chosen (a stored choice that names no position): Default.
    if (p < 0 || p >= Num_Contrastes) {
        p = 0;
        Contraste->setCurrentIndex(0);
    }
    const bool isDefault = p == 0;
    if (isDefault)
        Contrastes[0] = contrasteDefault();
    for (QWidget* w : {static_cast<QWidget*>(Color), static_cast<QWidget*>(Negrita),
                       static_cast<QWidget*>(Cursiva), static_cast<QWidget*>(Subrayado),
                       static_cast<QWidget*>(btnGuardar_Contraste),
                       static_cast<QWidget*>(btnEliminar_Contraste)})
        w->setEnabled(!isDefault);
    Lista_PalabrasClick();

    if (!FMain)
        return;
    const QList<THija*> editors = FMain->editors();
    if (editors.isEmpty())
        return;
    // A size that is not a whole number keeps every window's size, the rest is applied to all
    // of them, and the error is reported once.
    const QString sizeText = Tamanyo_Letra->currentText();
    const std::optional<int> size = parseFontSize(sizeText);
    const TContraste scheme = Contrastes[p];
    for (THija* h : editors)
        applyTo(h, scheme, size);
    if (!size)
        throw platform::Error(platform::invalidIntegerMessage(sizeText));
}

void TFConfig::applyTo(THija* h, const TContraste& s, const std::optional<int>& size)
{
    if (!h->Codigo)
        return;
    TSynGeneralSyn* syn = h->Reservadas;
    if (syn) {
        setSchemeAttribute(syn->KeyAttri(), s.Entradas[0]);
        setSchemeAttribute(syn->CommentAttri(), s.Entradas[1]);
        setSchemeAttribute(syn->StringAttri(), s.Entradas[2]);
        setSchemeAttribute(syn->SymbolAttri(), s.Entradas[3]);
        setSchemeAttribute(syn->NumberAttri(), s.Entradas[4]);
    }
    const QColor paper = SynLexer::toQColor(screenColour(s.Entradas[5].Color));
    if (h->Lexer)
        h->Lexer->setEditorBackground(paper);
    else
        h->Codigo->setPaper(paper);
    h->Codigo->setCaretForegroundColor(SynLexer::toQColor(caretColourFor(s.Entradas[5].Color)));

    QFont font = h->Lexer ? h->Lexer->editorFont() : h->Codigo->font();
    if (Tipo_Letra->currentIndex() >= 0)
        font.setFamily(Tipo_Letra->currentText());
    font.setStyleHint(QFont::TypeWriter);
    // A font cannot have a size of 0 points or less: such a size is taken without an error and
    // the editor keeps the size it has (the field keeps the text as typed).
    if (size && *size > 0)
        font.setPointSize(*size);
    // A family this machine draws with a proportional font would garble the columns: the
    // system's fixed font of that size stands in (the list keeps the name chosen).
    font = SynLexer::fixedPitchFont(font);
    if (h->Lexer)
        h->Lexer->setEditorFont(font);
    else
        h->Codigo->setFont(font);

    if (syn) {
        setSchemeAttribute(syn->DatPreDefAttri(), s.Entradas[6]);
        setSchemeAttribute(syn->IdentifierAttri(), s.Entradas[7]);
    }
}

void TFConfig::Lista_PalabrasClick()
{
    const int e = Lista_Palabras->currentRow();
    const int p = Contraste->currentIndex();
    if (e < 0 || e >= kEntradasContraste || p < 0 || p >= kMaxContrastes)
        return;
    const TEntradaContraste& entry = Contrastes[p].Entradas[e];
    Color->setCurrentIndex(standardColourIndex(entry.Color));
    Negrita->setChecked(entry.Estilo & kEstiloNegrita);
    Cursiva->setChecked(entry.Estilo & kEstiloCursiva);
    Subrayado->setChecked(entry.Estilo & kEstiloSubrayado);
}

void TFConfig::ColorChange()
{
    const int e = Lista_Palabras->currentRow();
    const int p = Contraste->currentIndex();
    const int c = Color->currentIndex();
    if (e < 0 || e >= kEntradasContraste || p <= 0 || p >= Num_Contrastes || c < 0)
        return;
    Contrastes[p].Entradas[e].Color = Color->itemData(c).toInt();
    AplicarContraste();
}

namespace {

void setStyleBit(TFConfig& w, quint8 bit, bool on)
{
    const int e = w.Lista_Palabras->currentRow();
    const int p = w.Contraste->currentIndex();
    if (e < 0 || e >= kEntradasContraste || p <= 0 || p >= w.Num_Contrastes)
        return;
    quint8& style = w.Contrastes[p].Entradas[e].Estilo;
    style = on ? quint8(style | bit) : quint8(style & ~bit);
    w.AplicarContraste();
}

} // namespace

void TFConfig::NegritaClick() { setStyleBit(*this, kEstiloNegrita, Negrita->isChecked()); }
void TFConfig::CursivaClick() { setStyleBit(*this, kEstiloCursiva, Cursiva->isChecked()); }
void TFConfig::SubrayadoClick() { setStyleBit(*this, kEstiloSubrayado, Subrayado->isChecked()); }

void TFConfig::btnNuevo_ContrasteClick()
{
    if (Num_Contrastes >= kMaxContrastes) {
        showLimit();
        return;
    }
    if (FNuevo_Contraste)
        FNuevo_Contraste->exec();
}

bool TFConfig::mayAddScheme(const QString& name)
{
    if (Num_Contrastes >= kMaxContrastes) {
        showLimit();
        return false;
    }
    if (const auto problem = newSchemeNameProblem(name, schemeNames())) {
        platform::showError(*problem);
        return false;
    }
    return true;
}

void TFConfig::nuevoContraste(const QString& name)
{
    if (!mayAddScheme(name))
        return;
    const int q = Num_Contrastes;
    Contrastes[q] = contrasteDefault();
    Contraste->addItem(name);
    // Counted before applying, so a failed application leaves list and table in step.
    ++Num_Contrastes;
    Contraste->setCurrentIndex(q);
    AplicarContraste();
}

void TFConfig::btnGuardar_ContrasteClick()
{
    const int p = Contraste->currentIndex();
    if (p <= 0 || p >= Num_Contrastes || !FGuardar_Contraste)
        return;
    FGuardar_Contraste->ensureBuilt();
    FGuardar_Contraste->edNombre->setText(Contraste->itemText(p));
    FGuardar_Contraste->exec();
}

void TFConfig::guardarSobreescribir(const QString& name, int p, bool rename)
{
    if (p <= 0 || p >= Num_Contrastes)
        return;
    std::optional<QString> problem;
    if (rename) {
        QStringList others = schemeNames();
        others.removeAt(p);
        problem = newSchemeNameProblem(name, others);
    } else {
        problem = sectionNameProblem(name);
    }
    if (problem) {
        platform::showError(*problem);
        return;
    }
    const int q = GuardarContraste(name, p);
    Contraste->setItemText(q, name);
    Contraste->setCurrentIndex(q);
}

void TFConfig::guardarCopia(const QString& name, int p)
{
    if (p <= 0 || p >= Num_Contrastes)
        return;
    if (!mayAddScheme(name))
        return;
    const int q = Num_Contrastes;
    Contrastes[q] = Contrastes[p];
    Contraste->addItem(name);
    ++Num_Contrastes;
    Contraste->setCurrentIndex(q);
    // The editor windows already show the copy's colours.
    GuardarContraste(name, q);
}

void TFConfig::moveScheme(int from, int to)
{
    if (from == to)
        return;
    const int selected = Contraste->currentIndex();
    const QString text = Contraste->itemText(from);
    const TContraste slot = Contrastes[from];
    const int step = from > to ? -1 : 1;
    for (int i = from; i != to; i += step)
        Contrastes[i] = Contrastes[i + step];
    Contrastes[to] = slot;
    Contraste->removeItem(from);
    Contraste->insertItem(to, text);
    int now = selected;
    if (selected == from)
        now = to;
    else if (from > to && selected >= to && selected < from)
        now = selected + 1;
    else if (from < to && selected > from && selected <= to)
        now = selected - 1;
    Contraste->setCurrentIndex(now);
}

int TFConfig::GuardarContraste(const QString& Nombre, int q)
{
    if (q <= 0 || q >= Num_Contrastes)
        return q;
    if (const auto problem = sectionNameProblem(Nombre))
        throw platform::Error(*problem);
    // Name, section and count go to the file in one write, over the file as it is now: another
    // instance may have stored or deleted schemes since this one read it.
    const platform::FileLock lock(Ruta_Config);
    platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    const QStringList stored = readStoredNames(ini);
    const bool wasStored = q < Contrastes_Guardados;
    int k = wasStored ? findSchemeName(stored, Contraste->itemText(q)) + 2 : 1;
    const int sameName = findSchemeName(stored, Nombre) + 2;
    if (k < 2) {
        // Not in the file: the next free place, never one another instance stored.
        if (sameName >= 2)
            throw platform::Error(kMensajeNombreExiste);
        if (stored.size() + 2 > kMaxContrastes)
            throw platform::Error(kMensajeLimiteContrastes);
        k = int(stored.size()) + 2;
        // The count goes to the file at once, so the scheme is listed at the next start even
        // when this run ends without the write-back.
        writeStoredCount(ini, k);
    } else if (sameName >= 2 && sameName != k) {
        throw platform::Error(kMensajeNombreExiste);
    }
    writeStoredName(ini, k, Nombre);
    writeScheme(ini, Nombre, Contrastes[q]);
    ini.commit();
    // A scheme not stored before takes the first position after the stored ones.
    if (!wasStored) {
        moveScheme(q, Contrastes_Guardados);
        q = Contrastes_Guardados++;
    }
    return q;
}

void TFConfig::btnEliminar_ContrasteClick()
{
    const int p = Contraste->currentIndex();
    if (p <= 0 || p >= Num_Contrastes)
        return;
    const QString name = Contraste->itemText(p);
    QStringList others = schemeNames();
    others.removeAt(p);
    // Section, names and count go to the file in one write over the file as it is now; a refusal
    // changes nothing.
    const platform::FileLock lock(Ruta_Config);
    platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    QStringList stored = readStoredNames(ini);
    const bool wasStored = p < Contrastes_Guardados;
    if (const int at = wasStored ? findSchemeName(stored, name) : -1; at >= 0) {
        for (int i = at + 1; i < stored.size(); ++i)
            writeStoredName(ini, i + 1, stored[i]);
        ini.deleteKey(kContrastes, numberedKey(int(stored.size()) + 1));
        stored.removeAt(at);
    }
    // Never a fixed section, nor a section that a stored name or another entry still uses.
    if (!sectionNameProblem(name) && findSchemeName(others, name) < 0 && findSchemeName(stored, name) < 0)
        ini.eraseSection(name);
    writeStoredCount(ini, int(stored.size()) + 1);
    ini.commit();
    if (wasStored)
        --Contrastes_Guardados;

    for (int i = p; i < Num_Contrastes - 1; ++i)
        Contrastes[i] = Contrastes[i + 1];
    Contrastes[Num_Contrastes - 1] = contrasteDefault();
    --Num_Contrastes;
    Contraste->removeItem(p);
    Contraste->setCurrentIndex(p - 1);
    AplicarContraste();
}
