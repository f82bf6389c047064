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
//
// Its parts: the attributes (syn_attributes.h), the word lists (syn_word_list.h) and their index
// for the scan (syn_word_index.h), the token kinds (syn_tokens.h); the settings here and in
// syn_general.cpp, the scan in syn_scanner.cpp over the byte-level pieces of syn_block_scan.h.
#include "ide/core/syn_attributes.h"
#include "ide/core/syn_tokens.h"
#include "ide/core/syn_word_index.h"
#include "ide/core/syn_word_list.h"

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
// Scanner settings.

enum TCommentStyle : std::uint8_t {
    csAnsiStyle = 0,   // "(*" to "*)", may span lines
    csPasStyle = 1,    // "{" to "}", may span lines
    csCStyle = 2,      // "/*" to "*/", may span lines
    csAsmStyle = 3,    // ";" to the end of the line
    csBasStyle = 4,    // ";" to the end of the line
};

// A set of comment styles, bit n for ordinal n.
using CommentStyles = EnumSet<TCommentStyle, 5>;

enum TStringDelim : std::uint8_t { sdSingleQuote = 0, sdDoubleQuote = 1 };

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
    // The bulk of ScanLinesKinds outside comments (syn_scanner.cpp).
    template <bool toldLineEnds>
    struct BlockScan;

    TSynHighlighterAttributes* addAttribute(const char* name, TFontStyles style = {});
    void BuildDispatchTable();
    void buildSingleTable();
    void announce(TSynChange change);
    void setWordList(TSynWordList& list, std::vector<std::string>& words);
    // A list changed since the index was built (also while a line is read): index it again.
    void ensureWordIndex() { fWordIndex.update(fKeyWords, fConstPreDefWords, fDatPreDefWords, fPreDefFuncs); }

    void nextToken(Cursor& c) const;
    void scanToken(Cursor& c) const;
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
    SynWordIndex fWordIndex;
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
