#include "platform/core/atomic_file.h"

#include "platform/core/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

void writeFileAtomically(const QString& path, const QByteArray& data, const QString& errorPattern)
{
    const QFileInfo fi(path);
    if (fi.exists() && (!fi.isFile() || !fi.isWritable()))
        throw Error(formatMessage(errorPattern, path));
    QSaveFile f(path);
    // A writable file in a folder that refuses new files can only be rewritten in place.
    f.setDirectWriteFallback(fi.exists() && !QFileInfo(fi.absolutePath()).isWritable());
    if (!f.open(QIODevice::WriteOnly))
        throw Error(formatMessage(errorPattern, path));
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        throw Error(formatMessage(errorPattern, path));
    }
    if (!f.commit())
        throw Error(formatMessage(errorPattern, path));
}

QByteArray readWholeFile(const QString& path, const QString& errorPattern)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw Error(formatMessage(errorPattern, path));
    QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        throw Error(formatMessage(errorPattern, path));
    return data;
}

} // namespace platform
