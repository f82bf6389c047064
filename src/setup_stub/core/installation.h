#pragma once
// One installation run without its window: the installation folder and the package's
// sub-folders, the files copied from the package, the shortcuts as Desktop Entry files, and the
// undoing of all that when the run is stopped or fails.
//
// Nothing is written outside the installation folder and the two shortcut places. The
// installation folder is taken as the user chose it (a link to a folder is followed); below it
// every path part is opened from the folder's descriptor without following links, level by
// level, and files are created relative to their folder. A package path whose part exists as a
// link (or as a file where a folder is needed) is refused by checkPaths() before anything is
// written, and refused again by the copy when it appears later.
//
// A file being copied has no name (O_TMPFILE) until its last byte is written, where the file
// system allows it; elsewhere it is a hidden named file, removed when the run stops. A file that
// was there before the run and that it replaces stays under a hidden name beside it until the
// run succeeds, so undo puts it back as it was.
#include "platform/core/system_call.h"
#include "shared/setup_package.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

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

// How the installed files are made durable before the run reports success: one syncfs of the
// installation's file system, or fdatasync of every file and fsync of every folder changed.
enum class Durability { FileSystem, EachFile };

class Installation {
public:
    // folder: absolute, ending in "/". mainFile: ArchivoPrincipal (relative, "\" separators).
    Installation(QString packagePath, setup::PackageIndex index, QString folder, QByteArray mainFile);
    ~Installation();

    // Refuses, before anything is written, a package path with a part below the installation
    // folder that exists as a link, as a file where a folder is needed, or as a folder where a
    // file goes: throws platform::Error naming that path. Nothing to check when the installation
    // folder does not exist yet.
    void checkPaths() const;
    // Creates the installation folder, level after level, and opens it. Throws platform::Error.
    void createFolder();
    // Copies every file; `step` is called before every block and after each file's last one,
    // and a false answer stops the copying (the file being written is removed). Returns whether
    // all files were copied. Throws platform::Error on a failed folder, file or read.
    bool copyFiles(const std::function<bool(const CopyProgress&)>& step);
    // The shortcuts: each returns nothing when it was made, otherwise the closing message's line
    // that names it and says why it was left out (what was made for it is removed again).
    // The desktop shortcut: desktopFolder/shortcutName, when the desktop folder is a folder.
    QString CrearAccesoEscritorio(const QString& desktopFolder, const QString& shortcutName);
    // The start-menu entry in applicationsFolder/startMenuFolder/, whose missing levels are made.
    QString CrearAccesoMenuInicio(const QString& applicationsFolder, const QByteArray& startMenuFolder,
                                  const QString& shortcutName);
    // Makes everything installed durable (the chosen Durability; the shortcuts' folders are
    // synced too). Throws platform::Error with the system's reason.
    void flush();
    // Removes the files, shortcuts and folders this run created, newest first, and puts back the
    // files it replaced; entries below the installation folder are reached without following
    // links and only when they are still the ones this run made.
    void undo();
    // After a run that succeeded (and was flushed): drops the copies kept of the files it
    // replaced. Nothing is left to undo.
    void commit();

    void setDurability(Durability d) { durability_ = d; }

    QString folder() const { return folder_; }
    QString mainFilePath() const;
    // What this run created, oldest first (files and folders).
    const QStringList& created() const { return created_; }

private:
    // What this run made: an absolute path, or a path below the installation folder with the
    // identity of what was made there.
    struct Made {
        QString relative;    // "datos/nivel1.map"; empty for paths outside the installation folder
        QString path;        // absolute
        dev_t device = 0;
        ino_t inode = 0;
        QByteArray kept = {};   // a file that replaced one the run found: the hidden name in the same
                                // folder that keeps the one found
    };
    struct Target;

    void makeFolders(const QString& path);
    // The folder below the installation folder that parts name, opened without following links;
    // with make, missing levels are created. Throws platform::Error naming the failing level.
    int openFolder(const QStringList& parts, bool make);
    void noteChanged(const QString& relative);
    // Nothing when written, otherwise the reason.
    QString CrearAccesoDirecto(const QString& linkFile);
    // Removes a file or an empty folder made outside the installation folder.
    static void removeOuter(const QString& path);
    // Copies one file: its place, a new file beside it, the bytes, a name, then the target's place.
    // buffer: the copy's, reused for every file. False when `step` said stop.
    bool copyOne(int in, const setup::TInstalacion& file, qint64 contents, char* buffer, CopyProgress& progress,
                 const std::function<bool(const CopyProgress&)>& step);
    // The target's folder, made and opened; an existing link or folder in the file's place throws.
    Target openTarget(const QString& name);
    // 0777 for an executable (by its first bytes) or the main file, 0666 otherwise; less the umask.
    mode_t fileMode(int in, qint64 contents, qint64 size, const QString& name) const;
    // The file to write: unnamed where the file system allows it, otherwise a new hidden one (the
    // partial file).
    void createPartial(Target& t, mode_t mode);
    // The file's bytes, looking at `step` before each block and after the last; false on a stop
    // (the partial file removed). Throws on a failed read or write.
    bool copyContents(int in, qint64 from, int out, char* buffer, CopyProgress& progress,
                      const std::function<bool(const CopyProgress&)>& step, const QString& path);
    // Names a whole unnamed file: true when it got the target's name (nothing had it); otherwise it
    // has a hidden name (the partial file), and when the system names no unnamed file the target's
    // new file is a named copy of it.
    bool nameWhole(Target& t, mode_t mode, char* buffer, qint64 size);
    // Renames the partial file over the target's place. An earlier copy of this run there is
    // replaced; a file the run found is kept under a hidden name for undo.
    void replaceTarget(const Target& t, const struct stat& whole);
    void noteFile(const Target& t, const struct stat& st, const QByteArray& kept);
    // The file this run made at `relative`, when st is still it.
    Made* madeFile(const QString& relative, const struct stat& st);
    // The partial file: a hidden name being written or waiting to replace the target; removed, or
    // only forgotten once it has its name.
    void notePartial(int folder, const QByteArray& name);
    void dropPartial();
    void forgetPartial();
    [[noreturn]] void failFile(const QString& path, int error);

    QString packagePath_;
    setup::PackageIndex index_;
    QString folder_;
    QByteArray mainFile_;
    Durability durability_ = Durability::FileSystem;
    platform::Descriptor root_;   // the installation folder, once made
    std::vector<Made> made_;
    QStringList created_;
    QStringList changedFolders_;  // below the installation folder ("" is the folder itself)
    QStringList outerFolders_;    // folders outside it whose entries this run changed
    platform::Descriptor partialFolder_;   // a named temporary file being written, when not unnamed
    QByteArray partialName_;
};

} // namespace tesmor
