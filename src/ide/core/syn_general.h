#pragma once
// TSynGeneralSyn: the table-driven scanner behind the editor's syntax colouring.
//
// The scanner works on the bytes of one line (UTF-8 in the editor), borrowed from the caller and
// never copied. The line ends at its length, or at a CR or LF; a NUL byte inside the line is an
// ordinary control character (a space token), not the end of the line. Callers use it line by
// line:
//
//     syn.RestoreRange(rangeKeptForPreviousLine);     // ClearRange() for the first line
//     syn.BeginLine(text, length, lineIndex);
//     while (!syn.AtLineEnd()) { use TokenStart(), TokenLength(), CurrentTokenKind(); syn.Advance(); }
//     keep syn.CurrentRange() for this line
//
// ScanLineKinds and ScanLinesKinds give the same tokens in one call per line or per range of
// lines, writing each byte's token kind; the editor's colouring uses them.
//
// Changes of the attributes, comment styles, preprocessor switch and word lists are announced to
// the registered listeners (the editor adapters), which repaint.
#include <QString>

#include <array>
#include <bitset>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KeyValueStore;

// ---------------------------------------------------------------------------------------------
// Colours and font styles of the attributes.

// A colour: red in the lowest byte, then green, then blue, top byte 0.
using TColor = std::int32_t;
constexpr TColor clNone = 0x1FFFFFFF;   // no colour of its own
constexpr TColor clBlack = 0x000000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;

constexpr int colorRed(TColor c) { return c & 0xFF; }
constexpr int colorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int colorBlue(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor makeColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

enum TFontStyle : std::uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

// A set of font styles held in one byte: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            bits_ |= std::uint8_t(1u << s);
    }
    static constexpr TFontStyles fromBits(std::uint8_t bits)
    {
        TFontStyles s;
        s.bits_ = bits & 0x0F;
        return s;
    }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool contains(TFontStyle s) const { return (bits_ >> s) & 1u; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    std::uint8_t bits_ = 0;
};

// A named colour and font style with which the editor draws a kind of token.
class TSynHighlighterAttributes {
public:
    explicit TSynHighlighterAttributes(QString name) : name_(std::move(name)) {}
    TSynHighlighterAttributes(const TSynHighlighterAttributes&) = delete;
    TSynHighlighterAttributes& operator=(const TSynHighlighterAttributes&) = delete;

    const QString& Name() const { return name_; }

    TColor Foreground() const { return foreground_; }
    TColor Background() const { return background_; }
    TFontStyles Style() const { return style_; }
    // Each setter announces a change when the value differs from the current one.
    void setForeground(TColor color);
    void setBackground(TColor color);
    void setStyle(TFontStyles style);

    // The values recorded as defaults at construction of the highlighter.
    TColor defaultForeground() const { return defaultForeground_; }
    TColor defaultBackground() const { return defaultBackground_; }
    TFontStyles defaultStyle() const { return defaultStyle_; }
    void InternalSaveDefaultValues();

    // Called after every change; the highlighter connects it to its change announcement.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void changed();

    QString name_;
    TColor foreground_ = clNone;
    TColor background_ = clNone;
    TFontStyles style_;
    TColor defaultForeground_ = clNone;
    TColor defaultBackground_ = clNone;
    TFontStyles defaultStyle_;
    std::function<void()> onChange_;
};

// ---------------------------------------------------------------------------------------------
// Scanner settings.

enum TCommentStyle : std::uint8_t {
    csAnsiStyle = 0,   // "(*" to "*)", may span lines
    csPasStyle = 1,    // "{" to "}", may span lines
    csCStyle = 2,      // "/*" to "*/", may span lines
    csAsmStyle = 3,    // ";" to the end of the line
    csBasStyle = 4,    // ";" to the end of the line
};

// A set of comment styles, bit n for ordinal n.
class CommentStyles {
public:
    constexpr CommentStyles() = default;
    constexpr CommentStyles(std::initializer_list<TCommentStyle> styles)
    {
        for (TCommentStyle s : styles)
            bits_ |= std::uint8_t(1u << s);
    }
    static constexpr CommentStyles fromBits(std::uint8_t bits)
    {
        CommentStyles s;
        s.bits_ = bits & 0x1F;
        return s;
    }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool contains(TCommentStyle s) const { return (bits_ >> s) & 1u; }
    friend constexpr bool operator==(CommentStyles, CommentStyles) = default;

private:
    std::uint8_t bits_ = 0;
};

