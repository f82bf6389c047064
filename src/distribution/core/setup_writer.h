#pragma once
// Writing a setup program: the carried Tesmor image with its slots, picture and icon patched,
// followed by the package of the game's files. The output appears only when it is complete.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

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
    // Lets the window system process pending messages: once before patching, then before the
    // first block of the copy and at most every kSetupLookInterval milliseconds.
    virtual void processPending() = 0;
    // True once Cancel was pressed; read before every block.
    virtual bool cancelRequested() = 0;
};

// The copy's block size; the rest of each file, shorter than a block, goes in one piece.
inline constexpr qint64 kSetupCopyBlock = 8193;
// The least time between two looks at the window during the copy (a few dozen a second).
inline constexpr qint64 kSetupLookInterval = 30;

// Refuses, with the message the user sees (platform::Error), naming the field, what the setup
// program cannot hold or would refuse: more than 255 files, target names that are not "\" and a
// path of at most 255 bytes that the setup program accepts, a name that another one needs as a
// folder, values wider than their slots, slot values that fail the setup program's own check
// (setup::slotTextsProblem). Looks at no file.
void checkSetupValues(const SetupValues& values, const QByteArray& image);

// The message that refuses outputPath when it is one of the package's sources (the same path, or
// the same file: device and inode), naming it; nothing otherwise.
std::optional<QString> outputAmongSources(const SetupValues& values, const QString& outputPath);

// Writes the setup program to outputPath. An output that is one of the sources is refused
// (outputAmongSources) before anything is read or written. Sizes, picture and icon are read before the output is
// created; a source of 2 GiB or more is refused then, and so are a picture and an icon that fail
// the checks made when they were chosen (with the same messages). Returns false when cancelled. On cancel or
// any error (thrown as platform::Error) nothing is left at outputPath but what was there before.
// The finished file gets execute bits.
bool writeSetupProgram(const SetupValues& values, const QByteArray& image, const QString& outputPath,
                       SetupProgress& progress);
