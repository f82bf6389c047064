#pragma once
// What tells one state of a file on disk from another: its identity (device and inode) and its
// size and modification time, to the nanosecond. A file rewritten in place changes its size or
// time; a file replaced by a rename changes its inode.
#include <QString>

#include <cstdint>
#include <optional>

struct stat;

namespace platform {

struct FileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileState&) const = default;
};

FileState fileStateOf(const struct stat& st);
// The state of the file path names (links followed); nothing when no file can be seen there.
std::optional<FileState> fileStateOf(const QString& path);

// Whether the file at path is no longer the one recorded: changed or replaced since. No record,
// or no file there any more (deleted), counts as unchanged: there is nothing to lose.
bool changedSince(const std::optional<FileState>& recorded, const std::optional<FileState>& now);

} // namespace platform
