#pragma once
// Writing a setup program: the carried Tesmor image with its slots, picture and icon patched,
// followed by the package of the game's files. The output appears only when it is complete.
#include <QByteArray>
#include <QList>
#include <QString>

// One file of the package: its target name ("\" and the path under the installation folder)
// and its source path on this machine.
struct SetupRow {
    QString target;
    QString source;
};

// What the builder gathered.
struct SetupValues {
    QList<SetupRow> rows;
    QString mainFile;     // target name of the main file
    QString info;         // lines joined by CR LF
    QString name;         // game name
    QString caption;      // the setup window's title
    QString startMenu;    // start-menu folder
    QString installDir;   // default installation folder
    QString picture;      // path of the 34718-byte bitmap, or empty
    QString icon;         // path of the 766-byte icon file, or empty
    bool desktop = true;
    bool startMenuEntry = true;
    bool askRun = true;
};

// The writer's view of the window that shows its progress.
class SetupProgress {
public:
    virtual ~SetupProgress() = default;
    // The step text (or the source path while a file is copied).
    virtual void step(const QString& text) = 0;
    // From the appending of the package on, the first label reads "Origen:".
    virtual void packageStarted() = 0;
    // Copying starts: total bytes of all files.
    virtual void copyStarted(qint64 total) = 0;
    // A file's copy starts.
    virtual void fileStarted(const QString& source, qint64 size) = 0;
    // Bytes copied since the last call.
    virtual void advanced(qint64 bytes) = 0;
    // Lets the window system process pending messages (before patching and before every block
    // and byte of the copy).
    virtual void processPending() = 0;
    // True once Cancel was pressed.
    virtual bool cancelRequested() = 0;
};

// The copy's block size; the rest of each file goes byte by byte.
inline constexpr qint64 kSetupCopyBlock = 8193;

// The text slots' widths in bytes, value and its zero byte included.
// Refuses, with the message the user sees (platform::Error), what the setup program cannot
// hold: more than 255 files, target names that are not "\" and a path of at most 255 bytes that
// the setup program accepts, values wider than their slots. Looks at no file.
void checkSetupValues(const SetupValues& values, const QByteArray& image);

// Writes the setup program to outputPath. Sizes, picture and icon are read before the output is
// created; a source of 2 GiB or more is refused then. Returns false when cancelled. On cancel or
// any error (thrown as platform::Error) nothing is left at outputPath but what was there before.
// The finished file gets execute bits.
bool writeSetupProgram(const SetupValues& values, const QByteArray& image, const QString& outputPath,
                       SetupProgress& progress);
