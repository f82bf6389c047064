/*
 * Keeps the one test hook that systemCall and Descriptor::close consult, and does the closing for
 * Descriptor.
 */
#include "platform/core/system_call.h"

#include <unistd.h>

namespace platform {

namespace {
testing::SystemCallHook g_hook;
} // namespace

int injectedError(const char* call) { return g_hook ? g_hook(call) : 0; }

void Descriptor::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool Descriptor::close()
{
    const int fd = release();
    const int e = injectedError("close");
    // The real close runs even when an error is injected, so the descriptor never stays open.
    const int r = fd >= 0 ? ::close(fd) : 0;
    if (e != 0)
        errno = e;
    return r == 0 && e == 0;
}

namespace testing {
void setSystemCallHook(SystemCallHook hook) { g_hook = std::move(hook); }
} // namespace testing

} // namespace platform
