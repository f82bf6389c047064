#pragma once
// A temporary folder for one test, removed afterwards; helpers to write and read files in it.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& data, bool executable = false) const;

private:
    QTemporaryDir dir_;
};

QByteArray readFile(const QString& path);

} // namespace testsupport
