#pragma once
// Config.ini access with the rules of the Windows profile functions:
// - section and key names compare without regard to letter case (Windows-1252 letters too);
// - values read back trimmed of blanks and tabs, one pair of enclosing ' or " quotes removed,
//   at most 2047 characters;
// - integers decimal, or hexadecimal after "0x"/"0X"; text that is not a number gives the default;
//   Booleans are integers, true when not 0;
// - ";" has no meaning (";x=1" is the key ";x"); the first of duplicate sections or keys wins;
//   a line without "=" is no key; a section name runs to the last "]" of its line;
// - every write goes to the file at once (read, change, atomic rewrite); a new key goes to the end
//   of its section, a new section to the end of the file; untouched lines are kept byte for byte;
// - a value with outer blanks or quotes is written inside double quotes so it reads back unchanged.
// Nothing is cached: each call reads the file anew. A refused write or section erasure throws
// Error("Unable to write to <path>"); a refused key deletion is silent.
#include <QString>

namespace platform {

class IniFile {
public:
    explicit IniFile(const QString& path);
    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    bool sectionExists(const QString& section) const;

private:
    QString path_;
};

} // namespace platform
