#include "platform/core/ini_file.h"

#include "platform/core/convert.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

namespace platform {

namespace {

constexpr qsizetype kMaxValueLength = 2047;
constexpr char16_t kByteOrderMark = 0xFEFF;

QString join(std::initializer_list<QStringView> parts)
{
    qsizetype n = 0;
    for (QStringView p : parts)
        n += p.size();
    QString out;
    out.reserve(n);
    for (QStringView p : parts)
        out += p;
    return out;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

enum class LineKind { Other, Section, Key };

// One line of the file: text[start, end) without its line end; the next line starts at next.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    LineKind kind = LineKind::Other;
    QStringView name;   // section or key name, trimmed
    QStringView value;  // key lines: the text after the first "=", trimmed
};

void classify(QStringView text, Line& line)
{
    const QStringView t = trimBlanks(text.sliced(line.start, line.end - line.start));
    line.kind = LineKind::Other;
    line.name = {};
    line.value = {};
    if (t.startsWith(u'[')) {
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = trimBlanks(t.sliced(1, close - 1));
            return;
        }
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq >= 0) {
        line.kind = LineKind::Key;
        line.name = trimBlanks(t.first(eq));
        line.value = trimBlanks(t.sliced(eq + 1));
    }
}

// Lines end at LF; the CRs before it (or before the end of the file) belong to the line end.
class LineReader {
public:
    explicit LineReader(QStringView text)
        : text_(text), pos_(!text.isEmpty() && text[0] == kByteOrderMark ? 1 : 0) {}

    bool next(Line& line)
    {
        if (pos_ >= text_.size())
            return false;
        const qsizetype lf = text_.indexOf(u'\n', pos_);
        line.start = pos_;
        line.next = lf < 0 ? text_.size() : lf + 1;
        line.end = lf < 0 ? text_.size() : lf;
        while (line.end > line.start && text_[line.end - 1] == u'\r')
            --line.end;
        pos_ = line.next;
        classify(text_, line);
        return true;
    }

private:
    QStringView text_;
    qsizetype pos_;
};

// Where a key stands in the first section of its name.
struct Place {
    std::optional<Line> header;   // the section's header line
    std::optional<Line> key;      // the key's first line
    std::optional<Line> lastKey;  // the section's last key line (when the key was not found)
};

Place locate(QStringView text, QStringView section, std::optional<QStringView> key)
{
    Place place;
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        if (line.kind == LineKind::Section) {
            if (place.header)
                break;
            if (sameName(line.name, section)) {
                place.header = line;
                if (!key)
                    break;
            }
            continue;
        }
        if (!place.header || line.kind != LineKind::Key)
            continue;
        if (sameName(line.name, *key)) {
            place.key = line;
            break;
        }
        place.lastKey = line;
    }
    return place;
}

QString readValue(QStringView raw)
{
    QStringView v = raw;
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    if (v.size() > kMaxValueLength) {
        qsizetype n = kMaxValueLength;
        if (v[n - 1].isHighSurrogate())
            --n;
        v = v.first(n);
    }
    return v.toString();
}

QString storedValue(const QString& value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front();
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) || quoted))
        return join({u"\"", value, u"\""});
    return value;
}

bool hasLineBreak(QStringView s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Names and values that a line of the file can hold and give back unchanged.
bool storable(QStringView section, QStringView key, QStringView value)
{
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value)
        && !key.contains(u'=') && !key.startsWith(u'[');
}

std::optional<int> parseInteger(QStringView s)
{
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        quint64 v = 0;
        for (QChar c : s.sliced(2)) {
            const int digit = platform::hexDigitValue(c);
            if (digit < 0)
                return std::nullopt;
            v = v * 16 + digit;
            if (v > 0xFFFFFFFFULL)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<quint32>(v));
    }
    qsizetype i = 0;
    const bool negative = !s.isEmpty() && s[0] == u'-';
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+'))
        i = 1;
    if (i == s.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return std::nullopt;
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > 0x80000000LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// The file as read: its text and how it was encoded.
struct Contents {
    bool exists = false;
    QByteArray bytes;
    bool plainAscii = true;
    DecodedText decoded;
};

enum class Load { Missing, Unreadable, Read };

Load load(const QString& path, Contents& out)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return Load::Missing;
    QFile f(path);
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFile::NoError)
        return Load::Unreadable;
    out.exists = true;
    out.plainAscii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    out.decoded = decodeText(bytes);
    out.bytes = bytes;
    return Load::Read;
}

