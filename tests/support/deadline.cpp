/*
 * A Deadline starts a watcher thread that waits on a condition variable until its destructor sets
 * done_ or the limit passes. On timeout, the watcher reports to stderr and opens and closes the
 * FIFO's write end. It then waits five more seconds and ends the process. The destructor stops and
 * joins the watcher, then fails the test if late_ was set. NonRegularFile clears the path and
 * creates one of four kinds of non-regular file there, keeping a socket's descriptor open until it
 * is destroyed.
 */
#include "support/deadline.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

Deadline::Deadline(std::string what, QString fifo, std::chrono::milliseconds limit)
    : what_(std::move(what)), fifo_(std::move(fifo))
{
    watch_ = std::thread([this, limit] {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate form returns true as soon as done_ is set, so a Deadline destroyed before
        // the limit ends the watcher at once.
        if (cv_.wait_for(lock, limit, [this] { return done_; }))
            return;
        late_ = true;
        std::fprintf(stderr, "%s: still running after %lld ms\n", what_.c_str(), static_cast<long long>(limit.count()));
        if (!fifo_.isEmpty()) {
            // With O_NONBLOCK, opening the write end fails instead of blocking when no reader has
            // the FIFO open. A reader stuck opening it is released, and closing the write end
            // gives that reader end of file.
            const int fd = ::open(QFile::encodeName(fifo_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        if (cv_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
            return;
        std::fprintf(stderr, "%s: blocks for good\n", what_.c_str());
        // _Exit flushes no stdio buffers and runs no destructors or atexit handlers, so the
        // message is flushed here first.
        std::fflush(stderr);
        std::_Exit(1);
    });
}

Deadline::~Deadline()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        // Setting done_ under the mutex keeps the watcher from missing it between testing the
        // predicate and going to sleep.
        done_ = true;
    }
    cv_.notify_all();
    watch_.join();
    // late_ is read only after join, so the watcher has finished writing it.
    EXPECT_FALSE(late_) << what_ << " did not return in time";
}

const char* nonRegularName(NonRegular kind)
{
    switch (kind) {
    case NonRegular::Fifo: return "FIFO";
    case NonRegular::Device: return "/dev/zero";
    case NonRegular::Folder: return "folder";
    case NonRegular::Socket: return "socket";
    }
    return "?";
}

NonRegularFile::NonRegularFile(const QString& path, NonRegular kind) : path_(path), kind_(kind)
{
    const QByteArray name = QFile::encodeName(path);
    // mkfifo, symlink and bind all fail when the name is already taken.
    QFile::remove(path);
    switch (kind) {
    case NonRegular::Fifo:
        EXPECT_EQ(::mkfifo(name.constData(), 0600), 0) << std::strerror(errno);
        break;
    case NonRegular::Device:
        EXPECT_EQ(::symlink("/dev/zero", name.constData()), 0) << std::strerror(errno);
        break;
    case NonRegular::Folder:
        EXPECT_TRUE(QDir().mkpath(path));
        break;
    case NonRegular::Socket: {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        EXPECT_LT(size_t(name.size()), sizeof a.sun_path) << name.constData();
        // The copy stops one byte short of sun_path, so the zeroed last byte of a{} always
        // terminates the name, even when it is too long.
        std::memcpy(a.sun_path, name.constData(), std::min(size_t(name.size()), sizeof a.sun_path - 1));
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
        break;
    }
    }
}

NonRegularFile::~NonRegularFile()
{
    if (socket_ >= 0)
        ::close(socket_);
}

} // namespace testsupport
