#pragma once
// What the highlighter's scanner gives: the kind of each token and the range state between
// lines, and the identifier characters its rules use.
#include <array>
#include <cstdint>

// Token kinds, as TSynGeneralSyn::CurrentTokenKind() gives them.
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
