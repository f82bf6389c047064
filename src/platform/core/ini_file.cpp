/*
 * Splits a profile text into sections of lines that view the decoded text, answers look-ups from
 * them and edits only the lines it touches, so text() rebuilds the file with untouched lines as
 * they were read. IniFile picks a Document for each call: the routine's own, one cached for a
 * memory store, or a fresh load. In EachCall mode a write loads, changes and stores at once, while
 * Routine mode gathers changes until commit(). store() chooses the encoding, skips rewriting
 * identical bytes, and then takes the written bytes as the new state.
 */
#include "platform/core/ini_file.h"

#include "platform/core/convert.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Values read back are cut to this many UTF-16 units.
constexpr qsizetype kMaxValueLength = 2047;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Strips only blanks and tabs from both ends; other white space, such as a form feed, stays part
// of the name or value.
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

// The form in which names are compared: letter case folded.
QString folded(QStringView name) { return name.toString().toCaseFolded(); }

// Compares without building folded copies; only the first, scanning look-up uses it, while hash
// look-ups compare folded strings.
bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

enum class LineKind : quint8 { Other, Section, Key };
enum class LineEnd : quint8 { None, Lf, CrLf, Cr };

// None gives an empty view, so a last line that had no line end is written back without one.
QStringView endText(LineEnd e)
{
    switch (e) {
    case LineEnd::Lf: return u"\n";
    case LineEnd::CrLf: return u"\r\n";
    case LineEnd::Cr: return u"\r";
    case LineEnd::None: break;
    }
    return {};
}

// One line of the file, without its line end; name and value are the trimmed parts of a section
// header (name only) or a key line.
struct Line {
    QStringView text;   // into the file's text as read, or into own
    QString own;        // the text of a line made or changed here
    LineEnd end = LineEnd::None;
    LineKind kind = LineKind::Other;
    // Offsets rather than views, so name() and value() slice whatever text currently points at.
    qsizetype nameAt = 0;
    qsizetype nameSize = 0;
    qsizetype valueAt = 0;
    qsizetype valueSize = 0;

    QStringView name() const { return text.sliced(nameAt, nameSize); }
    QStringView value() const { return text.sliced(valueAt, valueSize); }

    // Takes the new text as its own, points text at it and classifies it again, so a line made
    // here parses as a read of the file would.
    void setText(QString t)
    {
        own = std::move(t);
        text = own;
        classify();
    }

    // Reads " k = v " as the key "k" with value "v", and "[ Main ]" as the section "Main"; every
    // other line is Other.
    void classify()
    {
        const QStringView all = text;
        const QStringView t = trimBlanks(all);
        // An empty part gets offset 0, so slicing text later stays in range whatever pointer the
        // empty view held.
        const auto place = [&all](QStringView part, qsizetype& at, qsizetype& size) {
            at = part.isEmpty() ? 0 : part.data() - all.data();
            size = part.size();
        };
        kind = LineKind::Other;
        nameAt = nameSize = valueAt = valueSize = 0;
        // A "[" line without a later "]" falls through and can still be a key: "[a=1" is the key
        // "[a" with value "1".
        if (t.startsWith(u'[')) {
            const qsizetype close = t.lastIndexOf(u']');
            // close is at least 1 whenever it is found, because t[0] is "["; "[a]b]" names the
            // section "a]b", and "[]" makes a section with an empty name.
            if (close > 0) {
                kind = LineKind::Section;
                place(trimBlanks(t.sliced(1, close - 1)), nameAt, nameSize);
                return;
            }
        }
        // Only the first "=" splits, so "a=b=c" is the key "a" with value "b=c".
        const qsizetype eq = t.indexOf(u'=');
        if (eq >= 0) {
            kind = LineKind::Key;
            place(trimBlanks(t.first(eq)), nameAt, nameSize);
            place(trimBlanks(t.sliced(eq + 1)), valueAt, valueSize);
        }
    }
};

// A line that owns its text, for lines made by write() and for new section headers.
Line makeLine(QString text, LineEnd end)
{
    Line l;
    l.end = end;
    l.setText(std::move(text));
    return l;
}

