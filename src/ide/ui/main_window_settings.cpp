// The main window's settings: what it reads from Config.ini at start-up, its recent-file entries,
// and the write-back when it closes.
#include "ide/ui/main_window.h"

#include "ide/core/initial_code.h"
#include "ide/core/settings_baseline.h"
#include "ide/ui/config_window.h"
#include "ide/ui/initial_code_window.h"
#include "platform/ui/window_frame.h"
#include "platform/core/app_info.h"
#include "platform/core/file_lock.h"
#include "platform/core/ini_file.h"

#include <QMenu>

namespace {

const QString kConfig = QStringLiteral("config");
const QString kReciente = QStringLiteral("reciente");
const QString kLastDir = QStringLiteral("ultimo_dir");
const QString kPanelHeight = QStringLiteral("tamaño_panel_logs");

struct Toggle {
    QAction* TFMain::*item;
    const char* key;
};
constexpr Toggle kToggles[] = {{&TFMain::Mostrar_Ventana_Errores, "ventana_errores"},
                               {&TFMain::Mostrar_Barra_Botones, "barra_botones"},
                               {&TFMain::Mostrar_Lista_Procesos, "lista_procesos"}};

} // namespace

void TFMain::readSettings()
{
    const platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    SettingsBaseline& known = settingsBaseline();
    known.clear();
    DAbrirFileName = ini.readString(kReciente, kLastDir, QString());
    known.remember(kReciente, kLastDir, DAbrirFileName);
    for (const Toggle& t : kToggles) {
        const QString key = QString::fromLatin1(t.key);
        const bool shown = ini.readBool(kConfig, key, true);
        (this->*t.item)->setChecked(shown);
        known.remember(kConfig, key, shown);
    }
    // Read as asked for, within the minimum; the room of the window is applied as it changes.
    const int height = ini.readInteger(kConfig, kPanelHeight, 137);
    known.remember(kConfig, kPanelHeight, height);
    panelWanted_ = std::max(height, minLogPanelHeight());
    recent_.read(ini);
    showRecentEntries();
}

void TFMain::showRecentEntries()
{
    const QStringList& entries = recent_.entries();
    while (recentItems_.size() > entries.size()) {
        QAction* gone = recentItems_.takeLast();
        Pryecto->removeAction(gone);
        gone->deleteLater();
    }
    while (recentItems_.size() < entries.size()) {
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("Reciente"));
        connectCommand(a, [this, a] { RecienteClick(a); });
        // The entries stand between N2 and N11, the newest first.
        Pryecto->insertAction(N11, a);
        recentItems_ << a;
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        setCaption(recentItems_[i], entries[i]);
    Num_Recientes = recent_.count();
}

void TFMain::FormClose()
{
    // One access for the whole write-back, over the file as it is now (another instance may have
    // written since the start): the keys this instance changed are written, once.
    const platform::FileLock lock(Ruta_Config);
    platform::IniFile ini(Ruta_Config, platform::IniFile::Routine);
    SettingsWriteBack out(ini, settingsBaseline());
    if (FConfig)
        FConfig->writeBackFolder(out);
    for (const Toggle& t : kToggles)
        out.writeBool(kConfig, QString::fromLatin1(t.key), (this->*t.item)->isChecked());
    out.writeInteger(kConfig, kPanelHeight, panelHeight_);
    if (FConfig)
        FConfig->writeBackSwitches(out);
    if (FCodigo_Inicial)
        out.writeTogether(kConfig, templateKeys(FCodigo_Inicial->templateLines()));
    // A path that no line can hold is left out: the key keeps its stored value.
    if (platform::IniFile::canHold(kReciente, kLastDir, DAbrirFileName))
        out.writeString(kReciente, kLastDir, DAbrirFileName);
    recent_.write(ini);
    if (FConfig)
        FConfig->writeBackSchemes(out);
    out.commit();
}
