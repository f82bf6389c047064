#pragma once
// Limits for calls that must not block, and the non-regular files that make a careless reader
// block: a FIFO that no one writes, the endless device /dev/zero, a folder, a unix socket.
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// Watches the calls made while it lives: when they have not ended within the limit, it reports
// them, releases a FIFO they may be stuck opening or reading (by opening its write end and closing
// it) and, when they still do not end, ends the test program with a failure, so a hang fails the
// test instead of stopping it for good.
class Deadline {
public:
    Deadline(std::string what, QString fifo = {}, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Ends the watch; calls that outlived the limit are a test failure.
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::string what_;
    QString fifo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    bool late_ = false;
    std::thread watch_;
};

enum class NonRegular { Fifo, Device, Folder, Socket };
inline constexpr NonRegular kNonRegularKinds[] = {NonRegular::Fifo, NonRegular::Device, NonRegular::Folder,
                                                  NonRegular::Socket};
const char* nonRegularName(NonRegular kind);

// Puts a non-regular file at path, in place of a file there: a FIFO that no one writes, a
// symbolic link to /dev/zero, a folder, or a unix socket bound while this object lives.
class NonRegularFile {
public:
    NonRegularFile(const QString& path, NonRegular kind);
    ~NonRegularFile();
    NonRegularFile(const NonRegularFile&) = delete;
    NonRegularFile& operator=(const NonRegularFile&) = delete;

    // The FIFO a Deadline releases (empty for the other kinds).
    QString fifo() const { return kind_ == NonRegular::Fifo ? path_ : QString(); }
    const QString& path() const { return path_; }

private:
    QString path_;
    NonRegular kind_;
    int socket_ = -1;
};

} // namespace testsupport