// A line of the text as read; the text outlives it.
Line viewLine(QStringView text, LineEnd end)
{
    Line l;
    l.text = text;
    l.end = end;
    l.classify();
    return l;
}

// A section: its header and the lines up to the next header. The lines before the first header
// form a section without one, which no name finds.
struct Section {
    bool hasHeader = false;
    Line header;
    QString name;   // folded
    std::vector<Line> lines;
    qsizetype lastKey = -1;   // index of the last key line

    // The first line of each key name, built at the second look-up (a single look-up scans).
    mutable QHash<QString, qsizetype> keys;
    mutable bool keysBuilt = false;
    // Set by the first look-up, so that the second one builds keys instead of scanning again.
    mutable bool lookedUp = false;

    // Called after removals, when the old index may be out of range or may point at a different
    // line.
    void findLastKey()
    {
        lastKey = -1;
        for (qsizetype i = qsizetype(lines.size()) - 1; i >= 0; --i)
            if (lines[size_t(i)].kind == LineKind::Key) {
                lastKey = i;
                break;
            }
    }

    // Returns the index in lines of the first key line with that name, or -1. The first call on a
    // section scans; every later call looks the folded name up in keys, which is rebuilt whenever
    // keysBuilt has been cleared.
    qsizetype find(QStringView key) const
    {
        if (!keysBuilt && !lookedUp) {
            lookedUp = true;
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].kind == LineKind::Key && sameName(lines[i].name(), key))
                    return qsizetype(i);
            return -1;
        }
        if (!keysBuilt) {
            keys.clear();
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].kind == LineKind::Key) {
                    QString k = folded(lines[i].name());
                    // Only the first line of a name is stored, so later duplicates are never
                    // found.
                    if (!keys.contains(k))
                        keys.insert(k, qsizetype(i));
                }
            keysBuilt = true;
        }
        const auto it = keys.constFind(folded(key));
        return it == keys.cend() ? -1 : *it;
    }
};

// raw is already trimmed. One pair of matching outer quotes goes: 'a b' reads as a b, while "a'
// stays as it is. A cut at 2047 that would split a surrogate pair stops at 2046 instead.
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

// Quotes values that reading would change: " x" is stored as "" x"" in quotes, and a value already
// enclosed in quotes gains one more pair, which readValue then strips.
QString storedValue(const QString& value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front();
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) || quoted))
        return u'"' + value + u'"';
    return value;
}

