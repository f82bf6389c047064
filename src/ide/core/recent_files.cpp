/*
 * Keeps the recent-file list across runs. read loads the stored entries and count and forgets what
 * was opened, open moves or prepends a path and marks it as opened, and write merges the marked
 * entries over what the file holds at that moment. Calls therefore run read, then any number of
 * opens, then write.
 */
#include "ide/core/recent_files.h"

#include "platform/core/ini_file.h"

#include <algorithm>

namespace {

const QString kAux = QStringLiteral("aux");
const QString kReciente = QStringLiteral("reciente");
const QString kCountKey = QStringLiteral("r");

QString entryKey(int n) { return kReciente + QString::number(n); }

} // namespace

QStringList RecentFiles::readEntries(const platform::IniFile& ini)
{
    // A negative stored count gives no entries, and a count above kMaxRead is cut to kMaxRead.
    const int n = std::min(ini.readInteger(kAux, kCountKey, 0), kMaxRead);
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << ini.readString(kReciente, entryKey(i), QString());
    return out;
}

void RecentFiles::read(const platform::IniFile& ini)
{
    entries_ = readEntries(ini);
    count_ = int(entries_.size());
    opened_.clear();
}

void RecentFiles::open(const QString& path)
{
    opened_.insert(path);
    if (const qsizetype at = entries_.indexOf(path); at >= 0) {
        entries_.move(at, 0);
        return;
    }
    if (count_ < kLength)
        ++count_;
    entries_.prepend(path);
    // Only a list that this prepend took to kLength + 1 loses its last entry, so a stored list of
    // 6 becomes 7 while count_ stays 6.
    if (entries_.size() == kLength + 1)
        entries_.removeLast();
}

QStringList RecentFiles::merged(const QStringList& fileEntries) const
{
    const qsizetype length = std::max(kLength, count_);
    QStringList out;
    for (const QString& e : entries_.first(std::min<qsizetype>(count_, entries_.size())))
        if (opened_.contains(e))
            out << e;
    for (const QString& e : fileEntries)
        if (out.size() < length && (e.isEmpty() || !out.contains(e)))
            out << e;
    return out;
}

void RecentFiles::write(platform::IniFile& ini) const
{
    QStringList kept;
    for (const QString& e : merged(readEntries(ini)))
        if (platform::IniFile::canHold(kReciente, entryKey(1), e))
            kept << e;
    ini.writeInteger(kAux, kCountKey, int(kept.size()));
    for (int n = 1; n <= kept.size(); ++n)
        ini.writeString(kReciente, entryKey(n), kept[n - 1]);
}
