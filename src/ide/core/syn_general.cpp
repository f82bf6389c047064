#include "ide/core/syn_general.h"

#include "ide/core/key_value_store.h"
#include "platform/core/error.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------------------------------------
// Attributes

void TSynHighlighterAttributes::setForeground(TColor color)
{
    if (foreground_ != color) {
        foreground_ = color;
        changed();
    }
}

void TSynHighlighterAttributes::setBackground(TColor color)
{
    if (background_ != color) {
        background_ = color;
        changed();
    }
}

void TSynHighlighterAttributes::setStyle(TFontStyles style)
{
    if (style_ != style) {
        style_ = style;
        changed();
    }
}

void TSynHighlighterAttributes::InternalSaveDefaultValues()
{
    defaultForeground_ = foreground_;
    defaultBackground_ = background_;
    defaultStyle_ = style_;
}

void TSynHighlighterAttributes::changed()
{
    if (onChange_)
        onChange_();
}

// ---------------------------------------------------------------------------------------------
// Word lists

namespace {

constexpr std::array<char, 256> buildUpperTable()
{
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = char((c >= 'a' && c <= 'z') ? c - 32 : c);
    return t;
}
constexpr std::array<char, 256> UpperTable = buildUpperTable();

inline int lengthBit(std::size_t len) { return len >= 63 ? 63 : int(len); }

void upperCaseInPlace(std::string& s)
{
    for (char& c : s)
        c = UpperTable[std::uint8_t(c)];
}

} // namespace