bool hasLineBreak(QStringView s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Example: "0xFFFFFFFF" gives 4294967295, kept as 32 bits and returned as -1. "0x" alone has only
// two characters, so it takes the decimal path and fails at "x".
std::optional<int> parseInteger(QStringView s)
{
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        quint64 v = 0;
        for (QChar c : s.sliced(2)) {
            const int digit = platform::hexDigitValue(c);
            if (digit < 0)
                return std::nullopt;
            v = v * 16 + digit;
            // Stops once the value exceeds 32 bits, so a long run of digits cannot overflow;
            // leading zeros still pass.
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
        // 2147483648 is let through here because "-2147483648" needs it; the check keeps v far
        // below the qint64 limit.
        if (v > 0x80000000LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    // Example: "2147483648" passes the loop but is positive, so it gives nothing, while
    // "-2147483648" fits.
    if (v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

const QString kWriteError = QStringLiteral("Unable to write to %s");

// The write error; reason, when given, is the errno of the failed system call.
Error writeError(const QString& path, int reason = 0)
{
    // A reason of 0 leaves the message as formatMessage made it, with the path in place of %s.
    return Error(withSystemReason(formatMessage(kWriteError, path), reason));
}

} // namespace

// Where the text lives: the file at path, or memory.
struct IniFile::Place {
    // A reference to the IniFile's path, so a Place must not outlive the call that made it.
    const QString& path;
    IniFile::Memory* memory;
    // 0 when the text may be written; otherwise the errno the system gives for the file (-1 for
    // memory that refuses writes: no system reason).
    int refusal() const { return memory ? (memory->writable ? 0 : -1) : writeRefusal(path); }
};

namespace {

// Any byte of 0x80 or above means the bytes are not plain ASCII; this steers both the encoding
// choice and the UTF-8 check in store().
bool hasHighByte(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

// The file as read, split into sections and lines, with the changes of the routine.
struct IniFile::Document {
    // Missing means no file, or memory with no bytes. Unreadable means the file exists but could
    // not be read; its sections stay empty, so look-ups give defaults.
    enum class State { Missing, Unreadable, Read };
    State state = State::Missing;
    int readFailure = 0;   // the errno of a failed read (Unreadable)
    QByteArray bytes;
    bool plainAscii = true;
    TextEncoding encoding = TextEncoding::Windows1252;
    bool byteOrderMark = false;
    // Set once, in take() and before parse(), because unchanged lines view into it.
    QString source;   // the decoded text; lines not changed are views into it
    std::vector<Section> sections;

    bool changed = false;     // the text differs from the bytes read
    // Kept apart from changed so that commit() can tell requested writes, which must be reported,
    // from key deletions, which are not.
    bool mustWrite = false;   // a write or erasure was asked for (reported when refused)

    mutable QHash<QString, qsizetype> index;   // first section of each name, from the 2nd look-up
    mutable bool indexBuilt = false;
    mutable bool lookedUp = false;

    // A memory store is never Unreadable: it is either Missing or Read.
    static Document load(const Place& place)
    {
        if (place.memory) {
            Document d;
            if (place.memory->bytes)
                d.take(*place.memory->bytes);
            return d;
        }
        const QString& path = place.path;
        Document d;
        const QFileInfo fi(path);
        if (!fi.exists())
            return d;
        d.state = State::Unreadable;
        if (!fi.isFile()) {
            // A path that exists but is not a regular file is never read or overwritten.
            d.readFailure = fi.isDir() ? EISDIR : EINVAL;
            return d;
        }
        QFile f(path);
        // Cleared so that an errno left over from an earlier call is not reported; EIO stands in
        // when the failure set none.
        errno = 0;
        if (!f.open(QIODevice::ReadOnly)) {
            d.readFailure = errno ? errno : EIO;
            return d;
        }
        errno = 0;
        QByteArray bytes = f.readAll();
        if (f.error() != QFile::NoError) {
            d.readFailure = errno ? errno : EIO;
            return d;
        }
        d.take(std::move(bytes));
        return d;
    }

    // The file's bytes, read.
    void take(QByteArray bytes)
    {
        // plainAscii is judged on the raw bytes; decodeText chooses the encoding that store()
        // later writes back.
        Document& d = *this;
        d.state = State::Read;
        d.plainAscii = !hasHighByte(bytes);
        DecodedText decoded = decodeText(bytes);
        d.encoding = decoded.encoding;
        d.bytes = std::move(bytes);
        d.source = std::move(decoded.text);
        d.parse(d.source);
    }

    void parse(QStringView text)
    {
        qsizetype pos = 0;
        // The mark is recorded and skipped, so the first line's name is clean and text() puts the
        // mark back.
        if (!text.isEmpty() && text[0] == kByteOrderMark) {
            byteOrderMark = true;
            pos = 1;
        }
        // The headerless section that collects lines before the first header always exists, even
        // for empty text.
        sections.emplace_back();
        const qsizetype n = text.size();
        while (pos < n) {
            qsizetype e = pos;
            while (e < n && text[e] != u'\n' && text[e] != u'\r')
                ++e;
            LineEnd end = LineEnd::None;
            qsizetype next = e;
            // Example: "a=1\r\r\nb" gives "a=1" ending in a lone CR, an empty line ending in CR
            // LF, and "b" with no end.
            if (e < n && text[e] == u'\n') {
                end = LineEnd::Lf;
                next = e + 1;
            } else if (e < n) {
                const bool crlf = e + 1 < n && text[e + 1] == u'\n';
                end = crlf ? LineEnd::CrLf : LineEnd::Cr;
                next = e + (crlf ? 2 : 1);
            }
            Line line = viewLine(text.sliced(pos, e - pos), end);
            // A header starts a new section; every other line, keys included, goes to the section
            // open at the moment.
            if (line.kind == LineKind::Section) {
                Section s;
                s.hasHeader = true;
                s.name = folded(line.name());
                s.header = std::move(line);
                sections.push_back(std::move(s));
            } else {
                Section& s = sections.back();
                if (line.kind == LineKind::Key)
                    s.lastKey = qsizetype(s.lines.size());
                s.lines.push_back(std::move(line));
            }
            pos = next;
        }
    }

    QString text() const
    {
        qsizetype size = byteOrderMark ? 1 : 0;
        // Two per line covers the longest line end, so the single reserve fits the whole text.
        const auto measure = [&size](const Line& l) { size += l.text.size() + 2; };
        for (const Section& s : sections) {
            if (s.hasHeader)
                measure(s.header);
            for (const Line& l : s.lines)
                measure(l);
        }
        QString out;
        out.reserve(size);
        if (byteOrderMark)
            out += QChar(kByteOrderMark);
        const auto put = [&out](const Line& l) {
            out += l.text;
            out += endText(l.end);
        };
        for (const Section& s : sections) {
            if (s.hasHeader)
                put(s.header);
            for (const Line& l : s.lines)
                put(l);
        }
        return out;
    }

    // Returns the index of the first headed section with that name, or -1. As in Section::find,
    // the first call scans and later calls use index; the headerless section is never in it.
    qsizetype findSection(QStringView name) const
    {
        if (!indexBuilt && !lookedUp) {
            lookedUp = true;
            for (size_t i = 0; i < sections.size(); ++i)
                if (sections[i].hasHeader && sameName(sections[i].header.name(), name))
                    return qsizetype(i);
            return -1;
        }
        if (!indexBuilt) {
            index.clear();
            for (size_t i = 0; i < sections.size(); ++i)
                if (sections[i].hasHeader)
                    if (!index.contains(sections[i].name))
                        index.insert(sections[i].name, qsizetype(i));
            indexBuilt = true;
        }
        const auto it = index.constFind(folded(name));
        return it == index.cend() ? -1 : *it;
    }

    // The file's last line, which is given a line end before a new line follows it.
    Line* lastLine()
    {
        // Searches from the end, past empty sections: the last section's last line, else its
        // header, else an earlier section; nullptr for empty text.
        for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
            if (!s->lines.empty())
                return &s->lines.back();
            if (s->hasHeader)
                return &s->header;
        }
        return nullptr;
    }

    // Changes the first key line of that name in place, or inserts a line after the section's last
    // key, or appends a new section at the end of the file.
    void write(QStringView sec, QStringView name, const QString& value)
    {
        // Built from the caller's spelling; only new lines use it.
        const QString line = name.toString() + u'=' + storedValue(value);
        const qsizetype si = findSection(sec);
        if (si >= 0) {
            Section& s = sections[size_t(si)];
            const qsizetype ki = s.find(name);
            if (ki >= 0) {
                Line& k = s.lines[size_t(ki)];
                // An existing line keeps the file's spelling of the name and its own line end.
                const QString text = k.name().toString() + u'=' + storedValue(value);
                // Writing the value already there leaves changed false, so commit() can skip the
                // rewrite.
                if (text != k.text) {
                    k.setText(text);
                    changed = true;
                }
                return;
            }
            // After the section's last key line, or right after its header.
            Line& before = s.lastKey >= 0 ? s.lines[size_t(s.lastKey)] : s.header;
            // A line with no end would otherwise run into the inserted line.
            if (before.end == LineEnd::None)
                before.end = LineEnd::CrLf;
            // With no key line, lastKey is -1 and the line goes first, right after the header.
            const qsizetype at = s.lastKey + 1;
            s.lines.insert(s.lines.begin() + at, makeLine(line, LineEnd::CrLf));
            s.lastKey = at;
            // No key line follows the insertion, so no stored position moves.
            if (s.keysBuilt)
                s.keys.insert(folded(name), at);
            changed = true;
            return;
        }
        if (Line* last = lastLine(); last && last->end == LineEnd::None)
            last->end = LineEnd::CrLf;
        Section s;
        s.hasHeader = true;
        s.header = makeLine(u'[' + sec.toString() + u']', LineEnd::CrLf);
        s.name = folded(sec);
        s.lines.push_back(makeLine(line, LineEnd::CrLf));
        s.lastKey = 0;
        // The index the section will have once it is pushed; findSection returned -1, so the name
        // is not in the index yet.
        if (indexBuilt)
            index.insert(s.name, qsizetype(sections.size()));
        sections.push_back(std::move(s));
        changed = true;
    }

    // Removes every headed section with that name. Positions shift, so the index is rebuilt at the
    // next look-up; lookedUp stays set, so that look-up builds the index instead of scanning.
    bool erase(QStringView sec)
    {
        const QString name = folded(sec);
        const auto removed = std::erase_if(
            sections, [&name](const Section& s) { return s.hasHeader && s.name == name; });
        if (!removed)
            return false;
        indexBuilt = false;
        changed = true;
        return true;
    }

    bool remove(QStringView sec, QStringView key)
    {
        const qsizetype si = findSection(sec);
        if (si < 0)
            return false;
        Section& s = sections[size_t(si)];
        // The look-up first, so a missing key leaves changed false and the caller skips storing.
        if (s.find(key) < 0)
            return false;
        const QString name = folded(key);
        // Every line of that name goes, duplicates included, not only the first one found.
        std::erase_if(s.lines, [&name](const Line& l) {
            return l.kind == LineKind::Key && folded(l.name()) == name;
        });
        s.findLastKey();
        // Stored positions past the removed lines are stale now.
        s.keysBuilt = false;
        changed = true;
        return true;
    }

    // Writes the text once; throws the write error when the file refuses it.
    void store(const Place& place)
    {
        const QString& path = place.path;
        if (state == State::Unreadable)
            throw writeError(path, readFailure);
        const QString out = text();
        // A new or plain-ASCII file leaves the choice to encodingForNewText; otherwise the
        // encoding that was read is kept.
        TextEncoding enc = state == State::Missing || plainAscii ? encodingForNewText(out) : encoding;
        if (enc == TextEncoding::Windows1252 && !fitsWindows1252(out))
            enc = TextEncoding::Utf8;
        QByteArray data;
        try {
            data = encodeText(out, enc);
        } catch (const Error&) {
            throw writeError(path);
        }
        // Windows-1252 bytes that pass as UTF-8 would read back as other text.
        if (enc == TextEncoding::Windows1252 && hasHighByte(data)
            && isValidUtf8(data.constData(), data.size())) {
            enc = TextEncoding::Utf8;
            data = out.toUtf8();
        }
        // Identical bytes are not rewritten, yet the store must still fail when the target refuses
        // writes.
        if (state == State::Read && data == bytes) {
            // Nothing to rewrite; a read-only file still refuses the write.
            if (const int refusal = place.refusal())
                throw writeError(path, std::max(refusal, 0));
        } else if (place.memory) {
            if (!place.memory->writable)
                throw writeError(path);
            place.memory->bytes = data;
        } else {
            writeFileAtomically(path, data, kWriteError);
        }
        // Records what was written, so a later store compares against it and changed and mustWrite
        // start afresh.
        state = State::Read;
        bytes = std::move(data);
        plainAscii = !hasHighByte(bytes);
        encoding = enc;
        changed = false;
        mustWrite = false;
    }

    // Nothing to change, yet asked to write: refused as a write would be.
    void checkWritable(const Place& place) const
    {
        // The same refusals as store(), for a request that changes no text.
        if (state == State::Unreadable)
            throw writeError(place.path, readFailure);
        if (const int refusal = place.refusal())
            throw writeError(place.path, std::max(refusal, 0));
    }
};

// In Routine mode the file is read once, here; in EachCall mode doc_ stays null and each call
// loads again.
IniFile::IniFile(const QString& path, Access access) : path_(path), access_(access)
{
    if (access_ == Routine)
        doc_ = std::make_unique<Document>(Document::load(place()));
}

IniFile::Place IniFile::place() const { return Place{path_, memory_}; }

// For a file without a routine, the load goes into the caller's own, so each call reads the file
// anew. A memory store is parsed again only when its bytes differ from those last parsed.
const IniFile::Document& IniFile::current(std::optional<Document>& own) const
{
    if (doc_)
        return *doc_;
    if (!memory_)
        return own.emplace(Document::load(place()));
    if (!memoryDoc_ || memoryDocBytes_ != memory_->bytes) {
        memoryDoc_ = std::make_unique<Document>(Document::load(place()));
        memoryDocBytes_ = memory_->bytes;
    }
    return *memoryDoc_;
}

IniFile::IniFile(Memory& memory, const QString& name, Access access)
    : path_(name), memory_(&memory), access_(access)
{
    if (access_ == Routine)
        doc_ = std::make_unique<Document>(Document::load(place()));
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

// A key holding "=" would split at a different place when read back, and one starting with "["
// could read as a header; the key is trimmed first, as every write trims it.
bool IniFile::canHold(const QString& section, const QString& key, const QString& value)
{
    const QStringView name = trimBlanks(key);
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value)
        && !name.contains(u'=') && !name.startsWith(u'[');
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    std::optional<Document> own;
    const Document& d = current(own);
    const qsizetype si = d.findSection(trimBlanks(section));
    if (si < 0)
        return def;
    const Section& s = d.sections[size_t(si)];
    const qsizetype ki = s.find(trimBlanks(key));
    return ki < 0 ? def : readValue(s.lines[size_t(ki)].value());
}

// An empty or missing value parses to nothing and gives def: for "x=" the result is def, not 0.
int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const QString text = readString(section, key, QString());
    return parseInteger(text).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Example: "abc" fails to parse and gives def; "0x0" gives 0, which reads as false.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Refused before anything is read, in both modes.
    if (!canHold(section, key, value))
        throw writeError(path_);
    std::optional<Document> own;
    // In EachCall mode the Document is loaded for this call, changed and stored at once; in
    // Routine mode the change stays in doc_ until commit().
    Document& d = doc_ ? *doc_ : own.emplace(Document::load(place()));
    if (d.state == Document::State::Unreadable)
        throw writeError(path_, d.readFailure);
    d.write(trimBlanks(section), trimBlanks(key), value);
    d.mustWrite = true;
    if (!doc_)
        d.store(place());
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
    std::optional<Document> own;
    Document& d = doc_ ? *doc_ : own.emplace(Document::load(place()));
    if (d.state == Document::State::Unreadable)
        throw writeError(path_, d.readFailure);
    // mustWrite is set even when nothing was erased, so the refusal rules still apply to this
    // request.
    const bool erased = d.erase(trimBlanks(section));
    d.mustWrite = true;
    if (doc_)
        return;
    if (erased)
        d.store(place());
    else
        d.checkWritable(place());
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    std::optional<Document> own;
    // An unreadable file has no sections, so remove finds nothing and no error follows.
    Document& d = doc_ ? *doc_ : own.emplace(Document::load(place()));
    if (!d.remove(trimBlanks(section), trimBlanks(key)) || doc_)
        return;
    try {
        d.store(place());
    } catch (const Error&) {
        // A refused removal of a single key is not reported.
    }
}

bool IniFile::sectionExists(const QString& section) const
{
    std::optional<Document> own;
    const Document& d = current(own);
    return d.findSection(trimBlanks(section)) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    std::optional<Document> own;
    const Document& d = current(own);
    const qsizetype si = d.findSection(trimBlanks(section));
    return si >= 0 && d.sections[size_t(si)].find(trimBlanks(key)) >= 0;
}

QStringList IniFile::sectionNames() const
{
    std::optional<Document> own;
    const Document& d = current(own);
    QStringList out;
    for (const Section& s : d.sections)
        if (s.hasHeader)
            out << s.header.name().toString();
    return out;
}

void IniFile::expectWrite()
{
    if (doc_)
        doc_->mustWrite = true;
}

// Without doc_ (EachCall) every call has already stored its change, so commit() does nothing.
void IniFile::commit()
{
    if (!doc_)
        return;
    Document& d = *doc_;
    // No changed text: only a requested write or erase has to be checked against the file's
    // writability.
    if (!d.changed) {
        if (d.mustWrite)
            d.checkWritable(place());
        d.mustWrite = false;
        return;
    }
    try {
        d.store(place());
    } catch (const Error&) {
        // Once a write or erase is pending, the refusal is reported; a text changed only by
        // deletions is left unwritten and changed stays set.
        if (d.mustWrite)
            throw;
        // Only key deletions were refused: not reported.
    }
}

} // namespace platform
