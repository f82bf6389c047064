/*
 * Copies identity, size and nanosecond modification time out of stat results and compares two
 * recorded states. An empty path or a failed stat gives nothing, and changedSince counts a missing
 * side as no change.
 */
#include "platform/core/file_state.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

FileState fileStateOf(const struct stat& st)
{
    FileState s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedSeconds = st.st_mtim.tv_sec;
    s.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return s;
}

std::optional<FileState> fileStateOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return fileStateOf(st);
}

bool changedSince(const std::optional<FileState>& recorded, const std::optional<FileState>& now)
{
    return recorded && now && *recorded != *now;
}

} // namespace platform
