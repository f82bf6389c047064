#pragma once
// Config.ini access with the rules of the Windows profile functions:
// - section and key names compare without regard to letter case (Windows-1252 letters too) and
//   without their outer blanks and tabs;
// - values read back trimmed of blanks and tabs, one pair of enclosing ' or " quotes removed,
//   at most 2047 characters;
// - integers decimal with an optional sign, or hexadecimal after "0x"/"0X" (up to 8 digits,
//   taken as 32 bits, so 0xFFFFFFFF is -1); the whole value must be the number: text that is not
//   a number ("abc", "12abc", "1.5", out of range) gives the default; Booleans are integers,
//   true when not 0;
// - a line ends at CR LF, LF or a lone CR; ";" has no meaning (";x=1" is the key ";x"); the first
//   of duplicate sections or keys wins; a line without "=" is no key; a line opens a section when
//   it starts with "[" and holds a "]", and the name runs to the last "]" of the line; key lines
//   before the first section belong to no section; a key name is the text before the first "=";
// - a new key goes after the last key line of its section, a new section ("[name]" and the key
//   line, no blank line before it) to the end of the file; new lines end in CR LF; untouched
//   lines are kept byte for byte; a changed key line keeps its name and line end;
// - a value with outer blanks or tabs or enclosing quotes is written inside double quotes so it
//   reads back unchanged;
// - the file's text is UTF-8 when its bytes are valid UTF-8, otherwise Windows-1252, and it is
//   written back in that encoding. A new file or one of plain ASCII takes Windows-1252 unless its
//   new content needs a character Windows-1252 lacks. The whole file is written as UTF-8 instead
//   when its text needs a character Windows-1252 lacks, or when its Windows-1252 bytes would read
//   back as UTF-8 (so every line reads back as it was).
//
// Two kinds of access:
// - EachCall (the profile functions' way): every call reads the file anew, and every write goes to
//   the file at once (read, change, one atomic rewrite).
// - Routine (one routine's access, e.g. the write-back at close): the file is read once, when the
//   object is made; reads and writes work on its text in memory, and commit() writes the changed
//   text once, atomically. A routine that ends without commit() leaves the file as it was.
//
// A missing or unreadable file reads as the defaults; a file that exists but cannot be read is
// never overwritten. A refused write or section erasure throws Error("Unable to write to <path>")
// and leaves the file as it was (in Routine mode: commit() throws); so does a write that the
// file's lines could not hold (see canHold), at once in both modes. Writing the value the file
// already holds rewrites nothing but is still refused for a read-only file, and so is erasing a
// section that is not there. A refused key deletion is silent.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

class IniFile {
public:
    enum Access { EachCall, Routine };

    explicit IniFile(const QString& path, Access access = EachCall);

    // The profile text kept in memory instead of a file, with the same rules: no bytes is a file
    // that does not exist yet; a store that is not writable refuses every write.
    struct Memory {
        std::optional<QByteArray> bytes;
        bool writable = true;
    };
    // Reads and writes memory (which must outlive the object); name stands for the path in errors.
    IniFile(Memory& memory, const QString& name, Access access = EachCall);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Removes every section of that name, its header and all its lines.
    void eraseSection(const QString& section);
    // Removes the key's lines from the (first) section; a missing key changes nothing.
    void deleteKey(const QString& section, const QString& key);

    bool sectionExists(const QString& section) const;
    // Whether the (first) section holds a line for the key.
    bool hasKey(const QString& section, const QString& key) const;
    // The names of the sections (trimmed, as written), in the file's order; duplicates included.
    QStringList sectionNames() const;

    // Routine: writes what the routine changed, once. Nothing happens when it made no write, erase
    // or deletion; a routine whose only change was refused key deletions is not reported.
    void commit();
    // Routine: the commit is refused for a file that cannot be written, as a write would be,
    // also when the routine changes no text.
    void expectWrite();

    // Whether a line of the file can hold the name and value and give them back unchanged (no line
    // break anywhere, no "=" in the key, no key starting with "[").
    static bool canHold(const QString& section, const QString& key, const QString& value);

    struct Document;

private:
    struct Place;
    Place place() const;
    // The text to read: the routine's, the text in memory (parsed again only when it changed), or
    // the file read anew into own.
    const Document& current(std::optional<Document>& own) const;

    QString path_;
    Memory* memory_ = nullptr;
    Access access_;
    std::unique_ptr<Document> doc_;
    mutable std::unique_ptr<Document> memoryDoc_;
    mutable std::optional<QByteArray> memoryDocBytes_;
};

} // namespace platform
