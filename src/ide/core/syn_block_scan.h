#pragma once
// The byte-level pieces of TSynGeneralSyn's scans (included by syn_scanner.cpp): the view of a
// block of 64 bytes, the kinds of plain bytes 16 at a time and the searches within a line. Each
// piece has a vector form and its scalar twin, which gives the same results; `ops` is the one
// the scanner uses.
#include "ide/core/syn_tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define SYN_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace syn_scan {

// The block scan's view of 64 bytes: a bit per identifier byte, a bit per byte at which a token
// starts whose kinds the plain bytes' kinds do not give, and a bit at the last byte of each line
// end.
struct Block {
    std::uint64_t ident;
    std::uint64_t events;
    std::uint64_t ends;
};

// Every byte of row k is k: a kind in all 16 lanes in one load.
struct KindRows {
    alignas(16) std::uint8_t row[16][16];
};
constexpr KindRows buildKindRows()
{
    KindRows t{};
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < 16; ++i)
            t.row[k][i] = std::uint8_t(k);
    return t;
}
inline constexpr KindRows kKindRows = buildKindRows();

// Sets kinds[from .. to) to kind, eight bytes at a time.
SYN_ALWAYS_INLINE void fillKinds(std::uint8_t* kinds, int from, int to, std::uint8_t kind)
{
    std::uint8_t* p = kinds + from;
    int n = to - from;
    if (n >= 8) {
        const std::uint64_t pattern = 0x0101010101010101ull * kind;
        do {
            std::memcpy(p, &pattern, 8);
            p += 8;
            n -= 8;
        } while (n >= 8);
    }
    while (n-- > 0)
        *p++ = kind;
}

SYN_ALWAYS_INLINE std::uint64_t bitsFrom(int i) { return ~std::uint64_t(0) << i; }

// Whether a word key (see wordHead) holds "0"-"9" alone, 0x10-0x19 in the key, before its zero
// padding: a key byte from 0x1A up (letters, "_") gets its top bit set by adding 0x66.
SYN_ALWAYS_INLINE bool digitsOnly(const std::uint64_t* head)
{
    return (((head[0] + 0x6666666666666666ull) | (head[1] + 0x6666666666666666ull)) & 0x8080808080808080ull) == 0;
}

