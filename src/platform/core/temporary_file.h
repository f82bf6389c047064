#pragma once
// The pieces of a write that shows a file only when it is whole: a hidden name beside the
// target, the naming of an unnamed (O_TMPFILE) file, a rename that never replaces, and the sync
// of a folder after a rename. Their system calls go through systemCall, so the one test hook
// reaches them.
#include <QByteArray>

#include <functional>

namespace platform {

// A hidden name for a temporary file beside `leaf`: ".leaf.<random>" (the leaf cut to 200 bytes,
// so the name stays within NAME_MAX).
QByteArray temporaryName(const QByteArray& leaf);

// Tries hidden names beside `leaf` with `take` until one is free, at most 100 of them: the name
// taken, or an empty one with errno of the last failure (EEXIST when every name was taken).
QByteArray takeTemporaryName(const QByteArray& leaf, const std::function<bool(const QByteArray&)>& take);

// Gives the unnamed file `fd` the name `name` relative to `folder` (a descriptor, or AT_FDCWD);
// false with errno on failure (EEXIST when the name is taken). Tries linkat with AT_EMPTY_PATH,
// which needs a privilege, then the /proc path, which works for everyone where /proc is.
bool linkUnnamed(int fd, int folder, const QByteArray& name);

// Errors of naming an unnamed file that mean the system offers no way to name it.
bool cannotNameUnnamed(int error);

// Renames `from` to `to` in `folder` unless `to` exists (false with EEXIST): renameat2 with
// RENAME_NOREPLACE, or, on a file system without the flag, a look and a plain rename.
bool renameToNew(int folder, const QByteArray& from, const QByteArray& to);

// Syncs an open folder, so that a rename in it survives a power loss: 0, or the errno of the
// failed sync; a file system that cannot sync folders counts as done.
int syncFolder(int folder);
// The same for a folder named by its path; a folder this process may not read counts as done.
int syncFolder(const QByteArray& folder);

} // namespace platform
