/*
 * Decides whether bytes are UTF-8 or Windows-1252 and converts both ways. decodeText first
 * validates strict UTF-8, skipping ASCII runs quickly through asciiPrefix. Otherwise it maps each
 * byte to one character through kHigh. Encoding to Windows-1252 inverts the same table with
 * windows1252Byte, so decoding and then encoding in the same encoding gives back the original
 * bytes.
 */
#include "platform/core/text_codec.h"

#include "platform/core/error.h"

#include <QStringDecoder>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Windows-1252 0x80..0x9F; the undefined bytes keep their own code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns the byte for c, or -1 when Windows-1252 has none. Code points below 0x80 and from 0xA0
// to 0xFF are their own byte; the rest are looked up linearly in kHigh.
int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

qsizetype asciiPrefix(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = p + size;
#if defined(__SSE2__)
    // Each pass ORs four unaligned 16-byte loads and tests all their high bits at once. At the
    // first set bit it stops, and the narrower loops below find the exact byte.
    for (; end - p >= 64; p += 64) {
        const auto at = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)); };
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(at(0), at(1)), _mm_or_si128(at(2), at(3)))))
            break;
    }
#endif
    // memcpy reads eight bytes with no alignment demand, and the mask tests every byte's high bit
    // together.
    for (; end - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ULL)
            break;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p - reinterpret_cast<const unsigned char*>(data);
}

bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        p += asciiPrefix(reinterpret_cast<const char*>(p), end - p);
        if (p >= end)
            break;
        const unsigned char c = *p;
        int n;
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) { n = 1; min = 0x80; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; min = 0x800; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; min = 0x10000; cp = c & 0x07; }
        else return false;
        // A lead byte needs n more bytes after it, so a sequence cut off by the end of the data is
        // invalid.
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms, code points past U+10FFFF and UTF-16 surrogates. For example, C0
        // 80 builds 0, which is below its minimum of 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

QString decodeWindows1252(const QByteArray& bytes)
{
    // Each byte gives exactly one character, so the output is sized to the input and filled in
    // place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

DecodedText decodeText(const QByteArray& bytes)
{
    if (isValidUtf8(bytes.constData(), bytes.size())) {
        // QString::fromUtf8 drops a leading byte order mark; keep it so the bytes come back whole.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                        | QStringConverter::Flag::ConvertInitialBom);
        return {utf8(bytes), TextEncoding::Utf8};
    }
    return {decodeWindows1252(bytes), TextEncoding::Windows1252};
}

bool fitsWindows1252(const QString& text)
{
    for (QChar c : text)
        if (windows1252Byte(c.unicode()) < 0)
            return false;
    return true;
}

TextEncoding encodingForNewText(const QString& text)
{
    return fitsWindows1252(text) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return text.toUtf8();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    // Each UTF-16 unit needs one byte. A surrogate has none, so it raises the error, and the
    // message quotes the whole pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1252Byte(text[i].unicode());
        if (b < 0)
            throw Error(QStringLiteral("The character \"%1\" cannot be saved in the file's "
                                       "Windows-1252 encoding")
                            .arg(text.mid(i, text[i].isHighSurrogate() ? 2 : 1)));
        d[i] = static_cast<char>(b);
    }
    return out;
}

} // namespace platform
