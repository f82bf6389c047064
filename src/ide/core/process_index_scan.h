#pragma once
// The byte-level line scan behind ProcessIndex (included by process_index.h).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace process_scan_detail {

// What a block of 64 bytes holds, one bit a byte.
struct BlockMasks {
    std::uint64_t ends = 0;    // the last byte of each line end: an LF, or a CR without one after it
    std::uint64_t marks = 0;   // the first byte of "//", "/*", "*/" and of "pro" in any case
};

// The masks of the 64 bytes at b, which reads the two bytes after them.
inline BlockMasks blockMasks(const unsigned char* b)
{
    BlockMasks m;
#if defined(__SSE2__)
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // Only a letter's two cases give its small letter with bit 5 set.
    const auto fold = [](__m128i v) { return _mm_or_si128(v, _mm_set1_epi8(0x20)); };
    for (unsigned k = 0; k < 4; ++k) {
        const auto at = [b, k](unsigned i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k + i)); };
        const __m128i v0 = at(0);
        const __m128i v1 = at(1);
        const __m128i v2 = at(2);
        const __m128i ends = _mm_or_si128(is(v0, '\n'), _mm_andnot_si128(is(v1, '\n'), is(v0, '\r')));
        const __m128i slash1 = is(v1, '/');
        const __m128i pairs = _mm_or_si128(_mm_and_si128(is(v0, '/'), _mm_or_si128(slash1, is(v1, '*'))),
                                           _mm_and_si128(is(v0, '*'), slash1));
        const __m128i pro = _mm_and_si128(_mm_and_si128(is(fold(v0), 'p'), is(fold(v1), 'r')), is(fold(v2), 'o'));
        m.ends |= std::uint64_t(unsigned(_mm_movemask_epi8(ends))) << (16 * k);
        m.marks |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(pairs, pro)))) << (16 * k);
    }
#else
    for (unsigned i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        const unsigned char c = b[i];
        const unsigned char next = b[i + 1];
        if (c == '\n' || (c == '\r' && next != '\n'))
            m.ends |= bit;
        else if ((c == '/' && (next == '/' || next == '*')) || (c == '*' && next == '/')
                 || ((c | 0x20) == 'p' && (next | 0x20) == 'r' && (b[i + 2] | 0x20) == 'o'))
            m.marks |= bit;
    }
#endif
    return m;
}

// Whether the 6 bytes at p are "rocess", ASCII letters in any case. (c | 0x20) equals a
// lower-case letter only for that letter in either case.
inline bool isRocess(const unsigned char* p)
{
    return (p[0] | 0x20) == 'r' && (p[1] | 0x20) == 'o' && (p[2] | 0x20) == 'c'
           && (p[3] | 0x20) == 'e' && (p[4] | 0x20) == 's' && (p[5] | 0x20) == 's';
}

} // namespace process_scan_detail

namespace process_scan {

// What a line holds, whatever the lines around it hold.
enum Kind : unsigned char {
    kOpens = 1,            // "/*": the scan is inside a block comment after the line
    kCloses = 2,           // "*/" without "/*": outside after it
    kListedAlways = 4,     // "process" with a "//" after it
    kListedOutside = 8,    // "process" and no "//": listed when outside a block comment
};

// Whether a line of this kind is listed when the scan is `outside` after it.
inline bool listed(unsigned kind, bool outside)
{
    return (kind & kListedAlways) || ((kind & kListedOutside) && outside);
}

// The state after a line of this kind, from the state before it.
inline bool outsideAfter(unsigned kind, bool outside)
{
    return (kind & kOpens) ? false : (kind & kCloses) ? true : outside;
}

} // namespace process_scan

namespace process_scan_detail {

// The entry of a declaration line [lineStart, lineEnd) whose "process" is at `process`: the
// trimmed line from the second character after it on.
inline std::string_view declarationEntry(const unsigned char* lineStart, const unsigned char* lineEnd,
                                         const unsigned char* process)
{
    while (lineEnd > lineStart && lineEnd[-1] <= 32)
        --lineEnd;
    const unsigned char* from = process + 7;
    if (from < lineEnd) {
        ++from;   // one character: a lead byte and its continuation bytes
        while (from < lineEnd && (*from & 0xC0) == 0x80)
            ++from;
    }
    if (from >= lineEnd)
        return {};
    return std::string_view(reinterpret_cast<const char*>(from), std::size_t(lineEnd - from));
}

// The masks of the block at b; a block shorter than 66 bytes before end is read padded with NULs,
// which are none of the bytes looked for.
[[gnu::always_inline]] inline BlockMasks blockMasksAt(const unsigned char* b, const unsigned char* end)
{
    if (end - b >= 66)
        return blockMasks(b);
    unsigned char tail[80] = {};
    std::memcpy(tail, b, std::size_t(end - b));
    return blockMasks(tail);
}

[[gnu::always_inline]] inline std::uint64_t lowestBit(std::uint64_t bits) { return bits & (~bits + 1); }

// The scan of scanProcessLines: the line being read and what it holds so far.
template <typename OnLine>
class LineScan {
public:
    LineScan(const unsigned char* begin, const unsigned char* end, int count, OnLine& onLine)
        : end_(end), count_(count), onLine_(onLine), lineStart_(begin)
    {
    }

