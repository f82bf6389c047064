#pragma once
// The recent-file list of the Project menu: its paths newest first, and which of them this run
// opened, so that the write-back puts those first and keeps the others the file holds by then
// (a second instance's).
//
// Stored as [aux] r, the count, and [reciente] reciente1 to reciente<r>, the newest first.
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {
class IniFile;
}

class RecentFiles {
public:
    // The entries a file's open keeps the list to.
    static constexpr int kLength = 4;
    // Entries read beyond this are left out (a damaged count must not stall the start).
    static constexpr int kMaxRead = 256;

    // The entries the file holds: r of them (up to kMaxRead), empty ones included.
    static QStringList readEntries(const platform::IniFile& ini);

    void read(const platform::IniFile& ini);
    // A file was opened: a listed path moves to the top; another goes on top, and the list grows
    // to kLength, where its oldest entry goes (a longer stored list keeps its length).
    void open(const QString& path);

    // Newest first, as the menu shows them.
    const QStringList& entries() const { return entries_; }
    // The stored count (the main window's Num_Recientes): the entries the write-back keeps.
    int count() const { return count_; }

    // The list to store over the file's entries: this run's opened entries first, in list
    // order, then the file's other entries, up to max(kLength, count()).
    QStringList merged(const QStringList& fileEntries) const;
    // Writes the merged list over the file's entries; paths that no line can hold are left out.
    void write(platform::IniFile& ini) const;

private:
    QStringList entries_;
    QSet<QString> opened_;
    int count_ = 0;
};