// std::popcount without the library call it is on processors without the instruction.
SYN_ALWAYS_INLINE int popCount(std::uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

// The block at base from the bits of its identifier bytes, event bytes, CRs and LFs.
SYN_ALWAYS_INLINE Block blockOf(const char* s, int base, std::uint64_t id, std::uint64_t ev, std::uint64_t cr,
                                std::uint64_t lf)
{
    // An identifier byte starts a token where the byte before it is none.
    const std::uint64_t before = base > 0 && IdentifierTable[std::uint8_t(s[base - 1])] ? 1 : 0;
    const std::uint64_t lfAfter = (lf >> 1) | (std::uint64_t(s[base + 64] == '\n') << 63);
    return {id, ev | (id & ~((id << 1) | before)), lf | (cr & ~lfAfter)};
}

// The end of the identifier bytes from s[from] on.
SYN_ALWAYS_INLINE int identifierBytesEnd(const char* s, int len, int from)
{
    while (from < len && IdentifierTable[std::uint8_t(s[from])])
        ++from;
    return from;
}

// The scanner's event bytes (padded with "/", which always starts a token of its own; the last
// three are looked at only when `more`) and its one-character symbols (padded the same way).
using EventBytes = std::array<char, 7>;
using SymbolBytes = std::array<char, 3>;

namespace scalar {

struct ByteSets {
    EventBytes events;
    SymbolBytes symbols;
    bool more;
};

inline ByteSets byteSets(const EventBytes& events, const SymbolBytes& symbols, int eventCount)
{
    return {events, symbols, eventCount > 4};
}

// The offset of the first of the bytes a, b, c in s[i .. len), len when there is none.
SYN_ALWAYS_INLINE int findAny(const char* s, int i, int len, char a, char b, char c)
{
    while (i < len && s[i] != a && s[i] != b && s[i] != c)
        ++i;
    return i;
}

// The end of an identifier whose bytes run from s[from] on, past the block scan's window.
[[gnu::noinline]] inline int identifierEnd(const char* s, int len, int from) { return identifierBytesEnd(s, len, from); }

// The view of s[base .. base + 64); s[base + 64] is read too, for a CR LF across the edge.
SYN_ALWAYS_INLINE Block classifyBlock(const char* s, int base, const ByteSets& sets)
{
    std::uint64_t id = 0, ev = 0, cr = 0, lf = 0;
    const int count = sets.more ? 7 : 4;
    for (int i = 0; i < 64; ++i) {
        const char c = s[base + i];
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (IdentifierTable[std::uint8_t(c)])
            id |= bit;
        if (std::find(sets.events.begin(), sets.events.begin() + count, c) != sets.events.begin() + count)
            ev |= bit;
        if (c == '\r')
            cr |= bit;
        if (c == '\n')
            lf |= bit;
    }
    return blockOf(s, base, id, ev, cr, lf);
}

// The kinds of s[i .. i + 16) where those are plain bytes: blanks, symbols, others.
SYN_ALWAYS_INLINE void storePlainKinds(const char* s, int i, std::uint8_t* kinds, const ByteSets& sets)
{
    for (int k = 0; k < 16; ++k) {
        const char c = s[i + k];
        const bool symbol = std::find(sets.symbols.begin(), sets.symbols.end(), c) != sets.symbols.end();
        // 12 (tkUnknown), 3 less for a blank, 1 less for a symbol (the padding among them: what
        // is written for a byte that is not plain is written again by its token).
        kinds[i + k] = std::uint8_t(tkUnknown - (std::uint8_t(c) <= 32 ? 3 : 0) - (symbol ? 1 : 0));
    }
}

// Sets p[0 .. 16) to kind, which is below 16.
SYN_ALWAYS_INLINE void storeKindRow(std::uint8_t* p, std::uint8_t kind) { std::memcpy(p, kKindRows.row[kind & 15], 16); }

// Copies the 16 kinds at row, which is 16-byte aligned.
SYN_ALWAYS_INLINE void copyKinds16(std::uint8_t* p, const std::uint8_t* row) { std::memcpy(p, row, 16); }

} // namespace scalar

#if defined(__SSE2__)
namespace simd {

using Vec = __m128i;

SYN_ALWAYS_INLINE Vec load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
SYN_ALWAYS_INLINE void store16(std::uint8_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
SYN_ALWAYS_INLINE Vec bytes(char c) { return _mm_set1_epi8(c); }
SYN_ALWAYS_INLINE std::uint64_t bitsOf(Vec v) { return std::uint32_t(_mm_movemask_epi8(v)); }

// 0xFF for "0"-"9", "A"-"Z", "_" and "a"-"z", as IdentifierTable. A range test as one signed
// compare: the range moved to start at -128.
SYN_ALWAYS_INLINE Vec identifierBytes(Vec v)
{
    const Vec letter = _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(v, bytes(0x20)), bytes(char(-128 - 'a'))), bytes(-128 + 26));
    const Vec digit = _mm_cmplt_epi8(_mm_add_epi8(v, bytes(char(-128 - '0'))), bytes(-128 + 10));
    return _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(v, bytes('_')));
}

// The bytes of scalar::ByteSets, each in every lane.
struct ByteSets {
    Vec events[7];
    Vec symbols[3];
    bool more;
};

inline ByteSets byteSets(const EventBytes& events, const SymbolBytes& symbols, int eventCount)
{
    ByteSets sets;
    for (int j = 0; j < 7; ++j)
        sets.events[j] = bytes(events[std::size_t(j)]);
    for (int j = 0; j < 3; ++j)
        sets.symbols[j] = bytes(symbols[std::size_t(j)]);
    sets.more = eventCount > 4;
    return sets;
}

SYN_ALWAYS_INLINE int findAny(const char* s, int i, int len, char a, char b, char c)
{
    const Vec va = bytes(a), vb = bytes(b), vc = bytes(c);
    for (; i + 16 <= len; i += 16) {
        const Vec v = load16(s + i);
        const Vec hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
        if (const std::uint64_t m = bitsOf(hit))
            return i + std::countr_zero(m);
    }
    return scalar::findAny(s, i, len, a, b, c);
}

[[gnu::noinline]] inline int identifierEnd(const char* s, int len, int from)
{
    for (; from + 16 <= len; from += 16)
        if (const std::uint64_t stop = ~bitsOf(identifierBytes(load16(s + from))) & 0xFFFF)
            return from + std::countr_zero(stop);
    return identifierBytesEnd(s, len, from);
}