enum TStringDelim : std::uint8_t { sdSingleQuote = 0, sdDoubleQuote = 1 };

// Token kinds, as CurrentTokenKind() gives them.
enum TtkTokenKind : std::uint8_t {
    tkComment = 0,
    tkIdentifier = 1,
    tkKey = 2,
    tkConstPreDef = 3,
    tkDatPreDef = 4,
    tkPreDefFunc = 5,
    tkNull = 6,   // line end
    tkNumber = 7,
    tkPreprocessor = 8,
    tkSpace = 9,
    tkString = 10,
    tkSymbol = 11,
    tkUnknown = 12,
};
constexpr int TokenKindCount = 13;

// Range states: the multi-line comment open at the scan position.
enum TRangeState : std::uint8_t {
    rsAnsi = 1,      // inside "(*"
    rsPasStyle = 2,  // inside "{"
    rsCStyle = 3,    // inside "/*"
    rsUnknown = 4,   // no comment open
};

// True exactly for "0"-"9", "A"-"Z", "_" and "a"-"z"; shared by every highlighter.
constexpr std::array<bool, 256> BuildIdentifierTable()
{
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    return t;
}
inline constexpr std::array<bool, 256> IdentifierTable = BuildIdentifierTable();

// ---------------------------------------------------------------------------------------------
// A word list: distinct words in ascending byte-wise order (a word that begins another comes
// first). Words are taken as given; the lookup upper-cases only the word looked for.
class TSynWordList {
public:
    // Inserts the word at its sorted place; false when it is already there.
    bool add(std::string_view word);
    void clear();
    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    const std::string& operator[](std::size_t i) const { return words_[i]; }
    std::vector<std::string>::const_iterator begin() const { return words_.begin(); }
    std::vector<std::string>::const_iterator end() const { return words_.end(); }
    const std::vector<std::string>& words() const { return words_; }

    // Exact, byte-wise binary search; the word must already be in the case of the entries.
    bool contains(std::string_view word) const { return contains(word, hashWord(word)); }
    // The same with the word's hashWord() at hand (a quick filter in front of the search).
    bool contains(std::string_view word, std::uint32_t hash) const;
    static constexpr std::uint32_t hashStart = 2166136261u;
    static constexpr std::uint32_t hashStep(std::uint32_t h, char c) { return (h ^ std::uint8_t(c)) * 16777619u; }
    static std::uint32_t hashWord(std::string_view word)
    {
        std::uint32_t h = hashStart;
        for (char c : word)
            h = hashStep(h, c);
        return h;
    }

    // Every word followed by CR LF.
    std::string text() const;
    // Grows with every change of the list.
    std::uint64_t version() const { return version_; }
    // Clears the list and fills it with the lines of text (CR LF, LF or CR line ends).
    void setText(std::string_view text);

private:
    void reindex();

    std::vector<std::string> words_;
    // Index of the first word whose first byte is at least c (words_[first_[c] .. first_[c+1])
    // all begin with c), and a mask of the word lengths present (bit 63: 63 bytes or more).
    std::array<std::uint32_t, 257> first_{};
    std::uint64_t lengths_ = 0;
    // One bit per word hash (2048 bits): a word whose bit is clear is not in the list.
    std::array<std::uint64_t, 32> hashes_{};
    std::uint64_t version_ = 0;
};

// Change kinds announced to the listeners.
enum class TSynChange {
    Attributes,   // a colour or style changed: repaint
    Scanning,     // comment styles, preprocessor switch or a word list changed: recolour
    WordChars,    // the identifier-character set changed
    Destroyed,    // the highlighter is going away
};

// ---------------------------------------------------------------------------------------------
class TSynGeneralSyn {
public:
    TSynGeneralSyn();
    ~TSynGeneralSyn();
    TSynGeneralSyn(const TSynGeneralSyn&) = delete;
    TSynGeneralSyn& operator=(const TSynGeneralSyn&) = delete;

