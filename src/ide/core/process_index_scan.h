#pragma once
// The byte-level line scan behind ProcessIndex (included by process_index.h).
#include <array>
#include <cstddef>
#include <string_view>

namespace process_scan_detail {

// Bytes that may start something the scan looks for: line ends, "/", "*" and "p" / "P".
constexpr std::array<bool, 256> makeInteresting()
{
    std::array<bool, 256> t{};
    for (unsigned char c : {'\n', '\r', '/', '*', 'p', 'P'})
        t[c] = true;
    return t;
}
inline constexpr std::array<bool, 256> kInteresting = makeInteresting();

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

template <typename OnLine>
int scanProcessLines(std::string_view text, int count, OnLine&& onLine)
{
    using namespace process_scan_detail;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    int scanned = 0;
    while (scanned < count) {
        const unsigned char* const lineStart = p;
        const unsigned char* comment = nullptr;   // first "//"
        const unsigned char* process = nullptr;   // first "process"
        bool opens = false;                       // holds "/*"
        bool closes = false;                      // holds "*/"
        for (; p < end; ++p) {
            const unsigned char c = *p;
            if (!kInteresting[c])
                continue;
            if (c == '\n' || c == '\r')
                break;
            if (c == '/') {
                if (p + 1 < end) {
                    if (p[1] == '/') {
                        if (!comment)
                            comment = p;
                    } else if (p[1] == '*') {
                        opens = true;
                    }
                }
            } else if (c == '*') {
                if (p + 1 < end && p[1] == '/')
                    closes = true;
            } else if (!process && end - p >= 7 && isRocess(p + 1)) {
                process = p;
            }
        }
        const unsigned char* lineEnd = p;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        ++scanned;
        unsigned kind = opens ? process_scan::kOpens : closes ? process_scan::kCloses : 0;
        if (process && !comment)
            kind |= process_scan::kListedOutside;
        else if (process && comment > process)
            kind |= process_scan::kListedAlways;
        std::string_view entry;
        if (kind & (process_scan::kListedAlways | process_scan::kListedOutside)) {
            // The trimmed line from the second character after "process" on.
            while (lineEnd > lineStart && lineEnd[-1] <= 32)
                --lineEnd;
            const unsigned char* from = process + 7;
            if (from < lineEnd) {
                ++from;   // one character: a lead byte and its continuation bytes
                while (from < lineEnd && (*from & 0xC0) == 0x80)
                    ++from;
            }
            if (from < lineEnd)
                entry = std::string_view(reinterpret_cast<const char*>(from), std::size_t(lineEnd - from));
        }
        if (!onLine(kind, entry))
            break;
    }
    return scanned;
}
