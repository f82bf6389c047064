/*
 * Turns source files into the editor's UTF-8 text and back. decodeSource records the line-end kind
 * and a lone empty line, drops the final line end and falls back to Windows-1252 when the bytes
 * are not valid UTF-8. encodeSource reverses this, ending each line with the recorded line end.
 * readSourceFile adds the size checks, the UTF-16 refusal and the disk state. writeSourceFile
 * encodes before it writes, so a character that cannot be encoded throws before the file is
 * touched.
 */
#include "ide/core/source_text.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <sys/stat.h>

SourceText decodeSource(QByteArray raw)
{
    SourceText out;
    // A single CR anywhere, even in a file that otherwise uses LF, makes every line end CR LF when
    // the file is written back.
    out.crlf = raw.contains('\r');
    // This is checked before the chop. Each of these inputs becomes empty text, and only this flag
    // tells it apart from an empty file.
    out.oneEmptyLine = raw == "\r\n" || raw == "\n" || raw == "\r";
    if (raw.endsWith("\r\n"))
        raw.chop(2);
    else if (raw.endsWith('\n') || raw.endsWith('\r'))
        raw.chop(1);
    if (platform::isValidUtf8(raw.constData(), raw.size())) {
        out.encoding = platform::TextEncoding::Utf8;
        out.utf8 = std::move(raw);
    } else {
        out.encoding = platform::TextEncoding::Windows1252;
        out.utf8 = platform::decodeWindows1252(raw).toUtf8();
    }
    return out;
}

namespace {

// Refuses a text whose character the encoding lacks, naming it and its line.
QByteArray encodeLines(const QByteArray& utf8, platform::TextEncoding encoding)
{
    if (encoding == platform::TextEncoding::Utf8)
        return utf8;
    const QString text = QString::fromUtf8(utf8);
    // The text is checked as a whole first; the per-character scan runs only to find the line of
    // the character that fails.
    if (platform::fitsWindows1252(text))
        return platform::encodeText(text, encoding);
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR LF counts as one line end, at its LF, and a lone CR counts as a line end too.
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++line;
        // A surrogate pair is tested as one character, so the message names the whole character
        // and its code point.
        const QString ch = text.mid(i, c.isHighSurrogate() ? 2 : 1);
        if (!platform::fitsWindows1252(ch))
            throw platform::Error(QStringLiteral("Line %1 holds the character \"%2\" (U+%3), which the "
                                                 "file's Windows-1252 encoding cannot hold; the file was "
                                                 "not changed")
                                      .arg(line)
                                      .arg(ch)
                                      .arg(QString::number(ch.toUcs4().value(0), 16).toUpper(), 4, QLatin1Char('0')));
    }
    return platform::encodeText(text, encoding);
}

} // namespace

QByteArray encodeSource(const QByteArray& utf8, bool crlf, platform::TextEncoding encoding,
                        bool oneEmptyLine)
{
    const QByteArray text = encodeLines(utf8, encoding);
    const char* eol = crlf ? "\r\n" : "\n";
    const qsizetype eolLen = crlf ? 2 : 1;
    // For example, empty text with oneEmptyLine and crlf gives "\r\n"; without oneEmptyLine it
    // gives zero bytes.
    if (text.isEmpty())
        return oneEmptyLine ? QByteArray(eol, eolLen) : QByteArray();
    QByteArray out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        out.append(p, q - p);
        out.append(eol, eolLen);
        // A CR LF is consumed as one end, and a lone CR or LF as one end each. For example,
        // "a\r\rb" gives the lines a, empty and b.
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
    }
    // The loop emits no line after a final line end, so that empty last line gets its end here.
    // For example, "a\n" with LF gives "a\n\n".
    if (text.endsWith('\r') || text.endsWith('\n'))
        out.append(eol, eolLen);
    return out;
}

namespace {

const QString kOpenError = QStringLiteral("Cannot open file \"%s\".");

platform::Error tooLarge(const QString& path)
{
    return platform::openFailure(path, EFBIG, kOpenError);
}

bool isUtf16(const QByteArray& raw)
{
    // Either byte-order mark is detected, but only at the very start of the bytes.
    return raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF");
}

} // namespace

SourceText readSourceFile(const QString& path)
{
    QFile file;
    platform::openRegularFileOrThrow(file, path, kOpenError);
    struct stat st {};
    // The size comes from the open handle, so the file measured is the one that is then read.
    if (::fstat(file.handle(), &st) != 0)
        throw platform::openFailure(path, errno, kOpenError);
    if (!sourceSizeFits(st.st_size))
        throw tooLarge(path);
    // errno is cleared so that a failed read that set no errno reports EIO instead of an earlier
    // value.
    errno = 0;
    QByteArray raw = file.readAll();
    if (file.error() != QFile::NoError)
        throw platform::openFailure(path, errno ? errno : EIO, kOpenError);
    if (isUtf16(raw))
        throw platform::Error(platform::formatMessage(kOpenError, path)
                              + QStringLiteral(" It is UTF-16 text, which the editor does not read; "
                                               "save it as UTF-8 to open it"));
    SourceText out = decodeSource(std::move(raw));
    // Windows-1252 text grows when it becomes UTF-8.
    if (!sourceSizeFits(out.utf8.size()))
        throw tooLarge(path);
    // The state comes from the same stat taken before the read.
    out.disk = platform::fileStateOf(st);
    return out;
}

std::optional<platform::FileState> writeSourceFile(const QString& path, const QByteArray& utf8,
                                                   bool crlf, platform::TextEncoding encoding,
                                                   bool oneEmptyLine)
{
    platform::writeFileAtomically(path, encodeSource(utf8, crlf, encoding, oneEmptyLine),
                                  QStringLiteral("Cannot create file \"%s\"."));
    return platform::fileStateOf(path);
}

QString changedOnDiskQuestion(const QString& path)
{
    return QStringLiteral("El archivo ") + path
        + QStringLiteral(" ha cambiado en el disco desde que se abrio o se guardo. "
                         "Guardar de todos modos?");
}

bool captionIsNamed(const QString& caption) { return caption.startsWith(QLatin1Char('/')); }

QString captionFileName(const QString& caption)
{
    return caption.mid(caption.lastIndexOf(QLatin1Char('/')) + 1);
}