    // --- attributes
    TSynHighlighterAttributes& CommentAttri() { return *fCommentAttri; }
    TSynHighlighterAttributes& IdentifierAttri() { return *fIdentifierAttri; }
    TSynHighlighterAttributes& KeyAttri() { return *fKeyAttri; }
    TSynHighlighterAttributes& NumberAttri() { return *fNumberAttri; }
    TSynHighlighterAttributes& PreprocessorAttri() { return *fPreprocessorAttri; }
    TSynHighlighterAttributes& SpaceAttri() { return *fSpaceAttri; }
    TSynHighlighterAttributes& StringAttri() { return *fStringAttri; }
    TSynHighlighterAttributes& SymbolAttri() { return *fSymbolAttri; }
    TSynHighlighterAttributes& ConstPreDefAttri() { return *fConstPreDefAttri; }
    TSynHighlighterAttributes& DatPreDefAttri() { return *fDatPreDefAttri; }
    TSynHighlighterAttributes& PreDefFuncsAttri() { return *fPreDefFuncsAttri; }

    // The registered attributes, in the order of registration.
    int AttrCount() const { return int(fAttributes.size()); }
    TSynHighlighterAttributes* Attribute(int index) const;
    TSynHighlighterAttributes* AttributeByName(const QString& name) const;

    // 0 comment, 1 identifier, 2 key, 3 string, 4 space, 5 constants, 6 data, 7 functions;
    // nullptr for any other index.
    TSynHighlighterAttributes* DefaultAttributeOf(int index) const;
    // The attribute of a token kind; nullptr for the line end.
    TSynHighlighterAttributes* AttributeOfKind(int kind) const;

    // --- settings
    CommentStyles Comments() const { return fComments; }
    void SetComments(CommentStyles styles);
    bool DetectPreprocessor() const { return fDetectPreprocessor; }
    void SetDetectPreprocessor(bool value);
    TStringDelim StringDelim() const { return fStringDelim == '\'' ? sdSingleQuote : sdDoubleQuote; }
    void SetStringDelim(TStringDelim value);
    // The identifier-character set as its member bytes in ascending order, and from a string.
    std::string IdentifierChars() const;
    void SetIdentifierChars(std::string_view chars);
    std::bitset<256> WordCharSet() const { return fIdentChars; }
    QString LanguageCaption() const { return QStringLiteral("General"); }
    const QString& DefaultFilter() const { return fDefaultFilter; }
    void SetDefaultFilter(const QString& filter) { fDefaultFilter = filter; }

    // --- word lists: read gives the list itself; the setters upper-case the given list in place
    // ("a"-"z" only), then the highlighter's list takes its words (sorted, each once).
    TSynWordList& KeyWords() { return fKeyWords; }
    TSynWordList& ConstPreDefWords() { return fConstPreDefWords; }
    TSynWordList& DatPreDefWords() { return fDatPreDefWords; }
    TSynWordList& PreDefFuncs() { return fPreDefFuncs; }
    const TSynWordList& KeyWords() const { return fKeyWords; }
    const TSynWordList& ConstPreDefWords() const { return fConstPreDefWords; }
    const TSynWordList& DatPreDefWords() const { return fDatPreDefWords; }
    const TSynWordList& PreDefFuncs() const { return fPreDefFuncs; }
    void SetKeyWords(std::vector<std::string>& words);
    void SetConstPreDefWords(std::vector<std::string>& words);
    void SetDatPreDefWords(std::vector<std::string>& words);
    void SetPreDefFuncs(std::vector<std::string>& words);

    // Word lookups: the word is upper-cased ("a"-"z" only) and searched in its list.
    bool IsReservedWord(std::string_view word) const;
    bool IsConstWord(std::string_view word) const;
    bool IsDataWord(std::string_view word) const;
    bool IsFunctionWord(std::string_view word) const;

