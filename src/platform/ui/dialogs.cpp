/*
 * Runs Qt file dialogs behind DialogService, unless a test has installed a service of its own.
 * prepare applies a FileDialogSpec's title, filters, start folder, proposed name and suffix to a
 * QFileDialog. Each QtDialogs method then sets its accept and file mode and runs the dialog
 * modally. A cancel or an empty selection becomes nullopt.
 */
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// The patterns of a filter: the text in its last parentheses, or the whole filter.
QString filterPatterns(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    // "Text (*.txt *.log)" gives "*.txt *.log"; without a closing parenthesis after the last
    // opening one, the whole filter counts as the patterns.
    return open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
}

void prepare(QFileDialog& d, const FileDialogSpec& spec)
{
    d.setWindowTitle(spec.title);
    QStringList filters = spec.filters;
    // Captions apply only when there is exactly one per filter. Otherwise the filters are used as
    // written and the native dialog stays allowed.
    const bool captioned = !spec.filterCaptions.isEmpty() && spec.filterCaptions.size() == filters.size();
    if (captioned) {
        // Each filter shows its caption alone: the dialog's own view hides the parentheses that
        // it reads the patterns from (a native dialog would show a text of its own making).
        for (qsizetype i = 0; i < filters.size(); ++i)
            filters[i] = spec.filterCaptions[i] + QStringLiteral(" (") + filterPatterns(filters[i]) + QLatin1Char(')');
    }
    d.setOption(QFileDialog::DontUseNativeDialog, captioned);
    d.setOption(QFileDialog::HideNameFilterDetails, captioned);
    d.setNameFilters(filters);
    // The first filter is selected, so an open dialog starts by listing that kind of file.
    if (!filters.isEmpty())
        d.selectNameFilter(filters.first());
    d.setOption(QFileDialog::ReadOnly, false);
    if (!spec.fileName.isEmpty()) {
        // An absolute proposed name sets the folder itself, while a bare name starts in
        // spec.directory. Either way only the leaf goes into the name box.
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

} // namespace

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

namespace {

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
        // Asks before overwriting only when the spec requests it.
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
        // Trailing slashes are cut, but a lone "/" stays as the root.
        while (out.size() > 1 && out.endsWith(QLatin1Char('/')))
            out.chop(1);
        return out;
    }
};

// Null means the Qt dialogs. setDialogService points it at a service it does not own, so the
// caller keeps that service alive while it is set.
DialogService* g_service = nullptr;

} // namespace

DialogService& dialogs()
{
    // The Qt service is created on the first call and used whenever no test service is set.
    static QtDialogs real;
    return g_service ? *g_service : real;
}

void setDialogService(DialogService* service) { g_service = service; }

} // namespace platform
