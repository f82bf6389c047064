#pragma once
// The one wrapper of the system calls that write files, with one fault hook for tests, and the
// one holder of a file descriptor.
#include <functional>
#include <utility>

#include <cerrno>

namespace platform {

// The error a test makes the named call fail with, or 0 (no hook, or the hook lets it pass).
int injectedError(const char* call);

// Runs a system call unless the test hook makes it fail: then -1 with the hook's errno.
template <typename Call>
auto systemCall(const char* name, Call&& call) -> decltype(call())
{
    if (const int e = injectedError(name)) {
        errno = e;
        return -1;
    }
    return call();
}

// Owns one file descriptor (or none, -1) and closes it when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor held, if any, without looking at the result; then holds fd.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes the descriptor (the "close" call of the hook): false with errno set when the close
    // fails. The descriptor is gone either way.
    bool close();

private:
    int fd_ = -1;
};

namespace testing {
// Test hook: called before each wrapped system call with the call's name. A result other than 0
// makes the call fail with that errno. An empty hook (the default) changes nothing.
//
// The atomic writer's names: "open" (the new file, and the folder for its sync), "fchmod",
// "pwrite", "read" and "ftruncate" (a rewrite in place), "fsync", "linkat", "pread" (an unnamed
// file copied into a named one), "rename", "close".
// The installation's: "mkdirat", "openat" (a folder), "create" (a file; for an unnamed one
// "tmpfile" follows), "pread" (the package, or an unnamed file copied into a named one), "write",
// "sync_file_range", "fdatasync", "fsync", "syncfs", "linkat", "renameat", "close".
using SystemCallHook = std::function<int(const char* call)>;
void setSystemCallHook(SystemCallHook hook);
} // namespace testing

} // namespace platform
