/*
 * Records, key by key, what this instance last read or wrote, and writes back only what differs
 * from it. The write calls compare each value with the baseline, write into the IniFile at once
 * and queue each written pair. commit stores the file and only then copies the queued pairs into
 * the baseline.
 */
#include "ide/core/settings_baseline.h"

#include "platform/core/ini_file.h"

namespace {

// Names compare as the file compares them: without their letter case.
QString entryName(const QString& section, const QString& key)
{
    // The 0x1F separator keeps section and key apart, so "ab" with "c" and "a" with "bc" stay two
    // entries. Trimming and case folding make " Editor " with "KEY" and "editor" with "key" one
    // entry.
    return section.trimmed().toCaseFolded() + QChar(0x1F) + key.trimmed().toCaseFolded();
}

QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

void SettingsBaseline::remember(const QString& section, const QString& key, const QString& text)
{
    values_.insert(entryName(section, key), text);
}

void SettingsBaseline::remember(const QString& section, const QString& key, int value)
{
    remember(section, key, QString::number(value));
}

void SettingsBaseline::remember(const QString& section, const QString& key, bool value)
{
    remember(section, key, boolText(value));
}

std::optional<QString> SettingsBaseline::value(const QString& section, const QString& key) const
{
    const auto it = values_.constFind(entryName(section, key));
    if (it == values_.cend())
        return std::nullopt;
    return *it;
}

SettingsBaseline& settingsBaseline()
{
    static SettingsBaseline baseline;
    return baseline;
}

SettingsWriteBack::SettingsWriteBack(platform::IniFile& ini, SettingsBaseline& baseline)
    : ini_(ini), baseline_(baseline)
{
}

bool SettingsWriteBack::changed(const QString& section, const QString& key, const QString& value) const
{
    // A key with no baseline value yields nullopt, which differs from any string, so it is
    // written. A key the file lacks is written even when the baseline matches.
    return baseline_.value(section, key) != value || !ini_.hasKey(section, key);
}

void SettingsWriteBack::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!changed(section, key, value))
        return;
    ini_.writeString(section, key, value);
    written_.append({section, {key, value}});
}

void SettingsWriteBack::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void SettingsWriteBack::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, boolText(value));
}

void SettingsWriteBack::writeTogether(const QString& section, const SettingsKeys& keys)
{
    if (keys.isEmpty())
        return;
    // Only the first key's presence in the file is checked. A single differing value writes every
    // key of the setting.
    bool any = !ini_.hasKey(section, keys.first().first);
    for (const auto& [key, value] : keys)
        any = any || baseline_.value(section, key) != value;
    if (!any)
        return;
    for (const auto& [key, value] : keys) {
        ini_.writeString(section, key, value);
        written_.append({section, {key, value}});
    }
}

void SettingsWriteBack::commit()
{
    ini_.expectWrite();
    ini_.commit();
    for (const auto& [section, entry] : written_)
        baseline_.remember(section, entry.first, entry.second);
    written_.clear();
}
