#include "ide/core/syn_general.h"

#include "ide/core/syn_block_scan.h"

#include <algorithm>
#include <bit>

// The scanning of TSynGeneralSyn: the dispatch table, the token loop, the bulk scans of the
// editor's colouring and the scanner routines.

using namespace syn_scan;

// ---------------------------------------------------------------------------------------------
// Dispatch

void TSynGeneralSyn::BuildDispatchTable()
{
    for (int c = 0; c < 256; ++c) {
        Routine r;
        if (c == '\n')
            r = rLineFeed;
        else if (c == '\r')
            r = rCarriageReturn;
        else if (c <= 32)   // a NUL inside the line is a control character like the others
            r = rSpace;
        else if (c == '#')
            r = rHash;
        else if (c == '$')
            r = rHexNumber;
        else if (c == '(')
            r = rParenthesis;
        else if (c == '/')
            r = rSlash;
        else if (c >= '0' && c <= '9')
            r = rNumeral;
        else if (c == ';')
            r = rSemicolon;
        else if ((c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'))
            r = rIdentifier;
        else if (c == '{')
            r = rBrace;
        else
            r = rOther;
        fDispatch[std::size_t(c)] = r;
    }
    fDispatch[std::uint8_t(fStringDelim)] = rQuoted;
    buildSingleTable();
}

// The ASCII characters that always make a one-character token of their own under the present
// settings, with that token's kind (0: any other).
void TSynGeneralSyn::buildSingleTable()
{
    fSingle.fill(0);
    for (int c = 33; c < 128; ++c)
        if (fDispatch[std::size_t(c)] == rOther)
            fSingle[std::size_t(c)] = tkUnknown;
    if (!fComments.contains(csAnsiStyle))
        fSingle['('] = tkSymbol;
    if (!fComments.contains(csAsmStyle) && !fComments.contains(csBasStyle))
        fSingle[';'] = tkSymbol;
    if (!fComments.contains(csPasStyle))
        fSingle['{'] = tkSymbol;

    // The bulk scan sees three sorts of bytes outside comments: plain bytes, each a whole token
    // of a kind known from the byte (blanks and line ends, one-character symbols and others,
    // bytes of 128 and above); identifier bytes; and the few others at which a token starts.
    bool fits = true;
    int events = 0, symbols = 0;
    fEventBytes.fill('/');
    fSymbolBytes.fill('/');
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t r = fDispatch[std::size_t(c)];
        const std::uint8_t single = c < 128 ? fSingle[std::size_t(c)] : 0;
        const bool ident = r == rIdentifier || r == rNumeral;
        if (ident != IdentifierTable[std::size_t(c)] || (ident && (r == rNumeral) != (c <= '9'))
            || (single && single != tkSymbol && single != tkUnknown))
            fits = false;
        const bool blank = r == rSpace || r == rLineFeed || r == rCarriageReturn;
        if (blank != (c <= 32))
            fits = false;
        const bool plain = single || blank || (c >= 128 && r == rOther);
        if (single == tkSymbol) {
            if (symbols < int(fSymbolBytes.size()))
                fSymbolBytes[std::size_t(symbols)] = char(c);
            ++symbols;
        }
        if (!plain && !ident) {
            if (c >= 128 || events >= int(fEventBytes.size()))
                fits = false;
            else
                fEventBytes[std::size_t(events++)] = char(c);
        }
    }
    if (fDispatch['/'] != rSlash)
        fits = false;   // the padding must start a token of its own
    fEventCount = events;
    fBlockScan = fits && symbols <= int(fSymbolBytes.size());
}

// ---------------------------------------------------------------------------------------------
// Token by token

SYN_ALWAYS_INLINE void TSynGeneralSyn::nextToken(Cursor& c) const
{
    switch (c.range) {
    case rsAnsi: ContinueAnsiComment(c); return;
    case rsPasStyle: ContinuePasComment(c); return;
    case rsCStyle: ContinueCComment(c); return;
    default: break;
    }
    if (c.run >= c.len) {
        ScanLineEnd(c);
        return;
    }
    switch (fDispatch[std::uint8_t(c.s[c.run])]) {
    case rSpace: ScanSpace(c); break;
    case rLineFeed: ScanLineFeed(c); break;
    case rCarriageReturn: ScanCarriageReturn(c); break;
    case rHash: ScanHash(c); break;
    case rHexNumber: ScanHexNumber(c); break;
    case rParenthesis: ScanParenthesis(c); break;
    case rSlash: ScanSlash(c); break;
    case rNumeral: ScanNumeral(c); break;
    case rSemicolon: ScanSemicolon(c); break;
    case rIdentifier: ScanIdentifier(c); break;
    case rBrace: ScanBrace(c); break;
    case rQuoted: ScanQuoted(c); break;
    case rOther: ScanOther(c); break;
    }
}

void TSynGeneralSyn::BeginLine(const char* text, int length, int lineIndex)
{
    fLine = text ? text : "";
    fLen = text && length > 0 ? length : 0;
    fLineNumber = lineIndex;
    fRun = 0;
    Advance();
}

void TSynGeneralSyn::Advance()
{
    ensureWordIndex();   // a list changed while the line is read: look up in the new lists
    Cursor c{fLine, fLen, fRun, fRange, fTokenID};
    fTokenPos = fRun;
    nextToken(c);
    fRun = c.run;
    fRange = c.range;
    fTokenID = c.kind;
}

[[gnu::noinline]] void TSynGeneralSyn::scanToken(Cursor& c) const
{
    nextToken(c);
}

// ---------------------------------------------------------------------------------------------
// Bulk scans

// The bulk of ScanLinesKinds outside comments, 64 bytes classified at a time, the next 64 too.
// Plain bytes between the tokens that need scanning take their kinds 16 at a time, and the
// line ends among them are counted by their bits; identifiers end at the first bit clear in the
// identifier bits. Kinds are written in text order, each write starting where the one before
// ended right, so what a write sets past its token's end is set again later. Comments that run
// over lines go token by token. Stops at a token boundary short of the text's end, where the
// token loop goes on.
//
// Everything the scan reads of the highlighter and the cursor is held here: once its steps are
// inlined, in locals of scanKindsBlocks, which the kinds written cannot alias.
template <bool toldLineEnds>
struct TSynGeneralSyn::BlockScan {
    const TSynGeneralSyn& syn;
    const char* const s;
    const int len;
    std::uint8_t* const kinds;
    std::uint8_t* const lineRanges;
    const int capacity;
    const SynWordIndex::Table words;
    // A block starting at lastBase or before leaves 16 bytes to read behind any byte of it.
    const int lastBase;
    const ops::ByteSets sets;
    int run;
    std::uint8_t range;
    int lines = 0;

    SYN_ALWAYS_INLINE BlockScan(const TSynGeneralSyn& syn, const Cursor& c, std::uint8_t* kinds,
                                std::uint8_t* lineRanges, int capacity)
        : syn(syn), s(c.s), len(c.len), kinds(kinds), lineRanges(lineRanges), capacity(capacity),
          words(syn.fWordIndex.table()), lastBase(c.len - 64 - 16),
          sets(ops::byteSets(syn.fEventBytes, syn.fSymbolBytes, syn.fEventCount)), run(c.run), range(c.range)
    {
    }

    // Hands the place reached to the cursor; gives the count of line ends passed.
    SYN_ALWAYS_INLINE int stop(Cursor& cursor) const
    {
        cursor.run = run;
        cursor.range = range;
        cursor.kind = tkNull;
        return lines;
    }

    SYN_ALWAYS_INLINE Block first(int base) const { return ops::classifyBlock(s, base, sets); }
    SYN_ALWAYS_INLINE Block next(int base) const { return classifyNextBlock(s, base, lastBase, sets); }

    // The kinds of the token t that starts at start; the scan goes on behind it.
    SYN_ALWAYS_INLINE void took(int start, const Cursor& t)
    {
        fillKindRow(kinds, start, t.run, t.kind, len);
        run = t.run;
        range = t.range;
    }

    // Inside a comment: its text up to the line end, or the line end, until no comment is open.
    // False at the end of the text.
    SYN_ALWAYS_INLINE bool passComments()
    {
        while (range != rsUnknown) {
            if (run >= len)
                return false;
            Cursor t{s, len, run, range, tkNull};
            syn.nextToken(t);
            const bool lineEnd = s[run] == '\n' || s[run] == '\r';
            took(run, t);
            if (lineEnd) {
                if constexpr (toldLineEnds) {
                    if (lines < capacity)
                        lineRanges[lines] = t.range;
                }
                ++lines;
            }
        }
        return true;
    }

    // The kinds of the plain bytes from run up to start, 16 at a time: at least 16 are written.
    SYN_ALWAYS_INLINE void plainUpTo(int start)
    {
        ops::storePlainKinds(s, run, kinds, sets);
        for (int q = run + 16; q < start; q += 16) [[unlikely]]
            ops::storePlainKinds(s, q, kinds, sets);
    }

    // The same up to end, where the scan then stands; none when it is there already.
    SYN_ALWAYS_INLINE void plainTo(int end)
    {
        if (run < end) {
            for (int q = run; q < end; q += 16)
                ops::storePlainKinds(s, q, kinds, sets);
            run = end;
        }
    }

    // An identifier ("A"-"Z", "_" or "a"-"z" first) of at most 16 bytes, or a number of digits
    // alone, told apart without a branch. False for the other numbers, which go the long way.
    SYN_ALWAYS_INLINE bool shortWord(int start, int length)
    {
        std::uint64_t head[2];
        const SynWordIndex::Slot& slot = SynWordIndex::shortWordSlot(words, s + start, length, true, head);
        const bool number = s[start] <= '9';
        if (number && !(digitsOnly(head) && s[start + length] != '.')) [[unlikely]]
            return false;
        ops::copyKinds16(kinds + start, number ? kKindRows.row[tkNumber] : slot.kinds);
        run = start + length;
        return true;
    }

    // A longer identifier, which may run past the two blocks at base; false when it does.
    SYN_ALWAYS_INLINE bool longIdentifier(int start, int length, int base)
    {
        const int end = length < 63 ? start + length : ops::identifierEnd(s, len, start + 1);
        fillKindRow(kinds, start, end, syn.fWordIndex.kindOf(s + start, end - start, true), len);
        run = end;
        return run < base + 128;
    }

    SYN_ALWAYS_INLINE void number(int start)
    {
        Cursor t{s, len, start, rsUnknown, tkNull};
        syn.ScanNumeral(t);
        took(start, t);
    }

    // Any other token, through the dispatch; false when it leaves a comment open.
    SYN_ALWAYS_INLINE bool otherToken(int start)
    {
        Cursor t{s, len, start, rsUnknown, tkNull};
        syn.scanToken(t);
        took(start, t);
        return range == rsUnknown;
    }

    // The token at start in block b at base, n the block after it; ev, the token starts of b
    // still ahead, is brought up to date. False when the scan leaves the two blocks.
    SYN_ALWAYS_INLINE bool token(const Block& b, const Block& n, int base, int start, std::uint64_t& ev)
    {
        const int off = start - base;
        if ((b.ident >> off) & 1) [[likely]] {
            // A run of identifier bytes: the identifier bits of this block and the next from
            // start on. One that runs past this block leaves no token start behind it here.
            const std::uint64_t clear = (~b.ident >> off) | ((~n.ident << 1) << (63 - off));
            const int length = std::countr_zero(clear | (std::uint64_t(1) << 63));
            if (length <= 16 && shortWord(start, length)) [[likely]]
                return true;
            if (s[start] > '9')
                return longIdentifier(start, length, base);
            number(start);
        } else if (!otherToken(start)) [[unlikely]] {
            // A comment open at the line end: its line ends are told token by token.
            if (run < base + 64)
                lines -= popCount(b.ends & bitsFrom(run - base));
            return false;
        }
        if (run >= base + 128) [[unlikely]]
            return false;
        // The token starts still ahead, and an identifier right behind a number.
        const std::uint64_t ahead = run - base < 64 ? bitsFrom(run - base) : 0;
        ev = (ev & ahead) | (b.ident & ahead & ~(ahead << 1));
        return true;
    }

    // The line ends and tokens of block b at base from run on (run may be in the block before,
    // behind plain bytes whose kinds the next store gives). False when the scan leaves b and n.
    SYN_ALWAYS_INLINE bool blockTokens(const Block& b, const Block& n, int base)
    {
        const int from = std::max(run - base, 0);
        lines = tellLineEnds<toldLineEnds>(lineRanges, capacity, lines, b.ends & bitsFrom(from));
        // An identifier byte at run starts a token too (a number may end just before it).
        std::uint64_t ev = (b.events | (b.ident & (std::uint64_t(1) << from))) & bitsFrom(from);
        while (ev) {
            const int start = base + std::countr_zero(ev);
            ev &= ev - 1;
            plainUpTo(start);
            if (!token(b, n, base, start, ev))
                return false;
        }
        return true;
    }
};

template <bool toldLineEnds>
int TSynGeneralSyn::scanKindsBlocks(Cursor& cursor, std::uint8_t* kinds, std::uint8_t* lineRanges, int capacity) const
{
    BlockScan<toldLineEnds> scan(*this, cursor, kinds, lineRanges, capacity);
    while (scan.passComments()) {
        int base = scan.run & ~63;
        if (base > scan.lastBase)
            break;
        Block b = scan.first(base);
        Block n = scan.next(base + 64);
        while (scan.blockTokens(b, n, base)) {
            base += 64;
            if (base > scan.lastBase) {
                // The line ends of this block are told: the token loop goes on behind it.
                scan.plainTo(base);
                return scan.stop(cursor);
            }
            b = n;
            n = scan.next(base + 64);
        }
    }
    return scan.stop(cursor);
}

// The token loop of ScanLineKinds and ScanLinesKinds.
template <bool toldLineEnds>
SYN_ALWAYS_INLINE int TSynGeneralSyn::scanKinds(Cursor& c, std::uint8_t* kinds, std::uint8_t* lineRanges, int capacity) const
{
    int lines = fBlockScan ? scanKindsBlocks<toldLineEnds>(c, kinds, lineRanges, capacity) : 0;
    for (;;) {
        const int start = c.run;
        if (c.range == rsUnknown && start < c.len) {
            // The commonest tokens without the dispatch: one-character symbols and others,
            // and blanks.
            const std::uint8_t ch = std::uint8_t(c.s[start]);
            if (const std::uint8_t k = fSingle[ch]) {
                kinds[start] = k;
                c.run = start + 1;
                continue;
            }
            if (ch == ' ' || ch == '\t') {
                ScanSpace(c);
                fillKinds(kinds, start, c.run, c.kind);
                continue;
            }
            if (fDispatch[ch] == rIdentifier) {
                ScanIdentifier(c);
                fillKinds(kinds, start, c.run, c.kind);
                continue;
            }
        }
        nextToken(c);
        if (c.kind == tkNull)
            break;
        fillKinds(kinds, start, c.run, c.kind);
        if constexpr (toldLineEnds) {
            const char first = c.s[start];
            if (first == '\n' || first == '\r') {
                if (lines < capacity)
                    lineRanges[lines] = c.range;
                ++lines;
            }
        }
    }
    return lines;
}

void TSynGeneralSyn::ScanLineKinds(const char* text, int length, int lineIndex, std::uint8_t* kinds)
{
    ensureWordIndex();
    Cursor c{text ? text : "", text && length > 0 ? length : 0, 0, fRange, tkNull};
    scanKinds<false>(c, kinds, nullptr, 0);
    fLine = c.s;
    fLen = c.len;
    fLineNumber = lineIndex;
    fTokenPos = fRun = c.run;
    fRange = c.range;
    fTokenID = tkNull;
}

// A line end is always a token of its own (CR LF, LF or CR, from ScanCarriageReturn,
// ScanLineFeed or a comment continuation) and no other token runs over one, so scanning several
// lines as one text gives the tokens that scanning them one by one gives.
int TSynGeneralSyn::ScanLinesKinds(const char* text, int length, std::uint8_t* kinds, std::uint8_t* lineRanges,
                                   int capacity)
{
    ensureWordIndex();
    Cursor c{text ? text : "", text && length > 0 ? length : 0, 0, fRange, tkNull};
    const int lines = scanKinds<true>(c, kinds, lineRanges, lineRanges ? std::max(capacity, 0) : 0);
    fLine = c.s;
    fLen = c.len;
    fTokenPos = fRun = c.run;
    fRange = c.range;
    fTokenID = tkNull;
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Scanner routines

namespace {
SYN_ALWAYS_INLINE bool atEnd(const char* s, int len, int i)
{
    return i >= len || s[i] == '\n' || s[i] == '\r';
}
} // namespace

SYN_ALWAYS_INLINE void TSynGeneralSyn::toLineEnd(Cursor& c) const
{
    c.run = ops::findAny(c.s, c.run, c.len, '\n', '\r', '\n');
}

// Runs a comment up to and including the closer (one or two characters; closer2 0 for one),
// setting the range to 4 there; or to the end of the line, leaving openRange.
SYN_ALWAYS_INLINE void TSynGeneralSyn::commentTo(Cursor& c, char closer1, char closer2, std::uint8_t openRange) const
{
    c.kind = tkComment;
    c.range = openRange;
    const char* s = c.s;
    int run = c.run;
    for (;;) {
        run = ops::findAny(s, run, c.len, '\n', '\r', closer1);
        if (atEnd(s, c.len, run))
            break;
        if (!closer2) {
            c.run = run + 1;
            c.range = rsUnknown;
            return;
        }
        if (run + 1 < c.len && s[run + 1] == closer2) {
            c.run = run + 2;
            c.range = rsUnknown;
            return;
        }
        ++run;
    }
    c.run = run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanLineEnd(Cursor& c) const
{
    c.kind = tkNull;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanLineFeed(Cursor& c) const
{
    c.kind = tkSpace;
    ++c.run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanCarriageReturn(Cursor& c) const
{
    c.kind = tkSpace;
    ++c.run;
    if (c.run < c.len && c.s[c.run] == '\n')
        ++c.run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanSpace(Cursor& c) const
{
    // A NUL inside the line is a control character like the others, not the line's end.
    c.kind = tkSpace;
    int run = c.run + 1;
    while (run < c.len) {
        const std::uint8_t ch = std::uint8_t(c.s[run]);
        if (ch > 32 || ch == '\n' || ch == '\r')
            break;
        ++run;
    }
    c.run = run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanHash(Cursor& c) const
{
    if (fDetectPreprocessor) {
        c.kind = tkPreprocessor;
        toLineEnd(c);
        return;
    }
    c.kind = tkString;
    ++c.run;
    while (c.run < c.len && c.s[c.run] >= '0' && c.s[c.run] <= '9')
        ++c.run;
}

namespace {
SYN_ALWAYS_INLINE bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
} // namespace

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanHexNumber(Cursor& c) const
{
    c.kind = tkNumber;
    ++c.run;
    while (c.run < c.len && isHexDigit(c.s[c.run]))
        ++c.run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanNumeral(Cursor& c) const
{
    c.kind = tkNumber;
    const char* s = c.s;
    int run = c.run + 1;
    while (run < c.len) {
        const char ch = s[run];
        if ((ch >= '0' && ch <= '9') || ch == 'E' || ch == 'e') {
            ++run;
        } else if (ch == '.') {
            if (run + 1 < c.len && s[run + 1] == '.')
                break;
            ++run;
        } else if (ch == 'x') {
            ++run;
            while (run < c.len && isHexDigit(s[run]))
                ++run;
            break;
        } else {
            break;
        }
    }
    c.run = run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanParenthesis(Cursor& c) const
{
    ++c.run;
    c.kind = tkSymbol;
    if (fComments.contains(csAnsiStyle) && c.run < c.len) {
        if (c.s[c.run] == '*') {
            ++c.run;
            commentTo(c, '*', ')', rsAnsi);
        } else if (c.s[c.run] == '.') {
            ++c.run;
        }
    }
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanSlash(Cursor& c) const
{
    ++c.run;
    if (c.run < c.len && c.s[c.run] == '/') {
        c.kind = tkComment;
        toLineEnd(c);
        return;
    }
    if (c.run < c.len && c.s[c.run] == '*' && fComments.contains(csCStyle)) {
        ++c.run;
        commentTo(c, '*', '/', rsCStyle);
        return;
    }
    c.kind = tkSymbol;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanSemicolon(Cursor& c) const
{
    if (fComments.contains(csAsmStyle) || fComments.contains(csBasStyle)) {
        c.kind = tkComment;
        toLineEnd(c);
        return;
    }
    ++c.run;
    c.kind = tkSymbol;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanIdentifier(Cursor& c) const
{
    const char* s = c.s;
    const int start = c.run;
    int run = start + 1;
    while (run < c.len && IdentifierTable[std::uint8_t(s[run])])
        ++run;
    c.run = run;
    c.kind = fWordIndex.kindOf(s + start, run - start, start + 16 <= c.len);
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanBrace(Cursor& c) const
{
    ++c.run;
    if (fComments.contains(csPasStyle)) {
        commentTo(c, '}', 0, rsPasStyle);
        return;
    }
    c.kind = tkSymbol;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanQuoted(Cursor& c) const
{
    c.kind = tkString;
    const char d = fStringDelim;
    const char* s = c.s;
    int run = c.run + 1;
    if (run + 1 < c.len && s[run] == d && s[run + 1] == d)
        run += 2;
    run = ops::findAny(s, run, c.len, d, '\n', '\r');
    if (run < c.len && s[run] == d)
        ++run;
    c.run = run;
}

SYN_ALWAYS_INLINE void TSynGeneralSyn::ScanOther(Cursor& c) const
{
    // One character: a single byte, or one whole well-formed UTF-8 sequence.
    c.kind = tkUnknown;
    const std::uint8_t lead = std::uint8_t(c.s[c.run]);
    ++c.run;
    if (lead < 0xC2 || lead > 0xF4)
        return;
    const int follow = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (c.run + follow > c.len)
        return;
    const std::uint8_t c1 = std::uint8_t(c.s[c.run]);
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (lead == 0xE0)
        lo = 0xA0;
    else if (lead == 0xED)
        hi = 0x9F;
    else if (lead == 0xF0)
        lo = 0x90;
    else if (lead == 0xF4)
        hi = 0x8F;
    if (c1 < lo || c1 > hi)
        return;
    for (int i = 1; i < follow; ++i) {
        const std::uint8_t ci = std::uint8_t(c.s[c.run + i]);
        if (ci < 0x80 || ci > 0xBF)
            return;
    }
    c.run += follow;
}

// A comment continued from an earlier line: the line end stays a token of its own.
#define SYN_CONTINUE_COMMENT(closer1, closer2, range)                                             \
    if (c.run >= c.len)                                                                           \
        return ScanLineEnd(c);                                                                    \
    if (c.s[c.run] == '\n')                                                                       \
        return ScanLineFeed(c);                                                                   \
    if (c.s[c.run] == '\r')                                                                       \
        return ScanCarriageReturn(c);                                                             \
    commentTo(c, closer1, closer2, range)

SYN_ALWAYS_INLINE void TSynGeneralSyn::ContinueAnsiComment(Cursor& c) const { SYN_CONTINUE_COMMENT('*', ')', rsAnsi); }
SYN_ALWAYS_INLINE void TSynGeneralSyn::ContinuePasComment(Cursor& c) const { SYN_CONTINUE_COMMENT('}', 0, rsPasStyle); }
SYN_ALWAYS_INLINE void TSynGeneralSyn::ContinueCComment(Cursor& c) const { SYN_CONTINUE_COMMENT('*', '/', rsCStyle); }

#undef SYN_CONTINUE_COMMENT

#undef SYN_ALWAYS_INLINE
