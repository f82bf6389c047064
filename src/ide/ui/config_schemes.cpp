// The colour schemes of the settings window's Editor page, and applying scheme and font.
#include "ide/ui/config_window.h"

#include "ide/ui/editor_window.h"
#include "ide/ui/main_window.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>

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
    auto* estilo = new QGroupBox(QStringLiteral(" Style  "), g);
    estilo->setGeometry(136, 56, 122, 58);
    Negrita = new QCheckBox(QStringLiteral("Bold   "), estilo);
    Negrita->setObjectName(QStringLiteral("Negrita"));
    Negrita->setGeometry(6, 14, 110, 14);
    Cursiva = new QCheckBox(QStringLiteral("Italic "), estilo);
    Cursiva->setObjectName(QStringLiteral("Cursiva"));
    Cursiva->setGeometry(6, 28, 110, 14);
    Subrayado = new QCheckBox(QStringLiteral("Underline"), estilo);
    Subrayado->setObjectName(QStringLiteral("Subrayado"));
    Subrayado->setGeometry(6, 42, 110, 14);
    Contraste = new QComboBox(g);
    Contraste->setObjectName(QStringLiteral("Contraste"));
    Contraste->addItem(kNombreDefault);
    Contraste->setGeometry(8, 118, 250, 22);
    btnNuevo_Contraste = new QPushButton(QStringLiteral("New Scheme     "), g);
    btnNuevo_Contraste->setObjectName(QStringLiteral("btnNuevo_Contraste"));
    btnNuevo_Contraste->setGeometry(8, 142, 82, 18);
    btnGuardar_Contraste = new QPushButton(QStringLiteral("Save Scheme      "), g);
    btnGuardar_Contraste->setObjectName(QStringLiteral("btnGuardar_Contraste"));
    btnGuardar_Contraste->setGeometry(92, 142, 82, 18);
    btnEliminar_Contraste = new QPushButton(QStringLiteral("Delete Scheme     "), g);
    btnEliminar_Contraste->setObjectName(QStringLiteral("btnEliminar_Contraste"));
    btnEliminar_Contraste->setGeometry(176, 142, 82, 18);
}

void TFConfig::CargarContrastes(const platform::IniFile&) {}

void TFConfig::AplicarContraste() { ContrasteChange(); }

void TFConfig::ContrasteChange()
{
    if (!FMain)
        return;
    // The font's size is checked once; a bad size keeps each window's size and is reported once.
    bool sizeOk = false;
    const QString sizeText = Tamanyo_Letra->currentText();
    const int size = sizeText.trimmed().toInt(&sizeOk);
    for (THija* h : FMain->editors()) {
        QFont f = h->Codigo->font();
        if (Tipo_Letra->currentIndex() >= 0)
            f.setFamily(Tipo_Letra->currentText());
        if (sizeOk && size > 0)
            f.setPointSize(size);
        h->Codigo->setFont(f);
    }
    if (!sizeOk && !FMain->editors().isEmpty())
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(sizeText));
}

void TFConfig::Lista_PalabrasClick() {}
void TFConfig::ColorChange() {}
void TFConfig::NegritaClick() {}
void TFConfig::CursivaClick() {}
void TFConfig::SubrayadoClick() {}
void TFConfig::btnNuevo_ContrasteClick() {}
void TFConfig::btnGuardar_ContrasteClick() {}
void TFConfig::btnEliminar_ContrasteClick() {}
void TFConfig::GuardarContraste(const QString&, int) {}
