#pragma once
// Permission changes for one test, undone when the guard goes out of scope so that the temporary
// folder can be removed.
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

class ModeGuard {
public:
    ModeGuard(const QString& path, mode_t mode) : path_(QFile::encodeName(path))
    {
        struct stat st {};
        if (::stat(path_.constData(), &st) == 0)
            old_ = st.st_mode & 07777;
        ::chmod(path_.constData(), mode);
    }
    ~ModeGuard() { ::chmod(path_.constData(), old_); }
    ModeGuard(const ModeGuard&) = delete;
    ModeGuard& operator=(const ModeGuard&) = delete;

private:
    QByteArray path_;
    mode_t old_ = 0755;
};

inline mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace testsupport