const QString kWriteError = QStringLiteral("Unable to write to %s");

Error writeError(const QString& path) { return Error(formatMessage(kWriteError, path)); }

// Reads the file for a change; a file that exists but cannot be read is not overwritten.
Contents loadForChange(const QString& path)
{
    Contents c;
    if (load(path, c) == Load::Unreadable)
        throw writeError(path);
    return c;
}

void store(const QString& path, const Contents& old, const QString& text)
{
    const TextEncoding encoding =
        !old.exists || old.plainAscii ? encodingForNewText(text) : old.decoded.encoding;
    QByteArray bytes;
    try {
        bytes = encodeText(text, encoding);
    } catch (const Error&) {
        throw writeError(path);
    }
    // Rewriting the same bytes changes nothing; a read-only file still refuses the write.
    if (old.exists && bytes == old.bytes) {
        if (!canWriteFile(path))
            throw writeError(path);
        return;
    }
    writeFileAtomically(path, bytes, kWriteError);
}

bool endsLine(QStringView text, const Line& line)
{
    return line.next > line.start && text[line.next - 1] == u'\n';
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    Contents c;
    if (load(path_, c) != Load::Read)
        return def;
    const Place place = locate(c.decoded.text, trimBlanks(section), trimBlanks(key));
    return place.key ? readValue(place.key->value) : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const QString text = readString(section, key, QString());
    return parseInteger(text).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QStringView sec = trimBlanks(section);
    const QStringView name = trimBlanks(key);
    if (!storable(sec, name, value))
        throw writeError(path_);
    const Contents c = loadForChange(path_);
    const QString& text = c.decoded.text;
    const QString stored = storedValue(value);
    const Place place = locate(text, sec, name);
    QString out;
    if (place.key) {
        const Line& k = *place.key;
        out = join({QStringView(text).first(k.start), k.name, u"=", stored,
                    QStringView(text).sliced(k.end)});
    } else if (place.header) {
        const Line& after = place.lastKey ? *place.lastKey : *place.header;
        const bool open = !endsLine(text, after);
        out = join({QStringView(text).first(after.next), open ? u"\r\n" : u"", name, u"=", stored,
                    u"\r\n", QStringView(text).sliced(after.next)});
    } else {
        const bool open = !text.isEmpty() && !text.endsWith(u'\n');
        out = join({text, open ? u"\r\n" : u"", u"[", sec, u"]\r\n", name, u"=", stored, u"\r\n"});
    }
    store(path_, c, out);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section)
{
    const QStringView sec = trimBlanks(section);
    const Contents c = loadForChange(path_);
    const QString& text = c.decoded.text;
    QString out;
    out.reserve(text.size());
    bool erasing = false;
    bool erased = false;
    qsizetype kept = 0;  // start of the text not yet copied
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        if (line.kind == LineKind::Section) {
            const bool match = sameName(line.name, sec);
            if (match && !erasing)
                out += QStringView(text).sliced(kept, line.start - kept);
            else if (!match && erasing)
                kept = line.start;
            erasing = match;
            erased = erased || match;
        }
    }
    if (!erased)
        return;
    if (!erasing)
        out += QStringView(text).sliced(kept);
    store(path_, c, out);
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    try {
        const QStringView sec = trimBlanks(section);
        const QStringView name = trimBlanks(key);
        const Contents c = loadForChange(path_);
        const QString& text = c.decoded.text;
        QString out;
        bool inSection = false;
        bool removed = false;
        qsizetype kept = 0;
        LineReader reader(text);
        Line line;
        while (reader.next(line)) {
            if (line.kind == LineKind::Section) {
                if (inSection)
                    break;
                inSection = sameName(line.name, sec);
            } else if (inSection && line.kind == LineKind::Key && sameName(line.name, name)) {
                out += QStringView(text).sliced(kept, line.start - kept);
                kept = line.next;
                removed = true;
            }
        }
        if (!removed)
            return;
        out += QStringView(text).sliced(kept);
        store(path_, c, out);
    } catch (const Error&) {
        // A refused removal of a single key is not reported.
    }
}

bool IniFile::sectionExists(const QString& section) const
{
    Contents c;
    if (load(path_, c) != Load::Read)
        return false;
    return locate(c.decoded.text, trimBlanks(section), std::nullopt).header.has_value();
}

} // namespace platform
