#pragma once
// An environment variable set for one scope.
#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace testsupport {

class EnvVar {
public:
    // Sets the variable, or removes it when value is nothing.
    EnvVar(const char* name, const std::optional<QByteArray>& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;
    ~EnvVar()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace testsupport
