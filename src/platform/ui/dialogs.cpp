#include "platform/ui/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

void prepare(QFileDialog& d, const FileDialogSpec& spec)
{
    d.setWindowTitle(spec.title);
    d.setNameFilters(spec.filters);
    if (!spec.filters.isEmpty())
        d.selectNameFilter(spec.filters.first());
    d.setOption(QFileDialog::DontUseNativeDialog, false);
    d.setOption(QFileDialog::ReadOnly, false);
    if (!spec.fileName.isEmpty()) {
        QFileInfo fi(spec.fileName);
        if (fi.isAbsolute())
            d.setDirectory(fi.absolutePath());
        else if (!spec.directory.isEmpty())
            d.setDirectory(spec.directory);
        d.selectFile(fi.fileName());
    } else if (!spec.directory.isEmpty()) {
        d.setDirectory(spec.directory);
    }
    if (!spec.defaultSuffix.isEmpty())
        d.setDefaultSuffix(spec.defaultSuffix);
}

class QtDialogs final : public DialogService {
public:
    std::optional<QString> openFile(QWidget* parent, const FileDialogSpec& spec) override
    {
        QFileDialog d(parent);
        prepare(d, spec);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(spec.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return d.selectedFiles().first();
    }

    std::optional<QStringList> openFiles(QWidget* parent, const FileDialogSpec& spec) override
    {
        QFileDialog d(parent);
        prepare(d, spec);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFiles);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return d.selectedFiles();
    }

    std::optional<QString> saveFile(QWidget* parent, const FileDialogSpec& spec) override
    {
        QFileDialog d(parent);
        prepare(d, spec);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return d.selectedFiles().first();
    }

    std::optional<QString> existingDirectory(QWidget* parent, const QString& title,
                                             const QString& start) override
    {
        const QString dir = QFileDialog::getExistingDirectory(parent, title, start);
        if (dir.isEmpty())
            return std::nullopt;
        QString out = dir;
        while (out.size() > 1 && out.endsWith(QLatin1Char('/')))
            out.chop(1);
        return out;
    }
};

DialogService* g_service = nullptr;

} // namespace

DialogService& dialogs()
{
    static QtDialogs real;
    return g_service ? *g_service : real;
}

void setDialogService(DialogService* service) { g_service = service; }

} // namespace platform
