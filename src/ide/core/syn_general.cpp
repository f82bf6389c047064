#include "ide/core/syn_general.h"

#include "ide/core/key_value_store.h"
#include "platform/core/error.h"

#include <algorithm>
#include <cstring>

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
}

#define SYN_ALWAYS_INLINE [[gnu::always_inline]] inline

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
} // namespace

// The token loop of ScanLineKinds and ScanLinesKinds.
template <bool toldLineEnds>
SYN_ALWAYS_INLINE int TSynGeneralSyn::scanKinds(Cursor& c, std::uint8_t* kinds, LineEndFn lineEnd, void* context) const
{
    int lines = 0;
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
                ++lines;
                lineEnd(context, c.run, c.range);
            }
        }
    }
    return lines;
}

void TSynGeneralSyn::ScanLineKinds(const char* text, int length, int lineIndex, std::uint8_t* kinds)
{
    ensureWordIndex();
    Cursor c{text ? text : "", text && length > 0 ? length : 0, 0, fRange, tkNull};
    scanKinds<false>(c, kinds, nullptr, nullptr);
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
int TSynGeneralSyn::ScanLinesKinds(const char* text, int length, std::uint8_t* kinds, LineEndFn lineEnd,
                                   void* context)
{
    ensureWordIndex();
    Cursor c{text ? text : "", text && length > 0 ? length : 0, 0, fRange, tkNull};
    const int lines = scanKinds<true>(c, kinds, lineEnd, context);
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
    while (!atEnd(c.s, c.len, c.run))
        ++c.run;
}

// Runs a comment up to and including the closer (one or two characters; closer2 0 for one),
// setting the range to 4 there; or to the end of the line, leaving openRange.
SYN_ALWAYS_INLINE void TSynGeneralSyn::commentTo(Cursor& c, char closer1, char closer2, std::uint8_t openRange) const
{
    c.kind = tkComment;
    c.range = openRange;
    const char* s = c.s;
    int run = c.run;
    while (!atEnd(s, c.len, run)) {
        if (s[run] == closer1) {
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
    // The token's upper-case hash is taken on the way, for the word lookup.
    const char* s = c.s;
    const int start = c.run;
    std::uint32_t h = TSynWordList::hashStart;
    int run = start;
    do {
        h = TSynWordList::hashStep(h, UpperTable[std::uint8_t(s[run])]);
        ++run;
    } while (run < c.len && IdentifierTable[std::uint8_t(s[run])]);
    c.run = run;
    c.kind = classifyIdentifier(s + start, run - start, h);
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
    while (!atEnd(s, c.len, run) && s[run] != d)
        ++run;
    if (!atEnd(s, c.len, run))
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

void TSynGeneralSyn::rebuildWordIndex()
{
    fIndexedVersions = {fKeyWords.version(), fConstPreDefWords.version(), fDatPreDefWords.version(),
                        fPreDefFuncs.version()};
    fWordIndexBuilt = true;
    const std::size_t total = fKeyWords.size() + fConstPreDefWords.size() + fDatPreDefWords.size() + fPreDefFuncs.size();
    std::size_t size = 16;
    while (size < total * 4)
        size *= 2;
    fWordIndex.assign(size, WordSlot{0, 0, nullptr, 0});
    fWordMask = std::uint32_t(size - 1);
    fWordLengths = 0;
    const std::pair<const TSynWordList*, std::uint8_t> lists[] = {
        {&fKeyWords, tkKey}, {&fConstPreDefWords, tkConstPreDef}, {&fDatPreDefWords, tkDatPreDef}, {&fPreDefFuncs, tkPreDefFunc}};
    for (const auto& [list, kind] : lists) {
        for (const std::string& w : *list) {
            if (w.empty())
                continue;   // no identifier is empty
            const std::uint32_t h = TSynWordList::hashWord(w);
            std::uint32_t i = h & fWordMask;
            bool present = false;
            while (fWordIndex[i].kind) {
                const WordSlot& slot = fWordIndex[i];
                if (slot.hash == h && slot.len == w.size() && std::memcmp(slot.word, w.data(), w.size()) == 0) {
                    present = true;   // an earlier list has it: the first list wins
                    break;
                }
                i = (i + 1) & fWordMask;
            }
            if (!present) {
                fWordIndex[i] = WordSlot{h, std::uint32_t(w.size()), w.data(), kind};
                fWordLengths |= std::uint64_t(1) << lengthBit(w.size());
            }
        }
    }
}

SYN_ALWAYS_INLINE std::uint8_t TSynGeneralSyn::classifyIdentifier(const char* p, int len, std::uint32_t h) const
{
    if (!((fWordLengths >> lengthBit(std::size_t(len))) & 1u))
        return tkIdentifier;
    std::uint32_t i = h & fWordMask;
    for (;;) {
        const WordSlot& slot = fWordIndex[i];
        if (!slot.kind)
            return tkIdentifier;
        if (slot.hash == h && slot.len == std::uint32_t(len)) {
            int k = 0;
            while (k < len && slot.word[k] == UpperTable[std::uint8_t(p[k])])
                ++k;
            if (k == len)
                return slot.kind;
        }
        i = (i + 1) & fWordMask;
    }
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
