#pragma once
// File and folder dialogs, behind a service that tests script.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

struct FileDialogSpec {
    QString title;
    QStringList filters;      // "Prgs (*.prg)" ...; the first one is chosen
    // The text each filter shows, when it is not the filter as written: filters[i] then gives
    // only the patterns, in its last parentheses, and filterCaptions[i] is shown instead.
    QStringList filterCaptions;
    QString fileName;         // proposed file (full path or bare name)
    QString directory;        // initial folder when fileName has none
    QString defaultSuffix;    // added to a name typed without an extension
    bool mustExist = false;   // open dialogs: file and folder must exist
    bool confirmOverwrite = false;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogSpec& spec) = 0;
    // An open dialog in which several files may be chosen at once (in the dialog's order).
    virtual std::optional<QStringList> openFiles(QWidget* parent, const FileDialogSpec& spec) = 0;
    // Returns the chosen folder without a trailing "/".
    virtual std::optional<QString> existingDirectory(QWidget* parent, const QString& title,
                                                     const QString& start) = 0;
};

// The folder the folder browsers and the utilities' trees start at: the XDG desktop folder, or
// the home folder where there is none.
QString desktopFolder();

DialogService& dialogs();
void setDialogService(DialogService* service);

} // namespace platform