    // --- scanning
    void BeginLine(const char* text, int length, int lineIndex);
    void BeginLine(std::string_view text, int lineIndex) { BeginLine(text.data(), int(text.size()), lineIndex); }
    template <class S>
        requires std::same_as<S, std::string>
    void BeginLine(S&& text, int lineIndex) = delete;   // the line is borrowed: no temporaries
    void Advance();
    bool AtLineEnd() const { return fTokenID == tkNull; }
    int TokenStart() const { return fTokenPos; }
    int TokenLength() const { return fRun - fTokenPos; }
    int CurrentTokenKind() const { return fTokenID; }
    std::string TokenText() const { return std::string(fLine + fTokenPos, std::size_t(fRun - fTokenPos)); }
    std::string_view TokenView() const { return {fLine + fTokenPos, std::size_t(fRun - fTokenPos)}; }
    TSynHighlighterAttributes* AttributeOfToken() const { return AttributeOfKind(fTokenID); }
    int LineIndex() const { return fLineNumber; }

    std::uintptr_t CurrentRange() const { return fRange; }
    void RestoreRange(std::uintptr_t value) { fRange = std::uint8_t(value & 0xFF); }
    void ClearRange() { fRange = rsUnknown; }

    // --- the editor's fast path: the same tokens, each byte's kind into a buffer
    // Scans a whole line from the current range in one go: the token kind of every byte goes to
    // kinds[0 .. length). The range afterwards is as after the line's last token.
    void ScanLineKinds(const char* text, int length, int lineIndex, std::uint8_t* kinds);
    // The same over several whole lines at once (line ends CR LF, LF or CR included), as line
    // after line with the range kept between them: lineRanges[i] is the range after the i-th
    // line end, for the first `capacity` line ends (entries up to lineRanges[capacity - 1] may
    // be written). Gives the number of line ends.
    int ScanLinesKinds(const char* text, int length, std::uint8_t* kinds, std::uint8_t* lineRanges, int capacity);

    // Loads KeyWords and the attributes from the key; false when the key cannot be opened
    // (nothing changes then). Stores KeyWords and the attributes; false when a write fails.
    bool ReadRegistry(const KeyValueStore& root, const QString& key);
    bool WriteRegistry(KeyValueStore& root, const QString& key);

    // --- change announcements
    using ChangeListener = std::function<void(TSynChange)>;
    int AddChangeListener(ChangeListener listener);
    void RemoveChangeListener(int id);

private:
    enum Routine : std::uint8_t {
        rSpace, rLineFeed, rCarriageReturn, rHash, rHexNumber, rParenthesis, rSlash, rNumeral,
        rSemicolon, rIdentifier, rBrace, rQuoted, rOther,
    };
    // The scan position while one token is scanned (kept in registers by the routines).
    struct Cursor {
        const char* s;
        int len;
        int run;
        std::uint8_t range;
        std::uint8_t kind;
    };
    // The words of the four lists, for the identifier classification, giving exactly what the
    // four lookups in list order give. A word of up to 16 bytes sits in one of its two slots of
    // a cuckoo table, found by its bytes zero-padded to 16 (no identifier holds a NUL); a slot
    // holds its kind 16 times over, as the kinds of the word's bytes, and the slot past the
    // table those of an identifier. The longer words are in a sorted list.
    struct WordSlot {
        std::uint64_t head[2];
        alignas(16) std::uint8_t kinds[16];
    };
    struct LongWord {
        const std::string* word;
        std::uint8_t kind;
    };
    // The bulk scan's view of 64 bytes: a bit per identifier byte, a bit per byte at which a
    // token starts whose kinds the plain bytes' kinds do not give, and a bit at the last byte of
    // each line end.
    struct Block {
        std::uint64_t ident;
        std::uint64_t events;
        std::uint64_t ends;
    };

    TSynHighlighterAttributes* addAttribute(const char* name, TFontStyles style = {});
    void BuildDispatchTable();
    void buildSingleTable();
    void announce(TSynChange change);
    void setWordList(TSynWordList& list, std::vector<std::string>& words);
    void ensureWordIndex();
    void rebuildWordIndex();
    // The kind of the identifier p[0 .. len); bytes up to p[16] may be read when readAhead.
    std::uint8_t classifyIdentifier(const char* p, int len, bool readAhead) const;
    // Where to find a key's slots in a table of 2^bits slots.
    struct WordTable {
        const WordSlot* entries;
        const std::uint8_t* moved;
        int firstShift;
        int secondShift;
        std::uint32_t mask;
    };
    WordTable wordTable() const;
    static const WordSlot& shortWordSlot(const WordTable& table, const char* p, int len, bool readAhead,
                                         std::uint64_t* head);
    std::uint8_t longWordKind(const char* p, int len) const;
    bool placeWord(const WordSlot& slot);