    // The lines that end in the block at b, with masks m, and the bytes in it of the line that
    // runs on; false once `count` lines are scanned.
    [[gnu::always_inline]] bool block(const unsigned char* b, const BlockMasks& m)
    {
        for (unsigned pos = 0; pos < 64;) {
            std::uint64_t from = ~std::uint64_t(0) << pos;
            if (holdsNothing()) {
                const std::uint64_t mark = m.marks & from;
                if (!passPlainLines(b, mark ? m.ends & from & (lowestBit(mark) - 1) : m.ends & from, pos))
                    return false;
                if (!mark)
                    return true;
                from = ~std::uint64_t(0) << pos;
            }
            // The marks of the line's bytes in this block, up to its end or to the block's.
            const std::uint64_t ends = m.ends & from;
            noteMarks(b, m.marks & (ends ? from & (lowestBit(ends) - 1) : from));
            if (!ends)
                return true;
            // The line ends before the last byte of its line end: a CR LF leaves its CR in the
            // line's bytes, which the entry's trim drops.
            const unsigned at = unsigned(std::countr_zero(ends));
            if (!finish(b + at))
                return false;
            pos = at + 1;
            lineStart_ = b + pos;
        }
        return true;
    }

    // Ends the line at lineEnd; whether lines are left to scan. A "//" alone gives nothing.
    [[gnu::always_inline]] bool finish(const unsigned char* lineEnd)
    {
        if (opens_ || closes_ || process_)
            report(lineEnd);
        comment_ = process_ = nullptr;
        opens_ = closes_ = false;
        return ++line_ < count_;
    }

private:
    bool holdsNothing() const { return !opens_ && !closes_ && !comment_ && !process_; }

    // Passes over the lines with these ends (bits of the block at b), which hold nothing; pos
    // goes behind them. False once `count` lines are scanned.
    [[gnu::always_inline]] bool passPlainLines(const unsigned char* b, std::uint64_t plain, unsigned& pos)
    {
        if (!plain)
            return true;
        const unsigned last = 63u - unsigned(std::countl_zero(plain));
        for (; plain; plain &= plain - 1)
            ++line_;
        if (line_ >= count_)
            return false;
        pos = last + 1;
        lineStart_ = b + pos;
        return true;
    }

    // Notes the marks (bits of the block at b) that the line holds.
    [[gnu::always_inline]] void noteMarks(const unsigned char* b, std::uint64_t marks)
    {
        for (; marks; marks &= marks - 1) {
            const unsigned char* q = b + std::countr_zero(marks);
            if (*q == '/') {
                if (q[1] == '*')
                    opens_ = true;
                else if (!comment_)
                    comment_ = q;
            } else if (*q == '*') {
                closes_ = true;
            } else if (!process_ && end_ - q >= 7 && isRocess(q + 1)) {
                process_ = q;
            }
        }
    }

    // Tells what the line ending at lineEnd holds.
    void report(const unsigned char* lineEnd)
    {
        unsigned kind = opens_ ? process_scan::kOpens : closes_ ? process_scan::kCloses : 0;
        std::string_view entry;
        if (process_ && (!comment_ || comment_ > process_)) {
            kind |= comment_ ? process_scan::kListedAlways : process_scan::kListedOutside;
            entry = declarationEntry(lineStart_, lineEnd, process_);
        }
        if (kind)
            onLine_(line_, kind, entry);
    }

    const unsigned char* const end_;
    const int count_;
    OnLine& onLine_;
    int line_ = 0;
    const unsigned char* lineStart_;
    const unsigned char* comment_ = nullptr;   // first "//"
    const unsigned char* process_ = nullptr;   // first "process"
    bool opens_ = false;                       // holds "/*"
    bool closes_ = false;                      // holds "*/"
};

} // namespace process_scan_detail

// The text is read 64 bytes at a time: the masks of a block give its line ends and the places
// of "//", "/*", "*/" and "pro", the lines before the next of those are passed over together,
// and only a line that holds one is read further.
template <typename OnLine>
int scanProcessLines(std::string_view text, int count, OnLine&& onLine)
{
    using namespace process_scan_detail;
    if (count <= 0)
        return 0;
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    LineScan<std::remove_reference_t<OnLine>> scan(begin, end, count, onLine);
    for (const unsigned char* b = begin; b < end; b += 64)
        if (!scan.block(b, blockMasksAt(b, end)))
            return count;
    // The last line; those past the end of the text are empty.
    scan.finish(end);
    return count;
}
