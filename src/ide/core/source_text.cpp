#include "ide/core/source_text.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QList>

SourceText decodeSource(QByteArray raw)
{
    SourceText out;
    out.crlf = raw.contains('\r');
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
    if (platform::fitsWindows1252(text))
        return platform::encodeText(text, encoding);
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++line;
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

QByteArray encodeSource(const QByteArray& utf8, bool crlf, platform::TextEncoding encoding)
{
    const QByteArray text = encodeLines(utf8, encoding);
    const char* eol = crlf ? "\r\n" : "\n";
    const qsizetype eolLen = crlf ? 2 : 1;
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
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
    }
    if (text.endsWith('\r') || text.endsWith('\n'))
        out.append(eol, eolLen);
    return out;
}

SourceText readSourceFile(const QString& path)
{
    return decodeSource(platform::readWholeFile(path, QStringLiteral("Cannot open file \"%s\".")));
}

void writeSourceFile(const QString& path, const QByteArray& utf8, bool crlf,
                     platform::TextEncoding encoding)
{
    platform::writeFileAtomically(path, encodeSource(utf8, crlf, encoding),
                                  QStringLiteral("Cannot create file \"%s\"."));
}

bool captionIsNamed(const QString& caption) { return caption.startsWith(QLatin1Char('/')); }

QString captionFileName(const QString& caption)
{
    return caption.mid(caption.lastIndexOf(QLatin1Char('/')) + 1);
}
