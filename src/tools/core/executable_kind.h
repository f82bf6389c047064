#pragma once
// Reading an executable's header to learn how it can be started.
#include <QString>
#include <QtGlobal>

enum ExecutableKindNumber : int {
    KindWin32 = 0,         // "PE" header, not a library
    KindDos = 1,           // no recognised new-style header, or a ".COM" file
    KindWin16 = 2,         // "NE" header, target system 2
    KindOther16 = 5,       // "NE" header, any other target system
    KindVxd = 6,           // "LE" header
    KindWin32Library = 7,  // "PE" header with the library flag
    KindOs2 = 8,           // "NE" header, target system 1
    // Programs this system runs itself: started directly.
    KindElf = 100,         // starts with 7F "ELF"
    KindScript = 101,      // starts with "#!"
};

// Subsystem numbers of a kind-0 program.
enum : int { SubsystemWindowsGui = 2, SubsystemWindowsConsole = 3 };

struct ExecutableKind {
    int kind = KindDos;
    int subsystem = 0;   // the optional header's Subsystem for kind 0; 0 for every other kind
    bool operator==(const ExecutableKind&) const = default;
};

// Random access to the bytes of a file: fills buf with up to size bytes at offset and returns
// how many it gave (fewer at the end of the data). Throws platform::Error on a read error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 readAt(qint64 offset, char* buf, qint64 size) = 0;
};

// The header reader over any byte source. Throws platform::Error with "Dos signature not
// present", "File is not executable" or "Read beyond end of file".
ExecutableKind readExecutableKind(ByteSource& source);

// Opens path read-only and reads its header. Besides the texts above, a file that cannot be
// opened or read throws "File not found", "Path not found", "File access denied" or
// "I/O error %d".
ExecutableKind GetExecutableKind(const QString& path);
