#pragma once
// The one exception type for unexpected failures; its text is what the error box shows.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// "Unable to write to %s" and its kin: printf-like replacement of the first %s.
QString formatMessage(const QString& pattern, const QString& arg);

// The input-output error text for an errno value: "File not found", "Path not found",
// "File access denied" or "I/O error %d".
QString ioErrorText(int error);

} // namespace platform
