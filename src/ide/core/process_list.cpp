#include "ide/core/process_list.h"

#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Without leading and trailing characters of code 32 or less.
QStringView trimControl(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// 0-based index of the first occurrence of needle (lower-case ASCII) in s, ASCII case ignored.
qsizetype indexOfAsciiNoCase(QStringView s, QStringView needle)
{
    const qsizetype n = needle.size();
    for (qsizetype i = 0; i + n <= s.size(); ++i) {
        qsizetype k = 0;
        while (k < n && asciiUpper(s[i + k].unicode()) == asciiUpper(needle[k].unicode()))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

bool equalAsciiNoCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i].unicode()) != asciiUpper(b[i].unicode()))
            return false;
    return true;
}

} // namespace

QStringList processEntries(const QStringList& lines)
{
    static const QString kProcess = QStringLiteral("process");
    QStringList entries;
    bool outsideBlock = true;
    for (const QString& line : lines) {
        const QStringView t = trimControl(line);
        const qsizetype c = t.indexOf(u"//");
        const qsizetype p = indexOfAsciiNoCase(t, kProcess);
        const qsizetype o = t.indexOf(u"/*");
        const qsizetype e = t.indexOf(u"*/");
        if (o >= 0)
            outsideBlock = false;
        else if (e >= 0)
            outsideBlock = true;
        if (p < 0)
            continue;
        if (c > p || (c < 0 && outsideBlock)) {
            const qsizetype from = p + kProcess.size() + 1;
            entries << (from < t.size() ? t.mid(from).toString() : QString());
        }
    }
    return entries;
}

std::optional<int> processEntryLine(const QStringList& lines, const QString& entry)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QStringView rest = line.size() > 8 ? QStringView(line).mid(8) : QStringView();
        if (equalAsciiNoCase(rest, entry))
            return i;
    }
    return std::nullopt;
}

namespace {

// The two pieces read as one text.
class SplitText {
public:
    SplitText(std::string_view head, std::string_view tail) : head_(head), tail_(tail) {}
    std::size_t size() const { return head_.size() + tail_.size(); }
    unsigned char operator[](std::size_t i) const
    {
        return static_cast<unsigned char>(i < head_.size() ? head_[i] : tail_[i - head_.size()]);
    }

private:
    std::string_view head_, tail_;
};

constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
}();

bool isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// UTF-16 units of the characters whose UTF-8 lead byte is c (0 for a continuation byte).
int utf16Units(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if (c < 0xC0)
        return 0;
    return c >= 0xF0 ? 2 : 1;
}

constexpr int kSkipped = 8;                 // characters before the compared part
constexpr std::size_t kMaxSkippedBytes = kSkipped * 4;

// The start of the line holding position at, when the line's first 8 characters end exactly
// there.
std::optional<std::size_t> lineStartEightBefore(const SplitText& text, std::size_t at)
{
    std::size_t start = at;
    while (start > 0 && !isLineEnd(text[start - 1])) {
        if (at - start >= kMaxSkippedBytes)
            return std::nullopt;
        --start;
    }
    int units = 0;
    for (std::size_t i = start; i < at; ++i)
        units += utf16Units(text[i]);
    if (units != kSkipped || utf16Units(text[at]) == 0)
        return std::nullopt;
    return start;
}

// The first line of 8 characters or fewer.
std::optional<std::size_t> firstShortLine(const SplitText& text)
{
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (true) {
        std::size_t i = start;
        int units = 0;
        while (i < n && !isLineEnd(text[i]) && units <= kSkipped)
            units += utf16Units(text[i++]);
        if (units <= kSkipped && (i >= n || isLineEnd(text[i])))
            return start;
        while (i < n && !isLineEnd(text[i]))
            ++i;
        if (i >= n)
            return std::nullopt;
        i += (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
}

} // namespace

std::optional<std::size_t> processEntryOffset(std::string_view head, std::string_view tail,
                                              const QString& entry)
{
    const SplitText text(head, tail);
    QByteArray want = entry.toUtf8();
    for (char& c : want)
        c = char(kFold[static_cast<unsigned char>(c)]);
    if (want.isEmpty())
        return firstShortLine(text);
    if (want.contains('\r') || want.contains('\n'))
        return std::nullopt;

    // Every occurrence of the folded entry that ends a line and starts after its line's first 8
    // characters is a match; the first one wins. Candidates are the windows whose first and last
    // bytes fit, sixteen windows at a time; each piece is searched through its own pointer, the
    // few windows across the two pieces through the split text.
    const std::size_t m = std::size_t(want.size());
    const auto* w = reinterpret_cast<const unsigned char*>(want.constData());
    const std::size_t n = text.size();
    auto matchesAt = [&](std::size_t pos) -> std::optional<std::size_t> {
        if (pos + m < n && !isLineEnd(text[pos + m]))
            return std::nullopt;
        return lineStartEightBefore(text, pos);
    };
    auto equalFrom = [&](const unsigned char* p) {
        for (std::size_t k = 0; k < m; ++k)
            if (kFold[p[k]] != w[k])
                return false;
        return true;
    };
    auto searchPiece = [&](const unsigned char* p, std::size_t offset, std::size_t size) -> std::optional<std::size_t> {
        if (size < m)
            return std::nullopt;
        const std::size_t windows = size - m + 1;
        std::size_t pos = 0;
#if defined(__SSE2__)
        // A letter matches either case: compared with bit 5 set on both sides (a few other
        // bytes then pass too, and fail the full comparison).
        auto probe = [](unsigned char c) {
            const bool letter = c >= 'A' && c <= 'Z';
            return std::pair{_mm_set1_epi8(char(letter ? c | 0x20 : c)), _mm_set1_epi8(char(letter ? 0x20 : 0))};
        };
        const auto [first, firstCase] = probe(w[0]);
        const auto [lastByte, lastCase] = probe(w[m - 1]);
        for (; pos + 16 <= windows; pos += 16) {
            const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos)), firstCase);
            const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos + m - 1)), lastCase);
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastByte))));
            while (mask) {
                const std::size_t at = pos + std::size_t(__builtin_ctz(mask));
                mask &= mask - 1;
                if (equalFrom(p + at))
                    if (const auto start = matchesAt(offset + at))
                        return start;
            }
        }
#endif
        for (; pos < windows; ++pos)
            if (kFold[p[pos]] == w[0] && equalFrom(p + pos))
                if (const auto start = matchesAt(offset + pos))
                    return start;
        return std::nullopt;
    };
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    if (const auto at = searchPiece(h, 0, head.size()))
        return at;
    const std::size_t across = head.size() >= m ? head.size() - m + 1 : 0;
    for (std::size_t pos = across; pos < head.size() && pos + m <= n; ++pos) {
        std::size_t k = 0;
        while (k < m && kFold[text[pos + k]] == w[k])
            ++k;
        if (k == m)
            if (const auto start = matchesAt(pos))
                return start;
    }
    if (const auto at = searchPiece(t, head.size(), tail.size()))
        return at;
    return std::nullopt;
}
