#pragma once
// One installation run without its window: the installation folder and the package's
// sub-folders, the files copied from the package, the shortcuts as Desktop Entry files, and the
// undoing of all that when the run is stopped or fails.
#include "shared/setup_package.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tesmor {

struct CopyProgress {
    QString target;          // target name of the current file ("datos/nivel1.map")
    qint64 fileDone = 0;
    qint64 fileSize = 0;
    qint64 totalDone = 0;
    qint64 total = 0;
};

// Bytes copied between two looks at the window.
inline constexpr qint64 kCopyBlock = 4 * 1024 * 1024;

// Whether bytes begin an ELF executable or a "#!" script.
bool isExecutableContent(QByteArrayView head);
// Whether a file's first bytes say it is an ELF executable or a "#!" script.
bool isExecutableFile(const QString& path);

// A Desktop Entry that starts `program` in `workingFolder`: Exec quoted as the Desktop Entry
// specification asks; a program that is not an executable opens through xdg-open.
QByteArray desktopEntry(const QString& name, const QString& program, bool executable,
                        const QString& workingFolder);

class Installation {
public:
    // folder: absolute, ending in "/". mainFile: ArchivoPrincipal (relative, "\" separators).
    Installation(QString packagePath, setup::PackageIndex index, QString folder, QByteArray mainFile);
    ~Installation();

    // Creates the installation folder, level after level. Throws platform::Error.
    void createFolder();
    // Copies every file; `step` is called before every block and after each file's last one,
    // and a false answer stops the copying (the file being written is removed). Returns whether
    // all files were copied. Throws platform::Error on a failed folder, file or read.
    bool copyFiles(const std::function<bool(const CopyProgress&)>& step);
    // The desktop shortcut: folder/shortcutName, only when the desktop folder exists; a failed
    // write is silent.
    void CrearAccesoEscritorio(const QString& desktopFolder, const QString& shortcutName);
    // The start-menu entry in applicationsFolder/startMenuFolder/, whose missing levels are made
    // (a folder that cannot be made throws platform::Error); a failed write is silent.
    void CrearAccesoMenuInicio(const QString& applicationsFolder, const QByteArray& startMenuFolder,
                               const QString& shortcutName);
    // Removes the files, shortcuts and folders this run created, newest first.
    void undo();

    QString folder() const { return folder_; }
    QString mainFilePath() const;
    // What this run created, oldest first (files and folders).
    const QStringList& created() const { return created_; }

private:
    void makeFolders(const QString& path);
    void CrearAccesoDirecto(const QString& linkFile);
    void copyOne(int fd, const setup::TInstalacion& file, qint64 contents, CopyProgress& progress,
                 const std::function<bool(const CopyProgress&)>& step, bool& stopped);

    QString packagePath_;
    setup::PackageIndex index_;
    QString folder_;
    QByteArray mainFile_;
    QStringList created_;
    QString partial_;   // the temporary file being written
};

} // namespace tesmor
