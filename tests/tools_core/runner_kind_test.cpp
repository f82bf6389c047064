// The executable header reader on synthetic headers.
#include "tools/core/executable_kind.h"
#include "platform/core/error.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void put16(QByteArray& b, qsizetype at, quint16 v)
{
    // Grows the buffer with zeros when the value would fall past its end, so callers may write
    // beyond the current size.
    if (b.size() < at + 2)
        b.resize(at + 2, '\0');
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    put16(b, at, quint16(v & 0xFFFF));
    put16(b, at + 2, quint16(v >> 16));
}

// "MZ" header whose new-style header starts at lfanew, padded with zeros to size bytes.
QByteArray mz(quint32 lfanew, qsizetype size = 64)
{
    // The size is never below 64, so offset 60 always exists for the header pointer.
    QByteArray b(std::max<qsizetype>(size, 64), '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 60, lfanew);
    return b;
}

constexpr quint32 kHeader = 0x80;

// A "PE" image: file header with the characteristics, optional header with the subsystem.
QByteArray pe(quint16 characteristics, quint16 subsystem, qsizetype cut = 0)
{
    // 128 bytes of DOS part, a 4-byte "PE" signature, a 20-byte file header and a 224-byte
    // optional header make 376 bytes.
    QByteArray b = mz(kHeader, kHeader + 4 + 20 + 224);
    b.replace(kHeader, 4, QByteArray("PE\0\0", 4));
    // 4 bytes of signature plus 18 bytes into the file header. The cases show that bit 0x2000
    // marks a library and that a missing bit 0x0002 is refused as not executable.
    put16(b, kHeader + 4 + 18, characteristics);
    // Offset 68 into the optional header, which starts 24 bytes after kHeader. The cases use 2 for
    // a graphical program and 3 for a console program.
    put16(b, kHeader + 24 + 68, subsystem);
    // With cut 1 the file is 375 bytes: the subsystem at byte 220 is still there, yet the case
    // expects a read error. With cut 225 it is 151 bytes, one short of the file header's end at
    // 152.
    b.chop(cut);
    return b;
}

QByteArray ne(char target, qsizetype size = kHeader + 64)
{
    QByteArray b = mz(kHeader, size);
    b[kHeader] = 'N';
    b[kHeader + 1] = 'E';
    // With size kHeader + 54 the target byte lies past the end and is left unwritten, which the
    // ne_short case relies on.
    if (kHeader + 54 < size)
        b[kHeader + 54] = target;
    return b;
}

QByteArray withSignature(const char* sig)
{
    QByteArray b = mz(kHeader, kHeader + 16);
    b[kHeader] = sig[0];
    b[kHeader + 1] = sig[1];
    return b;
}

// A non-null error means the reader must throw that exact message, and expected is then ignored.
struct KindCase {
    const char* name;
    QByteArray bytes;
    ExecutableKind expected;
    const char* error;   // expected error text instead of a kind
};

std::ostream& operator<<(std::ostream& os, const KindCase& c) { return os << c.name; }

const char* const kBeyond = "Read beyond end of file";

std::vector<KindCase> kindCases()
{
    // The buffer is 66 bytes and the pointer is 64, so only two bytes of the new header exist. The
    // case expects plain DOS rather than a read error.
    QByteArray partial = mz(0, 66);   // header pointer two bytes before the end
    put32(partial, 60, 64);
    return {
        {"pe_console", pe(0x0102, 3), {KindWin32, 3}, nullptr},
        {"pe_gui", pe(0x0102, 2), {KindWin32, 2}, nullptr},
        {"pe_library", pe(0x2102, 2), {KindWin32Library, 0}, nullptr},
        {"pe_library_short_optional_header", pe(0x2002, 0, 200), {KindWin32Library, 0}, nullptr},
        {"pe_without_executable_bit", pe(0x2100, 3), {}, "File is not executable"},
        {"pe_short_optional_header", pe(0x0102, 3, 1), {}, kBeyond},
        {"pe_short_file_header", pe(0x0102, 3, 224 + 1), {}, kBeyond},
        {"ne_os2", ne(1), {KindOs2, 0}, nullptr},
        {"ne_windows", ne(2), {KindWin16, 0}, nullptr},
        {"ne_other_target", ne(4), {KindOther16, 0}, nullptr},
        {"ne_short", ne(2, kHeader + 54), {}, kBeyond},
        {"le", withSignature("LE"), {KindVxd, 0}, nullptr},
        {"unknown_signature", withSignature("ZZ"), {KindDos, 0}, nullptr},
        {"header_past_the_end", mz(0x10000), {KindDos, 0}, nullptr},
        {"header_offset_negative", mz(0xFFFFFFF0u), {KindDos, 0}, nullptr},
        {"header_cut_by_the_end", partial, {KindDos, 0}, nullptr},
        {"mz_too_short", QByteArray("MZ\0\0\0\0\0\0\0\0", 10), {}, kBeyond},
        {"elf", QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(57, '\0'), {KindElf, 0}, nullptr},
        {"script", "#!/bin/sh\nexit 0\n", {KindScript, 0}, nullptr},
        {"script_two_bytes", "#!", {KindScript, 0}, nullptr},
        {"text", QByteArray(100, 't'), {}, "Dos signature not present"},
        {"short_text", "hello\n", {}, kBeyond},
        {"empty", "", {}, kBeyond},
    };
}

class KindTest : public ::testing::TestWithParam<KindCase> {
protected:
    testsupport::TempDir dir;
};

// Each case runs against a real file in a fresh temporary folder, because the reader takes a path.
TEST_P(KindTest, ReadsTheHeader)
{
    const KindCase& c = GetParam();
    const QString path = dir.write(QStringLiteral("prog.exe"), c.bytes);
    if (c.error) {
        try {
            GetExecutableKind(path);
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error));
        }
    } else {
        const ExecutableKind k = GetExecutableKind(path);
        EXPECT_EQ(k.kind, c.expected.kind);
        EXPECT_EQ(k.subsystem, c.expected.subsystem);
    }
}

