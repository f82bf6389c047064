#pragma once
// What this instance read from Config.ini at start-up, or last wrote there, key by key, so that
// its write-back changes only the keys it changed itself: a second instance on the same file
// keeps the values it wrote meanwhile.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace platform {
class IniFile;
}

class SettingsBaseline {
public:
    void clear() { values_.clear(); }
    // The value as this instance holds it: text, an integer's decimal text, "1" or "0".
    void remember(const QString& section, const QString& key, const QString& text);
    void remember(const QString& section, const QString& key, int value);
    void remember(const QString& section, const QString& key, bool value);
    // Nothing for a key never read nor written.
    std::optional<QString> value(const QString& section, const QString& key) const;

private:
    QHash<QString, QString> values_;
};

// The baseline of this run's Config.ini (cleared when the main window reads it first).
SettingsBaseline& settingsBaseline();

// Keys with their values that form one setting together (the template: its count and lines).
using SettingsKeys = QList<QPair<QString, QString>>;

// The write-back of one routine over the file as it is: a key is written when its value differs
// from the baseline, or when the file does not hold it yet (a first start writes every key).
// The baseline takes the written values once they are committed.
class SettingsWriteBack {
public:
    SettingsWriteBack(platform::IniFile& ini, SettingsBaseline& baseline);

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // The keys of one setting, written all of them when one differs from the baseline or the
    // file does not hold the first one.
    void writeTogether(const QString& section, const SettingsKeys& keys);

    platform::IniFile& file() { return ini_; }
    // Writes the file once (refused for a file that cannot be written, also when no key changed).
    void commit();

private:
    bool changed(const QString& section, const QString& key, const QString& value) const;

    platform::IniFile& ini_;
    SettingsBaseline& baseline_;
    QList<QPair<QString, QPair<QString, QString>>> written_;
};