bool TSynWordList::add(std::string_view word)
{
    auto it = std::lower_bound(words_.begin(), words_.end(), word,
                               [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    if (it != words_.end() && *it == word)
        return false;
    words_.insert(it, std::string(word));
    reindex();
    return true;
}

void TSynWordList::clear()
{
    words_.clear();
    reindex();
}

void TSynWordList::reindex()
{
    ++version_;
    lengths_ = 0;
    std::size_t i = 0;
    while (i < words_.size() && words_[i].empty())
        ++i;
    for (int c = 0; c < 256; ++c) {
        while (i < words_.size() && std::uint8_t(words_[i][0]) < c)
            ++i;
        first_[c] = std::uint32_t(i);
    }
    first_[256] = std::uint32_t(words_.size());
    hashes_.fill(0);
    for (const std::string& w : words_) {
        lengths_ |= std::uint64_t(1) << lengthBit(w.size());
        const std::uint32_t i = hashWord(w) >> 21;
        hashes_[i >> 6] |= std::uint64_t(1) << (i & 63);
    }
}

namespace {
// Byte-wise comparison, a word that begins the other being the smaller.
inline int compareBytes(const std::string& a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return std::uint8_t(a[i]) < std::uint8_t(b[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

inline bool hashBit(const std::array<std::uint64_t, 32>& bits, std::uint32_t h)
{
    const std::uint32_t i = h >> 21;   // 11 bits
    return (bits[i >> 6] >> (i & 63)) & 1u;
}
} // namespace

bool TSynWordList::contains(std::string_view word, std::uint32_t hash) const
{
    if (!((lengths_ >> lengthBit(word.size())) & 1u) || !hashBit(hashes_, hash))
        return false;
    if (word.empty())
        return true;   // the length mask says an empty entry is there
    // Binary search among the entries that begin with the word's first byte.
    const std::uint8_t c = std::uint8_t(word[0]);
    int low = int(first_[c]);
    int high = int(first_[c + 1]) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int cmp = compareBytes(words_[std::size_t(middle)], word);
        if (cmp == 0)
            return true;
        if (cmp < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return false;
}

std::string TSynWordList::text() const
{
    std::string out;
    for (const std::string& w : words_) {
        out += w;
        out += "\r\n";
    }
    return out;
}

void TSynWordList::setText(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    words_ = std::move(lines);
    reindex();
}

// ---------------------------------------------------------------------------------------------
// Construction

TSynHighlighterAttributes* TSynGeneralSyn::addAttribute(const char* name, TFontStyles style)
{
    const QString n = QString::fromLatin1(name);
    if (AttributeByName(n))
        throw platform::Error(QStringLiteral("Duplicate attribute name: %1").arg(n));
    auto attr = std::make_unique<TSynHighlighterAttributes>(n);
    attr->setStyle(style);
    fAttributes.push_back(std::move(attr));
    return fAttributes.back().get();
}

TSynGeneralSyn::TSynGeneralSyn()
{
    fConstPreDefAttri = addAttribute("Constante pre-definida");
    fDatPreDefAttri = addAttribute("Dato pre-definido");
    fPreDefFuncsAttri = addAttribute("Funcion pre-definida");
    fCommentAttri = addAttribute("Comment", {fsItalic});
    fIdentifierAttri = addAttribute("Identifier");
    fKeyAttri = addAttribute("Reserved word", {fsBold});
    fNumberAttri = addAttribute("Number");
    fSpaceAttri = addAttribute("Space");
    fStringAttri = addAttribute("String");
    fSymbolAttri = addAttribute("Symbol");
    fPreprocessorAttri = addAttribute("Preprocessor");
    for (auto& attr : fAttributes) {
        attr->setOnChange([this] { announce(TSynChange::Attributes); });
        attr->InternalSaveDefaultValues();
    }
    fKindAttri = {fCommentAttri, fIdentifierAttri, fKeyAttri, fConstPreDefAttri, fDatPreDefAttri,
                  fPreDefFuncsAttri, nullptr, fNumberAttri, fPreprocessorAttri, fSpaceAttri,
                  fStringAttri, fSymbolAttri, fSymbolAttri};

    fStringDelim = '\'';
    for (int c = 33; c < 256; ++c)
        fIdentChars.set(std::size_t(c));
    BuildDispatchTable();
    fRange = rsUnknown;
}

TSynGeneralSyn::~TSynGeneralSyn()
{
    announce(TSynChange::Destroyed);
}

TSynHighlighterAttributes* TSynGeneralSyn::Attribute(int index) const
{
    if (index < 0 || index >= int(fAttributes.size()))
        return nullptr;
    return fAttributes[std::size_t(index)].get();
}

TSynHighlighterAttributes* TSynGeneralSyn::AttributeByName(const QString& name) const
{
    for (const auto& attr : fAttributes)
        if (attr->Name() == name)
            return attr.get();
    return nullptr;
}

TSynHighlighterAttributes* TSynGeneralSyn::DefaultAttributeOf(int index) const
{
    switch (index) {
    case 0: return fCommentAttri;
    case 1: return fIdentifierAttri;
    case 2: return fKeyAttri;
    case 3: return fStringAttri;
    case 4: return fSpaceAttri;
    case 5: return fConstPreDefAttri;
    case 6: return fDatPreDefAttri;
    case 7: return fPreDefFuncsAttri;
    default: return nullptr;
    }
}

TSynHighlighterAttributes* TSynGeneralSyn::AttributeOfKind(int kind) const
{
    if (kind < 0 || kind >= TokenKindCount)
        return nullptr;
    return fKindAttri[std::size_t(kind)];
}

// ---------------------------------------------------------------------------------------------
// Settings

void TSynGeneralSyn::SetComments(CommentStyles styles)
{
    fComments = styles;
    buildSingleTable();
    announce(TSynChange::Scanning);
}

void TSynGeneralSyn::SetDetectPreprocessor(bool value)
{
    if (value != fDetectPreprocessor) {
        fDetectPreprocessor = value;
        announce(TSynChange::Scanning);
    }
}

void TSynGeneralSyn::SetStringDelim(TStringDelim value)
{
    const char delim = value == sdSingleQuote ? '\'' : '"';
    if (delim != fStringDelim) {
        fStringDelim = delim;
        BuildDispatchTable();
    }
}

std::string TSynGeneralSyn::IdentifierChars() const
{
    std::string out;
    for (int c = 0; c < 256; ++c)
        if (fIdentChars.test(std::size_t(c)))
            out += char(c);
    return out;
}

void TSynGeneralSyn::SetIdentifierChars(std::string_view chars)
{
    fIdentChars.reset();
    for (char c : chars)
        fIdentChars.set(std::uint8_t(c));
    announce(TSynChange::WordChars);
}

void TSynGeneralSyn::setWordList(TSynWordList& list, std::vector<std::string>& words)
{
    for (std::string& w : words)
        upperCaseInPlace(w);
    list.clear();
    for (const std::string& w : words)
        list.add(w);
    announce(TSynChange::Scanning);
}

void TSynGeneralSyn::SetKeyWords(std::vector<std::string>& words) { setWordList(fKeyWords, words); }
void TSynGeneralSyn::SetConstPreDefWords(std::vector<std::string>& words) { setWordList(fConstPreDefWords, words); }
void TSynGeneralSyn::SetDatPreDefWords(std::vector<std::string>& words) { setWordList(fDatPreDefWords, words); }
void TSynGeneralSyn::SetPreDefFuncs(std::vector<std::string>& words) { setWordList(fPreDefFuncs, words); }

namespace {
bool lookUp(const TSynWordList& list, std::string_view word)
{
    std::string upper(word);
    upperCaseInPlace(upper);
    return list.contains(upper);
}
} // namespace

bool TSynGeneralSyn::IsReservedWord(std::string_view word) const { return lookUp(fKeyWords, word); }
bool TSynGeneralSyn::IsConstWord(std::string_view word) const { return lookUp(fConstPreDefWords, word); }
bool TSynGeneralSyn::IsDataWord(std::string_view word) const { return lookUp(fDatPreDefWords, word); }
bool TSynGeneralSyn::IsFunctionWord(std::string_view word) const { return lookUp(fPreDefFuncs, word); }

// ---------------------------------------------------------------------------------------------
// Change announcements

int TSynGeneralSyn::AddChangeListener(ChangeListener listener)
{
    const int id = fNextListenerId++;
    fListeners.push_back({id, std::move(listener)});
    return id;
}

void TSynGeneralSyn::RemoveChangeListener(int id)
{
    fListeners.erase(std::remove_if(fListeners.begin(), fListeners.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     fListeners.end());
}

void TSynGeneralSyn::announce(TSynChange change)
{
    // A listener may remove itself (or another) while it is told; walk by id.
    std::vector<int> ids;
    ids.reserve(fListeners.size());
    for (const Listener& l : fListeners)
        ids.push_back(l.id);
    for (int id : ids) {
        auto it = std::find_if(fListeners.begin(), fListeners.end(), [id](const Listener& l) { return l.id == id; });
        if (it != fListeners.end()) {
            ChangeListener fn = it->fn;
            fn(change);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scanning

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
#if defined(__SSE2__)
    fBlockScan = fits && symbols <= int(fSymbolBytes.size());
#else
    fBlockScan = false;
#endif
}

#define SYN_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace {

#if defined(__SSE2__)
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
#endif

// The offset of the first of the bytes a, b, c in s[i .. len), len when there is none.
SYN_ALWAYS_INLINE int findAny(const char* s, int i, int len, char a, char b, char c)
{
#if defined(__SSE2__)
    const Vec va = bytes(a), vb = bytes(b), vc = bytes(c);
    for (; i + 16 <= len; i += 16) {
        const Vec v = load16(s + i);
        const Vec hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
        if (const std::uint64_t m = bitsOf(hit))
            return i + std::countr_zero(m);
    }
#endif
    while (i < len && s[i] != a && s[i] != b && s[i] != c)
        ++i;
    return i;
}

} // namespace

SYN_ALWAYS_INLINE void TSynGeneralSyn::ensureWordIndex()
{
    if (!fWordIndexBuilt || fIndexedVersions[0] != fKeyWords.version()
        || fIndexedVersions[1] != fConstPreDefWords.version() || fIndexedVersions[2] != fDatPreDefWords.version()
        || fIndexedVersions[3] != fPreDefFuncs.version())
        rebuildWordIndex();
}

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

namespace {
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
} // namespace

#if defined(__SSE2__)
namespace {
// The bytes of TSynGeneralSyn's fEventBytes and fSymbolBytes, each in every lane.
struct ByteSets {
    Vec events[7];
    Vec symbols[3];
    bool more;   // events[4 ..] differ from the first ones
};

// The view of s[base .. base + 64); s[base + 64] is read too, for a CR LF across the edge.
SYN_ALWAYS_INLINE void classifyBlock(const char* s, int base, const ByteSets& sets, std::uint64_t& ident,
                                     std::uint64_t& events, std::uint64_t& ends)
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
    // An identifier byte starts a token where the byte before it is none.
    const std::uint64_t before = base > 0 && IdentifierTable[std::uint8_t(s[base - 1])] ? 1 : 0;
    const std::uint64_t lfAfter = (lf >> 1) | (std::uint64_t(s[base + 64] == '\n') << 63);
    ident = id;
    events = ev | (id & ~((id << 1) | before));
    ends = lf | (cr & ~lfAfter);
}

// The kinds of s[i .. i + 16) where those are plain bytes: blanks, symbols, others.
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
} // namespace

namespace {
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
constexpr KindRows kKindRows = buildKindRows();

SYN_ALWAYS_INLINE Vec kindRow(std::uint8_t kind) { return _mm_load_si128(reinterpret_cast<const Vec*>(kKindRows.row[kind & 15])); }

// Sets kinds[from .. to) to kind, which is below 16; may set up to 15 bytes further (short of len).
SYN_ALWAYS_INLINE void fillKindRow(std::uint8_t* kinds, int from, int to, std::uint8_t kind, int len)
{
    const Vec v = kindRow(kind);
    for (; from < to && from + 16 <= len; from += 16)
        store16(kinds + from, v);
    if (from < to)
        fillKinds(kinds, from, to, kind);
}
} // namespace

// The end of an identifier that starts at start and runs past the bulk scan's window.
[[gnu::noinline]] int TSynGeneralSyn::identifierEnd(const char* s, int len, int start)
{
    int end = start + 1;
    for (; end + 16 <= len; end += 16)
        if (const std::uint64_t stop = ~bitsOf(identifierBytes(load16(s + end))) & 0xFFFF)
            return end + std::countr_zero(stop);
    while (end < len && IdentifierTable[std::uint8_t(s[end])])
        ++end;
    return end;
}

[[gnu::noinline]] void TSynGeneralSyn::scanToken(Cursor& c) const
{
    nextToken(c);
}

namespace {
// Tells the line ends of the bits, all outside comments, where the range after each is "no
// comment open"; gives the count of line ends so far.
template <bool toldLineEnds>
SYN_ALWAYS_INLINE int tellLineEnds(std::uint8_t* lineRanges, int capacity, int lines, std::uint64_t ends)
{
    const int n = popCount(ends);
    if constexpr (toldLineEnds) {
        if (lines + 64 <= capacity) [[likely]] {
            store16(lineRanges + lines, kindRow(rsUnknown));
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
SYN_ALWAYS_INLINE void classifyNextBlock(const char* s, int next, int lastBase, const ByteSets& sets,
                                         std::uint64_t& ident, std::uint64_t& events, std::uint64_t& ends)
{
    if (next <= lastBase) {
        classifyBlock(s, next, sets, ident, events, ends);
    } else {
        ident = ~std::uint64_t(0);
        events = ends = 0;
    }
}
} // namespace

// The bulk of ScanLinesKinds outside comments, 64 bytes classified at a time, the next 64 too.
// Plain bytes between the tokens that need scanning take their kinds 16 at a time, and the
// line ends among them are counted by their bits; identifiers end at the first bit clear in the
// identifier bits. Kinds are written in text order, each write starting where the one before
// ended right, so what a write sets past its token's end is set again later. Comments that run
// over lines go token by token. Stops at a token boundary short of the text's end, where the
// token loop goes on.
template <bool toldLineEnds>
int TSynGeneralSyn::scanKindsBlocks(Cursor& cursor, std::uint8_t* kinds, std::uint8_t* lineRanges, int capacity) const
{
    // Everything the loop reads of the highlighter and the cursor in locals, which the kinds
    // written cannot alias.
    const char* const s = cursor.s;
    const int len = cursor.len;
    int run = cursor.run;
    std::uint8_t range = cursor.range;
    const WordTable words = wordTable();
    // A block starting at lastBase or before leaves 16 bytes to read behind any byte of it.
    const int lastBase = len - 64 - 16;
    ByteSets sets;
    for (int j = 0; j < 7; ++j)
        sets.events[j] = bytes(fEventBytes[std::size_t(j)]);
    for (int j = 0; j < 3; ++j)
        sets.symbols[j] = bytes(fSymbolBytes[std::size_t(j)]);
    sets.more = fEventCount > 4;
    int lines = 0;
    auto stop = [&] {
        cursor.run = run;
        cursor.range = range;
        cursor.kind = tkNull;
        return lines;
    };
    for (;;) {
        while (range != rsUnknown) {
            // Inside a comment: its text up to the line end, or the line end.
            if (run >= len)
                return stop();
            Cursor t{s, len, run, range, tkNull};
            nextToken(t);
            fillKindRow(kinds, run, t.run, t.kind, len);
            if (s[run] == '\n' || s[run] == '\r') {
                if constexpr (toldLineEnds) {
                    if (lines < capacity)
                        lineRanges[lines] = t.range;
                }
                ++lines;
            }
            run = t.run;
            range = t.range;
        }
        int base = run & ~63;
        if (base > lastBase)
            return stop();
        Block b, n;
        classifyBlock(s, base, sets, b.ident, b.events, b.ends);
        classifyNextBlock(s, base + 64, lastBase, sets, n.ident, n.events, n.ends);
        for (;;) {
            // The tokens of this block from run on; run may be in the block before, behind
            // plain bytes whose kinds the next store gives.
            const int from = std::max(run - base, 0);
            lines = tellLineEnds<toldLineEnds>(lineRanges, capacity, lines, b.ends & bitsFrom(from));
            // An identifier byte at run starts a token too (a number may end just before it).
            std::uint64_t ev = (b.events | (b.ident & (std::uint64_t(1) << from))) & bitsFrom(from);
            while (ev) {
                const int off = std::countr_zero(ev);
                const int start = base + off;
                ev &= ev - 1;
                storePlainKinds(s, run, kinds, sets);
                for (int q = run + 16; q < start; q += 16) [[unlikely]]
                    storePlainKinds(s, q, kinds, sets);
                if ((b.ident >> off) & 1) [[likely]] {
                    // A run of identifier bytes: the identifier bits of this block and the next
                    // from start on. One that runs past this block leaves no token start behind
                    // it here.
                    const std::uint64_t clear = (~b.ident >> off) | ((~n.ident << 1) << (63 - off));
                    const int length = std::countr_zero(clear | (std::uint64_t(1) << 63));
                    if (length <= 16) [[likely]] {
                        // An identifier ("A"-"Z", "_" or "a"-"z" first) or a number of digits
                        // alone, told apart without a branch; other numbers go the long way.
                        std::uint64_t head[2];
                        const WordSlot& slot = shortWordSlot(words, s + start, length, true, head);
                        const bool number = s[start] <= '9';
                        if (number && !(digitsOnly(head) && s[start + length] != '.')) [[unlikely]]
                            goto numeral;
                        store16(kinds + start, _mm_load_si128(reinterpret_cast<const Vec*>(
                                                   number ? kKindRows.row[tkNumber] : slot.kinds)));
                        run = start + length;
                        continue;
                    }
                    if (s[start] > '9') {
                        const int end = length < 63 ? start + length : identifierEnd(s, len, start);
                        fillKindRow(kinds, start, end, classifyIdentifier(s + start, end - start, true), len);
                        run = end;
                        if (run >= base + 128)
                            goto nextBlock;
                        continue;
                    }
                numeral:
                    Cursor t{s, len, start, rsUnknown, tkNull};
                    ScanNumeral(t);
                    fillKindRow(kinds, start, t.run, t.kind, len);
                    run = t.run;
                } else {
                    Cursor t{s, len, start, rsUnknown, tkNull};
                    scanToken(t);
                    fillKindRow(kinds, start, t.run, t.kind, len);
                    run = t.run;
                    range = t.range;
                    if (range != rsUnknown) [[unlikely]] {
                        // A comment open at the line end: its line ends are told token by token.
                        if (run < base + 64)
                            lines -= popCount(b.ends & bitsFrom(run - base));
                        goto nextBlock;
                    }
                }
                if (run >= base + 128) [[unlikely]]
                    goto nextBlock;
                // The token starts still ahead, and an identifier right behind a number.
                const std::uint64_t ahead = run - base < 64 ? bitsFrom(run - base) : 0;
                ev = (ev & ahead) | (b.ident & ahead & ~(ahead << 1));
            }
            base += 64;
            if (base > lastBase) {
                // The line ends of this block are told: the token loop goes on behind it.
                if (run < base) {
                    for (int q = run; q < base; q += 16)
                        storePlainKinds(s, q, kinds, sets);
                    run = base;
                }
                return stop();
            }
            b = n;
            classifyNextBlock(s, base + 64, lastBase, sets, n.ident, n.events, n.ends);
        }
    nextBlock:;
    }
}
#else
template <bool toldLineEnds>
int TSynGeneralSyn::scanKindsBlocks(Cursor&, std::uint8_t*, std::uint8_t*, int) const
{
    return 0;
}
#endif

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

namespace {
SYN_ALWAYS_INLINE bool atEnd(const char* s, int len, int i)
{
    return i >= len || s[i] == '\n' || s[i] == '\r';
}
} // namespace

SYN_ALWAYS_INLINE void TSynGeneralSyn::toLineEnd(Cursor& c) const
{
    c.run = findAny(c.s, c.run, c.len, '\n', '\r', '\n');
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
        run = findAny(s, run, c.len, '\n', '\r', closer1);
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
    c.kind = classifyIdentifier(s + start, run - start, start + 16 <= c.len);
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
    run = findAny(s, run, c.len, d, '\n', '\r');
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

// ---------------------------------------------------------------------------------------------
// Identifier classification

namespace {

// A word's key: its first min(len, 16) bytes with bit 5 cleared, zero-padded to 16, as two
// words. For identifier bytes that is their upper case ("0"-"9" go to 0x10-0x19), so equal keys
// are equal words but for the case of "a"-"z".
constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
struct HeadMasks {
    std::uint64_t m[17][2];
};
constexpr HeadMasks buildHeadMasks()
{
    HeadMasks t{};
    for (int n = 0; n <= 16; ++n) {
        t.m[n][0] = kFold & (n >= 8 ? ~0ull : (1ull << (8 * n)) - 1);
        t.m[n][1] = kFold & (n >= 16 ? ~0ull : n <= 8 ? 0 : (1ull << (8 * (n - 8))) - 1);
    }
    return t;
}
constexpr HeadMasks kHeadMasks = buildHeadMasks();

// The key of the identifier p[0 .. len), len at most 16; with readAhead, p[0 .. 16) may be read.
SYN_ALWAYS_INLINE void wordHead(const char* p, int len, bool readAhead, std::uint64_t* head)
{
    if (readAhead && std::endian::native == std::endian::little) {
        std::memcpy(head, p, 16);
        head[0] &= kHeadMasks.m[len][0];
        head[1] &= kHeadMasks.m[len][1];
    } else {
        char buffer[16] = {};
        std::memcpy(buffer, p, std::size_t(len));
        std::memcpy(head, buffer, 16);
        head[0] &= kFold;
        head[1] &= kFold;
    }
}

// A key's two slots in a table of 2^bits slots (bits at most 32), from one product.
SYN_ALWAYS_INLINE std::uint64_t headHash(const std::uint64_t* head)
{
    return (head[0] * 0x9E3779B97F4A7C15ull) ^ (head[1] * 0xD6E8FEB86659FD93ull);
}
SYN_ALWAYS_INLINE std::uint32_t firstSlot(std::uint64_t hash, int bits) { return std::uint32_t(hash >> (64 - bits)); }
SYN_ALWAYS_INLINE std::uint32_t secondSlot(std::uint64_t hash, int bits)
{
    return std::uint32_t(hash >> (64 - 2 * bits)) & ((std::uint32_t(1) << bits) - 1);
}

// Only words of "0"-"9", "A"-"Z" and "_" can equal an identifier in upper case.
bool canMatchIdentifier(const std::string& w)
{
    for (char ch : w)
        if (!IdentifierTable[std::uint8_t(ch)] || (ch >= 'a' && ch <= 'z'))
            return false;
    return !w.empty();
}

// Byte-wise order of a word and an identifier in upper case.
int compareUpper(const std::string& word, const char* p, int len)
{
    const std::size_t n = std::min(word.size(), std::size_t(len));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t a = std::uint8_t(word[i]), b = std::uint8_t(UpperTable[std::uint8_t(p[i])]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return word.size() < std::size_t(len) ? -1 : word.size() > std::size_t(len) ? 1 : 0;
}

} // namespace

// Puts the word in one of its slots, moving others to their other slot; false when the moves
// go round in circles (the table is then built again, larger).
bool TSynGeneralSyn::placeWord(const WordSlot& slot)
{
    WordSlot moving = slot;
    std::uint32_t i = firstSlot(headHash(moving.head), fWordBits);
    for (int moves = 0; moves < 500; ++moves) {
        std::swap(moving, fWordIndex[i]);
        if (!moving.head[0])
            return true;
        const std::uint64_t hash = headHash(moving.head);
        const std::uint32_t first = firstSlot(hash, fWordBits);
        i = i == first ? secondSlot(hash, fWordBits) : first;
    }
    return false;
}

void TSynGeneralSyn::rebuildWordIndex()
{
    fIndexedVersions = {fKeyWords.version(), fConstPreDefWords.version(), fDatPreDefWords.version(),
                        fPreDefFuncs.version()};
    fWordIndexBuilt = true;
    const std::pair<const TSynWordList*, std::uint8_t> lists[] = {
        {&fKeyWords, tkKey}, {&fConstPreDefWords, tkConstPreDef}, {&fDatPreDefWords, tkDatPreDef}, {&fPreDefFuncs, tkPreDefFunc}};
    // Each word once, with the kind of the first list that has it.
    std::vector<std::pair<const std::string*, std::uint8_t>> words;
    for (const auto& [list, kind] : lists)
        for (const std::string& w : *list)
            if (canMatchIdentifier(w))
                words.push_back({&w, kind});
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    words.erase(std::unique(words.begin(), words.end(), [](const auto& a, const auto& b) { return *a.first == *b.first; }),
                words.end());

    fLongWords.clear();
    std::size_t shortWords = 0;
    for (const auto& [w, kind] : words) {
        if (w->size() > 16)
            fLongWords.push_back({w, kind});
        else
            ++shortWords;
    }
    // Mostly empty, so that a word seldom has to move for another.
    int bits = 6;
    while ((std::size_t(1) << bits) < shortWords * 8)
        ++bits;
    const auto slotOf = [](std::uint64_t h0, std::uint64_t h1, std::uint8_t kind) {
        WordSlot slot{{h0, h1}, {}};
        std::fill(std::begin(slot.kinds), std::end(slot.kinds), kind);
        return slot;
    };
    for (;; ++bits) {
        fWordBits = bits;
        const std::size_t size = std::size_t(1) << bits;
        fWordIndex.assign(size + 1, slotOf(0, 0, tkIdentifier));
        // The slot past the table: a key no identifier has.
        fWordIndex[size] = slotOf(~0ull, ~0ull, tkIdentifier);
        bool placed = true;
        for (const auto& [w, kind] : words) {
            if (w->size() > 16)
                continue;
            std::uint64_t head[2];
            wordHead(w->data(), int(w->size()), false, head);
            if (!placeWord(slotOf(head[0], head[1], kind))) {
                placed = false;
                break;
            }
        }
        if (placed)
            break;
    }
    // Which first slots have a word of theirs in its second slot.
    fWordMoved.assign(fWordIndex.size(), 0);
    for (std::uint32_t i = 0; i + 1 < fWordIndex.size(); ++i) {
        if (!fWordIndex[i].head[0])
            continue;
        const std::uint32_t first = firstSlot(headHash(fWordIndex[i].head), fWordBits);
        if (first != i)
            fWordMoved[first] = 1;
    }
}

TSynGeneralSyn::WordTable TSynGeneralSyn::wordTable() const
{
    return {fWordIndex.data(), fWordMoved.data(), 64 - fWordBits, 64 - 2 * fWordBits, (std::uint32_t(1) << fWordBits) - 1};
}

SYN_ALWAYS_INLINE const TSynGeneralSyn::WordSlot& TSynGeneralSyn::shortWordSlot(const WordTable& table, const char* p,
                                                                               int len, bool readAhead, std::uint64_t* head)
{
    wordHead(p, len, readAhead, head);
    const std::uint64_t hash = headHash(head);
    const std::uint32_t a = std::uint32_t(hash >> table.firstShift);
    // Mostly the first slot tells: it holds the word, or no word of that first slot was moved
    // to its second one. The slot is picked without a branch (found or not follows no pattern);
    // none: the slot past the table.
    const std::uint32_t none = table.mask + 1;
    const bool inA = ((table.entries[a].head[0] ^ head[0]) | (table.entries[a].head[1] ^ head[1])) == 0;
    if (!inA && table.moved[a]) [[unlikely]] {
        const std::uint32_t b = std::uint32_t(hash >> table.secondShift) & table.mask;
        const bool inB = ((table.entries[b].head[0] ^ head[0]) | (table.entries[b].head[1] ^ head[1])) == 0;
        return table.entries[inB ? b : none];
    }
    return table.entries[inA ? a : none];
}

SYN_ALWAYS_INLINE std::uint8_t TSynGeneralSyn::classifyIdentifier(const char* p, int len, bool readAhead) const
{
    std::uint64_t head[2];
    return len <= 16 ? shortWordSlot(wordTable(), p, len, readAhead, head).kinds[0] : longWordKind(p, len);
}

std::uint8_t TSynGeneralSyn::longWordKind(const char* p, int len) const
{
    const auto it = std::lower_bound(fLongWords.begin(), fLongWords.end(), len,
                                     [p](const LongWord& w, int n) { return compareUpper(*w.word, p, n) < 0; });
    return it != fLongWords.end() && compareUpper(*it->word, p, len) == 0 ? it->kind : std::uint8_t(tkIdentifier);
}

#undef SYN_ALWAYS_INLINE

// ---------------------------------------------------------------------------------------------
// Stored settings

namespace {
const QString kKeyWordsValue = QStringLiteral("KeyWords");
const QString kForeground = QStringLiteral("Foreground");
const QString kBackground = QStringLiteral("Background");
const QString kStyle = QStringLiteral("Style");

QString attributeKey(const QString& key, const TSynHighlighterAttributes& attr)
{
    return key + QLatin1Char('\\') + attr.Name();
}
} // namespace

bool TSynGeneralSyn::ReadRegistry(const KeyValueStore& store, const QString& key)
{
    // One read of the store for the whole routine.
    const KeyValueStore root(store.path(), platform::IniFile::Routine);
    if (!root.keyExists(key))
        return false;
    if (auto words = root.readValue(key, kKeyWordsValue))
        fKeyWords.setText(words->toLatin1().toStdString());
    for (const auto& attr : fAttributes) {
        const QString sub = attributeKey(key, *attr);
        if (!root.keyExists(sub))
            continue;
        if (auto v = root.readValue(sub, kForeground))
            attr->setForeground(TColor(v->toLongLong()));
        if (auto v = root.readValue(sub, kBackground))
            attr->setBackground(TColor(v->toLongLong()));
        if (auto v = root.readValue(sub, kStyle))
            attr->setStyle(TFontStyles::fromBits(std::uint8_t(v->toInt())));
    }
    return true;
}

bool TSynGeneralSyn::WriteRegistry(KeyValueStore& store, const QString& key)
{
    if (!KeyValueStore::isValidKey(key))
        return false;
    try {
        // Every value goes into one atomic write at the end.
        KeyValueStore root(store.path(), platform::IniFile::Routine);
        const std::string text = fKeyWords.text();
        root.writeValue(key, kKeyWordsValue, QString::fromLatin1(text.data(), qsizetype(text.size())));
        for (const auto& attr : fAttributes) {
            const QString sub = attributeKey(key, *attr);
            root.writeValue(sub, kForeground, QString::number(attr->Foreground()));
            root.writeValue(sub, kBackground, QString::number(attr->Background()));
            root.writeValue(sub, kStyle, QString::number(attr->Style().bits()));
        }
        root.commit();
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}
