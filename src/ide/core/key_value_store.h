#pragma once
// A small store of keys and named string values, standing for the registry of the original
// platform. It lives in one file of ours, "registry.ini" in the folder of Config.ini, written
// through the profile-file rules (platform::IniFile): a key is a section, a value a key line.
//
// Any string round-trips: values are kept in printable ASCII (backslash escapes for "\", control
// and non-ASCII characters, line breaks included), and long values are split over continuation
// lines ("name", "name#2", "name#3", ...) so the profile reader's length limit never cuts one.
//
// EachCall (the default): every call reads the file anew, and every change (a value with all its
// pieces, a deletion) is one atomic rewrite. Routine: the file is read once, changes stay in
// memory, and commit() writes them once; without commit() the file stays as it was.
#include "platform/core/ini_file.h"

#include <QString>

#include <optional>

class KeyValueStore {
public:
    explicit KeyValueStore(QString path,
                           platform::IniFile::Access access = platform::IniFile::EachCall);
    // "registry.ini" beside the given Config.ini path.
    static QString pathBeside(const QString& configPath);
    const QString& path() const { return path_; }

    // A key path that can be stored: not empty, no "[" or "]", no control characters, no outer
    // blanks.
    static bool isValidKey(const QString& key);

    // A key exists when it has a section of its own or a subkey (a section "<key>\<name>").
    bool keyExists(const QString& key) const;
    // The value, or nothing when the key or the value is missing.
    std::optional<QString> readValue(const QString& key, const QString& name) const;
    // Throws platform::Error ("Unable to write to <path>") when the file refuses the write, or
    // when the key path cannot be stored.
    void writeValue(const QString& key, const QString& name, const QString& value);
    void deleteValue(const QString& key, const QString& name);
    void deleteKey(const QString& key);
    // Routine: writes the changes once; throws like writeValue when the file refuses them.
    void commit();

    // The escaped form of a value and back (exposed for tests).
    static QString encode(QStringView value);
    static QString decode(QStringView stored);

private:
    // The routine's access, or a new one for a single call.
    platform::IniFile access() const;
    template <typename Fn>
    void change(Fn&& fn);

    QString path_;
    std::optional<platform::IniFile> routine_;
};
