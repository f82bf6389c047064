// Writing the setup program from the builder, with the progress window.
#include "distribution/ui/setup_builder.h"

#include "distribution/core/setup_writer.h"
#include "distribution/ui/carried_tesmor.h"
#include "distribution/ui/progress_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

namespace {

// Disables the builder (so no second write starts and no row changes) while the progress window
// stays usable; everything is put back however the write ends.
class WritingState {
public:
    WritingState(TFCrear_Instalacion* builder, bool& flag, TFProgreso_Inst* progress)
        : builder_(builder), flag_(flag), progress_(progress)
    {
        flag_ = true;
        builder_->setEnabled(false);
        progress_->setEnabled(true);
    }
    ~WritingState()
    {
        progress_->hide();
        builder_->setEnabled(true);
        flag_ = false;
    }

private:
    TFCrear_Instalacion* builder_;
    bool& flag_;
    TFProgreso_Inst* progress_;
};

} // namespace

void TFCrear_Instalacion::Crear_InstClick()
{
    if (writing_)
        return;
    if (Lista->topLevelItemCount() == 0) {
        platform::messageBox(QStringLiteral("Tienes que elegir al menos un archivo para instalar"),
                             platform::PromptIcon::Error);
        return;
    }
    if (Archivo_Principal->currentIndex() < 0 || Archivo_Principal->currentText().isEmpty()) {
        platform::messageBox(QStringLiteral("Hay que especificar un archivo principal"), platform::PromptIcon::Error);
        return;
    }
    const SetupValues v = values();
    const QByteArray& image = carriedTesmor();
    checkSetupValues(v, image);

    const std::optional<QString> path = chooseOutput(v);
    if (!path)
        return;

    TFProgreso_Inst* p = FProgreso_Inst;
    p->startTotal(0);
    p->startFile(0);
    p->lblOrigen->setText(QStringLiteral("Preparando.."));
    p->lblDestino->setText(*path);
    p->Info1->setText(QStringLiteral("->"));
    p->show();
    p->raise();
    Cancelar_Inst = false;

    WritingState state(this, writing_, p);
    ProgressDisplay display(p);
    // The bars show the whole copy only when it was finished, not after a cancel.
    if (writeSetupProgram(v, image, *path, display))
        display.flush();
    Cancelar_Inst = false;
}

std::optional<QString> TFCrear_Instalacion::chooseOutput(const SetupValues& v)
{
    platform::FileDialogSpec spec;
    spec.filters = {QStringLiteral("Archivos ejecutables (*.exe)")};
    spec.defaultSuffix = QStringLiteral("exe");
    // The question before replacing a file is asked here, after a source is refused.
    spec.confirmOverwrite = false;
    spec.fileName = lastSetupPath_;
    const std::optional<QString> path = platform::dialogs().saveFile(this, spec);
    if (!path)
        return std::nullopt;
    lastSetupPath_ = *path;
    if (const auto why = outputAmongSources(v, *path)) {
        platform::messageBox(*why, platform::PromptIcon::Error);
        return std::nullopt;
    }
    if (QFileInfo::exists(*path)
        && platform::messageBox(QStringLiteral("El archivo \"%1\" ya existe.\rQuieres reemplazarlo?").arg(*path),
                                platform::PromptIcon::Question, platform::ButtonYes | platform::ButtonNo)
               != platform::ButtonYes)
        return std::nullopt;
    return path;
}
