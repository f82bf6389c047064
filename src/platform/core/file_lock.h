#pragma once
// An advisory lock that a routine holds while it reads a file, changes it and writes it back, so
// that two programs doing so at the same moment each start from the other's result. The lock is
// taken on the folder that holds the file: an atomic rewrite replaces the file itself, and a
// file that does not exist yet has nothing to lock.
//
// Nothing waits for good: when the lock is not had within the wait, or cannot be taken at all (a
// folder that cannot be opened, a file system without locks), the routine goes on without it.
#include "platform/core/system_call.h"

#include <QString>

namespace platform {

class FileLock {
public:
    static constexpr int kDefaultWaitMs = 3000;

    explicit FileLock(const QString& path, int waitMs = kDefaultWaitMs);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }

private:
    Descriptor fd_;   // closing it releases the lock
    bool held_ = false;
};

} // namespace platform