// Case names become the test names, so they must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(Headers, KindTest, ::testing::ValuesIn(kindCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns the thrown message, or "(no error)" so that a missing throw shows up as a mismatched
// string.
QString errorOf(const QString& path)
{
    try {
        GetExecutableKind(path);
    } catch (const platform::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST(KindFile, FileErrors)
{
    testsupport::TempDir dir;
    const QString file = dir.write(QStringLiteral("plain"), "x");
    EXPECT_EQ(errorOf(dir.file(QStringLiteral("missing.exe"))), QStringLiteral("File not found"));
    // A path that goes through a regular file as if it were a folder must report the folder part
    // as missing.
    EXPECT_EQ(errorOf(file + QStringLiteral("/inside.exe")), QStringLiteral("Path not found"));
    // A folder opens as a path but cannot be read as a program.
    EXPECT_EQ(errorOf(dir.path()), QStringLiteral("File access denied"));
}

TEST(KindFile, ReadOnlyFileIsRead)
{
    // The header is only read: a write-protected program (or one that is running) is fine.
    testsupport::TempDir dir;
    const QString path = dir.write(QStringLiteral("ro.exe"), pe(0x0102, 3));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(GetExecutableKind(path), (ExecutableKind{KindWin32, 3}));
    // The running test binary itself is an ELF file that is open while it runs.
    EXPECT_EQ(GetExecutableKind(QStringLiteral("/proc/self/exe")).kind, KindElf);
}

TEST(KindFile, UnreadableFileIsDenied)
{
    // As root the permission check passes, so the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    testsupport::TempDir dir;
    const QString path = dir.write(QStringLiteral("locked.exe"), pe(0x0102, 3));
    // Only owner-write is left, so opening for reading fails for a non-root user.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    EXPECT_EQ(errorOf(path), QStringLiteral("File access denied"));
}

} // namespace
