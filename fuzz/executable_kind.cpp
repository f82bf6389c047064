// The executable header reader on arbitrary file contents: it either reports a kind or raises one
// of its errors, and reading the bytes from memory or from a real file gives the same answer.
// The first input byte chooses how the rest is laid out: as it is, after "MZ", or after an "MZ"
// header whose new-style header ("PE" or "NE") starts at offset 64, so that the deeper paths are
// reached quickly.
#include "tools/core/executable_kind.h"
#include "platform/core/error.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class MemorySource final : public ByteSource {
public:
    MemorySource(const char* data, qint64 size) : data_(data), size_(size) {}
    qint64 readAt(qint64 offset, char* buf, qint64 size) override
    {
        if (offset < 0 || offset >= size_)
            return 0;
        const qint64 n = std::min(size, size_ - offset);
        memcpy(buf, data_ + offset, size_t(n));
        return n;
    }

private:
    const char* data_;
    qint64 size_;
};

QString describe(const ExecutableKind& k)
{
    if (k.subsystem != 0 && k.kind != KindWin32)
        abort();
    return QStringLiteral("kind %1 subsystem %2").arg(k.kind).arg(k.subsystem);
}

const QString& scratchFile()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_executable_kind_%1.exe").arg(::getpid());
    return path;
}

QByteArray layout(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {};
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        return rest;
    case 1:
        return "MZ" + rest;
    default: {
        QByteArray b(64, '\0');
        b[0] = 'M';
        b[1] = 'Z';
        b[60] = 64;
        return b + (data[0] % 4 == 2 ? "PE" : "NE") + rest;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t rawSize)
{
    const QByteArray bytes = layout(raw, rawSize);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const auto size = size_t(bytes.size());
    MemorySource memory(reinterpret_cast<const char*>(data), qint64(size));
    QString fromMemory;
    try {
        fromMemory = describe(readExecutableKind(memory));
    } catch (const platform::Error& e) {
        fromMemory = e.message();
        static const QStringList kErrors = {QStringLiteral("Dos signature not present"),
                                            QStringLiteral("File is not executable"),
                                            QStringLiteral("Read beyond end of file")};
        if (!kErrors.contains(fromMemory))
            abort();
    }

    QFile f(scratchFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    QString fromFile;
    try {
        fromFile = describe(GetExecutableKind(scratchFile()));
    } catch (const platform::Error& e) {
        fromFile = e.message();
    }
    QFile::remove(scratchFile());
    if (fromFile != fromMemory)
        abort();
    return 0;
}
