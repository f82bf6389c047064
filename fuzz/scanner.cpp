// The scanner on any line and settings: tokens follow one another and cover the whole line for
// every start range, each token has a kind that fits its text, and the scan always ends.
#include "ide/core/syn_general.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aborts the run on any failed property.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Created once and never freed. The word lists are set only here, while each input resets
// comments, preprocessor detection and string delimiter. The lists mix cases and overlap (B and
// C_0 appear in two lists), so the lookup order in expectedWordKind decides such a word's kind.
TSynGeneralSyn& highlighter()
{
    static TSynGeneralSyn* syn = [] {
        auto* s = new TSynGeneralSyn;
        std::vector<std::string> k = {"begin", "END", "process", "c_0", "a"};
        std::vector<std::string> c = {"TRUE", "C_0", "B"};
        std::vector<std::string> d = {"X", "GRAPH", "B", "Z9"};
        std::vector<std::string> f = {"SIN", "X_"};
        s->SetKeyWords(k);
        s->SetConstPreDefWords(c);
        s->SetDatPreDefWords(d);
        s->SetPreDefFuncs(f);
        return s;
    }();
    return *syn;
}

bool inList(const TSynWordList& list, const std::string& upper)
{
    for (const std::string& w : list)
        if (w == upper)
            return true;
    return false;
}

// Upper-cases ASCII letters only, then looks the word up in the highlighter's own lists: keywords
// first, then constants, data names and functions; a word in none is an identifier. For "b", "B"
// is found in the constant list before the data list.
int expectedWordKind(TSynGeneralSyn& syn, std::string_view token)
{
    std::string upper(token);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 32);
    if (inList(syn.KeyWords(), upper))
        return tkKey;
    if (inList(syn.ConstPreDefWords(), upper))
        return tkConstPreDef;
    if (inList(syn.DatPreDefWords(), upper))
        return tkDatPreDef;
    if (inList(syn.PreDefFuncs(), upper))
        return tkPreDefFunc;
    return tkIdentifier;
}

// Compared member by member to tell scans from different start ranges apart.
struct Token {
    int start, length, kind;
    bool operator==(const Token&) const = default;
};

// Scans one line from a start range and returns its tokens. Tokens must follow each other from
// offset 0, be non-empty, have a valid kind other than tkNull, and have text equal to the input at
// their place. Writes the range after the line to endRange.
std::vector<Token> scan(TSynGeneralSyn& syn, const char* text, int len, unsigned range, unsigned* endRange)
{
    std::vector<Token> out;
    syn.RestoreRange(range);
    syn.BeginLine(text, len, 0);
    int expected = 0;
    // Every token is at least one byte, so a line of len bytes has at most len tokens; the guard
    // catches a scanner that stops advancing.
    for (int guard = 0; !syn.AtLineEnd(); ++guard) {
        check(guard <= len);
        check(syn.TokenStart() == expected);
        check(syn.TokenLength() > 0);
        const int kind = syn.CurrentTokenKind();
        check(kind >= 0 && kind < TokenKindCount && kind != tkNull);
        const std::string_view tok = syn.TokenView();
        check(tok == std::string_view(text + expected, std::size_t(syn.TokenLength())));
        // Kinds from tkIdentifier to tkPreDefFunc are words: they may hold only identifier
        // characters and must agree with the list lookup.
        if (kind >= tkIdentifier && kind <= tkPreDefFunc) {
            for (char ch : tok)
                check(IdentifierTable[std::uint8_t(ch)]);
            check(kind == expectedWordKind(syn, tok));
        }
        // Space tokens may hold only bytes 0 to 32.
        if (kind == tkSpace)
            for (char ch : tok)
                check(std::uint8_t(ch) <= 32);
        check(syn.AttributeOfToken() != nullptr);
        out.push_back({syn.TokenStart(), syn.TokenLength(), kind});
        expected += syn.TokenLength();
        syn.Advance();
    }
    // The tokens cover the whole line, and once at the line end no token remains.
    check(expected == len);
    check(syn.TokenLength() == 0 && syn.TokenText().empty());
    *endRange = unsigned(syn.CurrentRange());
    return out;
}

// Splits text into lines as the editor does (CR LF, LF or CR ends a line, kept with it).
std::vector<std::pair<int, int>> editorLines(const char* text, int len)
{
    // Returns (start, length) pairs, and a final piece with no ending is a line too; empty text
    // gives no lines. For "a\r\nb\rc" the lines are (0,3), (3,2) and (5,1).
    std::vector<std::pair<int, int>> lines;
    int start = 0;
    for (int i = 0; i < len; ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            // CR followed by LF is one ending.
            if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n')
                ++i;
            lines.push_back({start, i + 1 - start});
            start = i + 1;
        }
    }
    if (start < len)
        lines.push_back({start, len - start});
    return lines;
}

