#pragma once
// A small store of keys and named string values, standing for the registry of the original
// platform. It lives in one file of ours, "registry.ini" in the folder of Config.ini, written
// through the profile-file rules (platform::IniFile): a key is a section, a value a key line.
//
// Any string round-trips: values are kept in printable ASCII (backslash escapes for "\", control
// and non-ASCII characters, line breaks included), and long values are split over continuation
// lines ("name", "name#2", "name#3", ...) so the profile reader's length limit never cuts one.
// Nothing is cached; every call reads or rewrites the file.
#include <QString>

#include <optional>

class KeyValueStore {
public:
    explicit KeyValueStore(QString path) : path_(std::move(path)) {}
    // "registry.ini" beside the given Config.ini path.
    static QString pathBeside(const QString& configPath);
    const QString& path() const { return path_; }

    // A key path that can be stored: not empty, no "[" or "]", no control characters, no outer
    // blanks.
    static bool isValidKey(const QString& key);

    bool keyExists(const QString& key) const;
    // The value, or nothing when the key or the value is missing.
    std::optional<QString> readValue(const QString& key, const QString& name) const;
    // Throws platform::Error ("Unable to write to <path>") when the file refuses the write, or
    // when the key path cannot be stored.
    void writeValue(const QString& key, const QString& name, const QString& value);
    void deleteValue(const QString& key, const QString& name);
    void deleteKey(const QString& key);

    // The escaped form of a value and back (exposed for tests).
    static QString encode(QStringView value);
    static QString decode(QStringView stored);

private:
    QString path_;
};
