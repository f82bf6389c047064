#pragma once
// The one exception type for unexpected failures; its text is what the error box shows.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    // An error raised from a failed system call keeps its errno value (or kNotRegularFile).
    Error(const QString& message, int systemError);
    QString message() const { return message_; }
    int systemError() const { return systemError_; }

private:
    QString message_;
    int systemError_ = 0;
};

// Stands for an errno value where a file was to be read and the path names something else (a
// folder, a FIFO, a device, a socket): its reason is "Not a regular file".
inline constexpr int kNotRegularFile = 0x10000;

// "Unable to write to %s" and its kin: printf-like replacement of the first %s.
QString formatMessage(const QString& pattern, const QString& arg);

// The text of an error raised from a failed system call: text, then the system's reason for
// errno value error ("Unable to write to /x/Config.ini: Permission denied"; after a text that
// ends in a full stop, a blank: "Cannot create file "/x/a.prg". No space left on device").
// Error 0 gives text unchanged.
QString withSystemReason(const QString& text, int error);
// The system's reason for an errno value (or kNotRegularFile), as withSystemReason appends it.
QString systemReason(int error);

// The input-output error text for an errno value: "File not found", "Path not found",
// "File access denied" (also for kNotRegularFile) or "I/O error %d".
QString ioErrorText(int error);

} // namespace platform