// The editor's ways of scanning the text (token by token per line, per line in one go, all
// lines in one go) give the same kind for every byte and the same range after every line.
void checkBulkScans(TSynGeneralSyn& syn, const char* text, int len, unsigned range)
{
    const auto lines = editorLines(text, len);
    // One kind per text byte, with 0xEE where nothing is written. The extra slot past len must
    // stay 0xEE in every form.
    std::vector<std::uint8_t> expected(std::size_t(len) + 1, 0xEE);
    std::vector<std::uint8_t> expectedEnds;
    syn.RestoreRange(range);
    // Reference pass: token by token, line by line, carrying the range from one line to the next.
    // It records the range after each line that ends in CR or LF.
    for (const auto& [start, length] : lines) {
        syn.BeginLine(text + start, length, 0);
        while (!syn.AtLineEnd()) {
            for (int i = 0; i < syn.TokenLength(); ++i)
                expected[std::size_t(start + syn.TokenStart() + i)] = std::uint8_t(syn.CurrentTokenKind());
            syn.Advance();
        }
        // Each line holds at least one byte, so its last byte exists.
        const char last = text[start + length - 1];
        if (last == '\n' || last == '\r')
            expectedEnds.push_back(std::uint8_t(syn.CurrentRange()));
        syn.RestoreRange(syn.CurrentRange());
    }
    const unsigned expectedRange = unsigned(syn.CurrentRange());

    std::vector<std::uint8_t> perLine(std::size_t(len) + 1, 0xEE);
    syn.RestoreRange(range);
    for (const auto& [start, length] : lines) {
        // Writes one line's kinds straight into the buffer at the line's start offset, and must
        // leave the scanner at line end.
        syn.ScanLineKinds(text + start, length, 0, perLine.data() + start);
        check(syn.AtLineEnd());
    }
    check(perLine == expected);
    check(unsigned(syn.CurrentRange()) == expectedRange);

    // The line ranges past the count, and past a short capacity, stay untouched.
    std::vector<std::uint8_t> all(std::size_t(len) + 1, 0xEE);
    // The 17 spare slots must stay 0xEE, so no more line ranges are written than there are ended
    // lines.
    std::vector<std::uint8_t> ends(expectedEnds.size() + 17, 0xEE);
    syn.RestoreRange(range);
    // Only lines ending in CR or LF report a range, so an unterminated last line adds none to the
    // count.
    const int count = syn.ScanLinesKinds(text, len, all.data(), ends.data(), int(expectedEnds.size()));
    check(all == expected);
    check(count == int(expectedEnds.size()));
    check(std::equal(expectedEnds.begin(), expectedEnds.end(), ends.begin()));
    check(std::all_of(ends.begin() + count, ends.end(), [](std::uint8_t r) { return r == 0xEE; }));
    check(unsigned(syn.CurrentRange()) == expectedRange);

    // With half the capacity, kinds are still written for all the text and the full count is
    // returned, but only the first count/2 ranges are stored. For 5 ended lines, 2 are stored.
    const int shortCapacity = count / 2;
    std::fill(all.begin(), all.end(), 0xEE);
    std::fill(ends.begin(), ends.end(), 0xEE);
    syn.RestoreRange(range);
    check(syn.ScanLinesKinds(text, len, all.data(), ends.data(), shortCapacity) == count);
    check(all == expected);
    check(std::equal(expectedEnds.begin(), expectedEnds.begin() + shortCapacity, ends.begin()));
    check(std::all_of(ends.begin() + shortCapacity, ends.end(), [](std::uint8_t r) { return r == 0xEE; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    TSynGeneralSyn& syn = highlighter();
    // Bits 0–4 choose the comment styles, bit 5 preprocessor detection and bit 6 the string
    // delimiter; bit 7 is not read.
    const std::uint8_t settings = data[0];
    syn.SetComments(CommentStyles::fromBits(settings & 0x1F));
    syn.SetDetectPreprocessor(settings & 0x20);
    syn.SetStringDelim(settings & 0x40 ? sdSingleQuote : sdDoubleQuote);
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int len = int(size - 1);

    unsigned noneEnd = 0;
    // Range 4 is the reference. Ranges 1 to 3 must end in 1..4, and every other start value must
    // give exactly the reference tokens.
    const std::vector<Token> none = scan(syn, text, len, 4, &noneEnd);
    for (unsigned range : {0u, 1u, 2u, 3u, 5u, 255u}) {
        unsigned end = 0;
        const std::vector<Token> tokens = scan(syn, text, len, range, &end);
        if (range >= 1 && range <= 3) {
            check(end >= 1 && end <= 4);
        } else {
            // Any other value scans as "no comment open".
            check(tokens == none);
            // The end may differ only when the reference leaves no comment open; then the start
            // value passes through unchanged.
            check(end == noneEnd || (noneEnd == 4 && end == range));
        }
    }
    // The bulk forms are checked from each start range 0 to 4.
    for (unsigned range : {0u, 1u, 2u, 3u, 4u})
        checkBulkScans(syn, text, len, range);
    return 0;
}
