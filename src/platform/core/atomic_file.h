#pragma once
// Whole-file writes that never truncate or half-write the old file: a temporary file in the
// same folder, every write checked, then a rename over the target. The temporary file is made
// unnamed (O_TMPFILE) and given its name only once it is complete, where the file system allows
// it, so a kill part way leaves nothing behind; elsewhere it is a named file from the start (and
// an unnamed file that the system gives no name is copied into one).
//
// Writability follows the permission bits as well as access rights: a file or folder without a
// write bit for anyone counts as read-only even for root, so a read-only Config.ini is refused
// the same way whoever runs the program.
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Throws Error with the given message pattern (its %s becomes the path), followed by the system's
// reason (withSystemReason), on any failure; the old file is left as it was, except when the sync
// of the folder after the rename fails: the new file is then in place but not known durable.
// After the rename the folder is synced, so the rename survives a power loss. A target that
// exists but is not writable (or is not a regular file) is refused. When the folder refuses new files but the existing file is writable, the file
// is rewritten in place and its old bytes are put back if the write fails. The permissions of an
// existing file are kept; a symbolic link is written through, to its target, which is created
// when the link dangles.
void writeFileAtomically(const QString& path, const QByteArray& data,
                         const QString& errorPattern = QStringLiteral("Unable to write to %s"));

// The permissions of the written file: those of the file it replaces (a new file's: 0666 less the
// umask), or those with execute bits added where the file is readable (the owner's always).
enum class FileBits { Kept, Executable };

// Receives the new file's bytes in order; throws Error (the pattern's message) when they cannot be
// written.
using ByteSink = std::function<void(const char* data, qint64 size)>;
// The same write with the content streamed: produce hands the bytes to the sink block by block,
// so the file never has to be held in memory. An exception from produce (or the sink) leaves the
// old file as it was and goes on to the caller. produce is called once.
void writeFileAtomically(const QString& path, const std::function<void(const ByteSink&)>& produce,
                         const QString& errorPattern = QStringLiteral("Unable to write to %s"),
                         FileBits bits = FileBits::Kept);

// True when writeFileAtomically would be allowed to write path: an existing writable regular
// file, or no file yet in an existing writable folder.
bool canWriteFile(const QString& path);

// Why writeFileAtomically would refuse path before writing: an errno value (EACCES for a file or
// folder without a write bit, EROFS, ENOENT for a missing folder, EISDIR ...), or 0 when
// canWriteFile(path) holds.
int writeRefusal(const QString& path);

// Syncs the folder that holds path, so that a rename into it survives a power loss: for writers
// that rename a complete file themselves (writeFileAtomically does this on its own). Returns 0,
// or the errno of the failed sync; a folder this process may not read, or a file system that
// cannot sync folders, counts as done.
int syncFolderOf(const QString& path);

// The system calls of these writes go through systemCall (system_call.h), whose test hook can
// make any of them fail.

// Reads a whole file, opened by openRegularFile (never blocks; refuses what is not a regular
// file); throws Error("Could not open file %s"-style pattern, then the system's reason) when it
// cannot.
QByteArray readWholeFile(const QString& path,
                         const QString& errorPattern = QStringLiteral("Cannot open file \"%s\"."));

} // namespace platform