    void nextToken(Cursor& c) const;
    void scanToken(Cursor& c) const;
    static int identifierEnd(const char* s, int len, int start);
    template <bool toldLineEnds>
    int scanKinds(Cursor& c, std::uint8_t* kinds, std::uint8_t* lineRanges, int capacity) const;
    template <bool toldLineEnds>
    int scanKindsBlocks(Cursor& c, std::uint8_t* kinds, std::uint8_t* lineRanges, int capacity) const;
    void toLineEnd(Cursor& c) const;
    void commentTo(Cursor& c, char closer1, char closer2, std::uint8_t openRange) const;
    void ScanLineEnd(Cursor& c) const;
    void ScanLineFeed(Cursor& c) const;
    void ScanCarriageReturn(Cursor& c) const;
    void ScanSpace(Cursor& c) const;
    void ScanHash(Cursor& c) const;
    void ScanHexNumber(Cursor& c) const;
    void ScanNumeral(Cursor& c) const;
    void ScanParenthesis(Cursor& c) const;
    void ScanSlash(Cursor& c) const;
    void ScanSemicolon(Cursor& c) const;
    void ScanIdentifier(Cursor& c) const;
    void ScanBrace(Cursor& c) const;
    void ScanQuoted(Cursor& c) const;
    void ScanOther(Cursor& c) const;
    void ContinueAnsiComment(Cursor& c) const;
    void ContinuePasComment(Cursor& c) const;
    void ContinueCComment(Cursor& c) const;

    std::uint8_t fRange = rsUnknown;
    const char* fLine = "";
    int fLen = 0;
    std::array<std::uint8_t, 256> fDispatch{};
    std::array<std::uint8_t, 256> fSingle{};
    // For the bulk scan: the bytes other than identifier bytes at which such a token starts,
    // the one-character symbols (both padded with "/", which always starts one), and whether
    // the tables fit that view.
    std::array<char, 7> fEventBytes{};
    int fEventCount = 0;
    std::array<char, 3> fSymbolBytes{};
    bool fBlockScan = false;
    int fRun = 0;
    int fTokenPos = 0;
    std::uint8_t fTokenID = tkNull;
    int fLineNumber = 0;

    std::vector<std::unique_ptr<TSynHighlighterAttributes>> fAttributes;
    TSynHighlighterAttributes* fCommentAttri = nullptr;
    TSynHighlighterAttributes* fIdentifierAttri = nullptr;
    TSynHighlighterAttributes* fKeyAttri = nullptr;
    TSynHighlighterAttributes* fNumberAttri = nullptr;
    TSynHighlighterAttributes* fPreprocessorAttri = nullptr;
    TSynHighlighterAttributes* fSpaceAttri = nullptr;
    TSynHighlighterAttributes* fStringAttri = nullptr;
    TSynHighlighterAttributes* fSymbolAttri = nullptr;
    TSynHighlighterAttributes* fConstPreDefAttri = nullptr;
    TSynHighlighterAttributes* fDatPreDefAttri = nullptr;
    TSynHighlighterAttributes* fPreDefFuncsAttri = nullptr;
    std::array<TSynHighlighterAttributes*, TokenKindCount> fKindAttri{};

    TSynWordList fKeyWords;
    TSynWordList fConstPreDefWords;
    TSynWordList fDatPreDefWords;
    TSynWordList fPreDefFuncs;
    std::vector<WordSlot> fWordIndex;
    std::vector<std::uint8_t> fWordMoved;   // per slot: a word of this first slot sits in its second
    std::vector<LongWord> fLongWords;
    int fWordBits = 6;
    std::array<std::uint64_t, 4> fIndexedVersions{};
    bool fWordIndexBuilt = false;
    CommentStyles fComments;
    char fStringDelim = '\'';
    std::bitset<256> fIdentChars;
    bool fDetectPreprocessor = false;
    QString fDefaultFilter;

    struct Listener {
        int id;
        ChangeListener fn;
    };
    std::vector<Listener> fListeners;
    int fNextListenerId = 1;
};