SYN_ALWAYS_INLINE Block classifyBlock(const char* s, int base, const ByteSets& sets)
{
    std::uint64_t id = 0, ev = 0, cr = 0, lf = 0;
    for (int k = 0; k < 4; ++k) {
        const Vec v = load16(s + base + 16 * k);
        Vec e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sets.events[0]), _mm_cmpeq_epi8(v, sets.events[1])),
                             _mm_or_si128(_mm_cmpeq_epi8(v, sets.events[2]), _mm_cmpeq_epi8(v, sets.events[3])));
        if (sets.more) [[unlikely]]
            e = _mm_or_si128(e, _mm_or_si128(_mm_cmpeq_epi8(v, sets.events[4]),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, sets.events[5]), _mm_cmpeq_epi8(v, sets.events[6]))));
        id |= bitsOf(identifierBytes(v)) << (16 * k);
        ev |= bitsOf(e) << (16 * k);
        cr |= bitsOf(_mm_cmpeq_epi8(v, bytes('\r'))) << (16 * k);
        lf |= bitsOf(_mm_cmpeq_epi8(v, bytes('\n'))) << (16 * k);
    }
    return blockOf(s, base, id, ev, cr, lf);
}

SYN_ALWAYS_INLINE void storePlainKinds(const char* s, int i, std::uint8_t* kinds, const ByteSets& sets)
{
    const Vec v = load16(s + i);
    const Vec blank = _mm_cmpeq_epi8(_mm_min_epu8(v, bytes(32)), v);
    const Vec symbol = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sets.symbols[0]), _mm_cmpeq_epi8(v, sets.symbols[1])),
                                    _mm_cmpeq_epi8(v, sets.symbols[2]));
    // 12 (tkUnknown), 3 less for a blank, 1 less (all bits set) for a symbol.
    static_assert(tkUnknown - tkSpace == 3 && tkUnknown - tkSymbol == 1);
    const Vec k = _mm_add_epi8(_mm_add_epi8(bytes(char(tkUnknown)), _mm_and_si128(blank, bytes(-3))), symbol);
    store16(kinds + i, k);
}

SYN_ALWAYS_INLINE void storeKindRow(std::uint8_t* p, std::uint8_t kind)
{
    store16(p, _mm_load_si128(reinterpret_cast<const Vec*>(kKindRows.row[kind & 15])));
}

SYN_ALWAYS_INLINE void copyKinds16(std::uint8_t* p, const std::uint8_t* row)
{
    store16(p, _mm_load_si128(reinterpret_cast<const Vec*>(row)));
}

} // namespace simd
namespace ops = simd;
#else
namespace ops = scalar;
#endif

// Sets kinds[from .. to) to kind, which is below 16; may set up to 15 bytes further (short of len).
SYN_ALWAYS_INLINE void fillKindRow(std::uint8_t* kinds, int from, int to, std::uint8_t kind, int len)
{
    for (; from < to && from + 16 <= len; from += 16)
        ops::storeKindRow(kinds + from, kind);
    if (from < to)
        fillKinds(kinds, from, to, kind);
}

// Tells the line ends of the bits, all outside comments, where the range after each is "no
// comment open"; gives the count of line ends so far.
template <bool toldLineEnds>
SYN_ALWAYS_INLINE int tellLineEnds(std::uint8_t* lineRanges, int capacity, int lines, std::uint64_t ends)
{
    const int n = popCount(ends);
    if constexpr (toldLineEnds) {
        if (lines + 64 <= capacity) [[likely]] {
            ops::storeKindRow(lineRanges + lines, rsUnknown);
            if (n > 16) [[unlikely]]
                fillKindRow(lineRanges, lines + 16, lines + n, rsUnknown, capacity);
        } else {
            fillKindRow(lineRanges, std::min(lines, capacity), std::min(lines + n, capacity), rsUnknown, capacity);
        }
    }
    return lines + n;
}

// classifyBlock for the block at next when it starts at lastBase or before; past that, all
// identifier bytes (so that an identifier running into it goes the long way) and nothing else.
SYN_ALWAYS_INLINE Block classifyNextBlock(const char* s, int next, int lastBase, const ops::ByteSets& sets)
{
    if (next <= lastBase)
        return ops::classifyBlock(s, next, sets);
    return {~std::uint64_t(0), 0, 0};
}

} // namespace syn_scan
