/*
 * Learns how an executable can be started from its leading bytes. ELF and "#!" files are known by
 * their start alone. Any other file needs a 64-byte head with the DOS signature, and the word at
 * offset 60 of that head places a new-style header whose signature picks the kind.
 * GetExecutableKind feeds readExecutableKind a FileSource, which reads with pread at any offset,
 * and multi-byte values are read little-endian.
 */
#include "tools/core/executable_kind.h"

#include "platform/core/error.h"
#include "platform/core/system_call.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Little-endian reads: the bytes 0x34, 0x12 give 0x1234.
quint16 word16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 word32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

[[noreturn]] void readBeyondEnd() { throw platform::Error(QStringLiteral("Read beyond end of file")); }

// Reads exactly size bytes at offset or raises the end-of-file error.
void readExactly(ByteSource& source, qint64 offset, unsigned char* buf, qint64 size)
{
    if (source.readAt(offset, reinterpret_cast<char*>(buf), size) != size)
        readBeyondEnd();
}

// Owns a read-only descriptor. O_CLOEXEC keeps it from passing to programs started later, and the
// open is retried while a signal interrupts it.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        int fd;
        do
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            throw platform::Error(platform::ioErrorText(errno));
        fd_.reset(fd);
    }

    // Repeats pread until size bytes have come or the file has ended (a zero read), so only the
    // end of the file gives a short count. Interrupted reads are retried and any other error
    // throws.
    qint64 readAt(qint64 offset, char* buf, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_.get(), buf + done, size_t(size - done), off_t(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw platform::Error(platform::ioErrorText(errno));
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }

private:
    platform::Descriptor fd_;
};

} // namespace

ExecutableKind readExecutableKind(ByteSource& source)
{
    unsigned char head[64];
    const qint64 got = source.readAt(0, reinterpret_cast<char*>(head), sizeof head);
    // The 4-byte and 2-byte checks come before the 64-byte check, so a tiny ELF or script file
    // still passes.
    if (got >= 4 && memcmp(head, "\x7F" "ELF", 4) == 0)
        return {KindElf, 0};
    if (got >= 2 && head[0] == '#' && head[1] == '!')
        return {KindScript, 0};
    if (got != qint64(sizeof head))
        readBeyondEnd();
    if (word16(head) != 0x5A4D)
        throw platform::Error(QStringLiteral("Dos signature not present"));

    // The new-style header; a place outside the file (or a negative one) has no signature.
    const quint32 at = word32(head + 60);
    unsigned char sig[4];
    quint16 signature = 0;
    // A place at or above 0x80000000, or a read of fewer than 4 bytes, leaves signature 0, which
    // the default case turns into KindDos.
    if (at < 0x80000000u && source.readAt(at, reinterpret_cast<char*>(sig), 4) == 4)
        signature = word16(sig);
    const qint64 header = qint64(at);

    ExecutableKind result;
    switch (signature) {
    case 0x454C:
        return {KindVxd, 0};
    case 0x454E: {
        unsigned char target;
        // The target-system byte lies 54 bytes past the header; a file that ends before it throws.
        readExactly(source, header + 54, &target, 1);
        return {target == 1 ? KindOs2 : target == 2 ? KindWin16 : KindOther16, 0};
    }
    case 0x4550:
        break;
    default:
        return {KindDos, 0};
    }

    unsigned char fileHeader[20];
    readExactly(source, header + 4, fileHeader, sizeof fileHeader);
    const quint16 characteristics = word16(fileHeader + 18);
    if (!(characteristics & 0x0002))
        throw platform::Error(QStringLiteral("File is not executable"));
    if (characteristics & 0x2000)
        return {KindWin32Library, 0};
    unsigned char optionalHeader[224];
    // All 224 bytes must be there, though only the Subsystem word at offset 68 is kept.
    readExactly(source, header + 24, optionalHeader, sizeof optionalHeader);
    result.kind = KindWin32;
    result.subsystem = word16(optionalHeader + 68);
    return result;
}

ExecutableKind GetExecutableKind(const QString& path)
{
    FileSource source(path);
    return readExecutableKind(source);
}
