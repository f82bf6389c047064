// The scalar pieces of the highlighter's block scan give what the vector pieces give: builds
// without the vector instructions colour the same way.
#include "ide/core/syn_block_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#if defined(__SSE2__)
namespace {

using namespace syn_scan;

// The event and symbol bytes of two settings: the editor's (four events, three symbols) and
// every comment style with the apostrophe as delimiter (seven events, no symbol).
struct Settings {
    EventBytes events;
    SymbolBytes symbols;
    int eventCount;
};
const Settings kSettings[] = {
    {{'#', '$', '/', '"', '/', '/', '/'}, {'(', ';', '{'}, 4},
    {{'#', '$', '(', '/', ';', '{', '\''}, {'/', '/', '/'}, 7},
};

constexpr int kBase = 64;
constexpr int kSize = 3 * 64 + 16;

// A text of kSize bytes of blanks with `bytes` written from base + at on.
std::string textWith(int at, const std::string& bytes)
{
    std::string s(kSize, ' ');
    s.replace(std::size_t(kBase + at), bytes.size(), bytes);
    return s;
}

void expectSameBlock(const std::string& s, int base, const Settings& set, const std::string& what)
{
    const Block v = simd::classifyBlock(s.data(), base, simd::byteSets(set.events, set.symbols, set.eventCount));
    const Block c = scalar::classifyBlock(s.data(), base, scalar::byteSets(set.events, set.symbols, set.eventCount));
    EXPECT_EQ(c.ident, v.ident) << what;
    EXPECT_EQ(c.events, v.events) << what;
    EXPECT_EQ(c.ends, v.ends) << what;
}

void expectSamePlainKinds(const std::string& s, int i, const Settings& set, const std::string& what)
{
    std::vector<std::uint8_t> v(s.size(), 0xEE), c(s.size(), 0xEE);
    simd::storePlainKinds(s.data(), i, v.data(), simd::byteSets(set.events, set.symbols, set.eventCount));
    scalar::storePlainKinds(s.data(), i, c.data(), scalar::byteSets(set.events, set.symbols, set.eventCount));
    EXPECT_EQ(c, v) << what << " at " << i;
}

// Texts at the edges of a block: where a line end, an identifier or an event falls on the
// block's first or last byte or across its end.
TEST(SynBlockScan, ScalarBlockViewAtTheEdges)
{
    const struct {
        const char* what;
        int at;
        std::string bytes;
    } cases[] = {
        {"CR LF across the block's end", 63, "\r\n"},
        {"CR at the block's end, no LF after", 63, "\rx"},
        {"CR LF inside", 10, "a\r\nb\rc\nd\n\r"},
        {"identifier running in from the block before", -1, "ab cd"},
        {"identifier starting at the block's first byte", 0, "ab"},
        {"digits and letters", 5, "0x1f 12ab _z9 Z"},
        {"event and symbol bytes", 20, "#$/\"'(;{})*"},
        {"bytes of 128 and above, NUL and controls", 30, std::string("\x80\xff\xc3\xb1\0\x01\x1f\x7f", 8)},
        {"identifier running into the next block", 60, "abcdefgh"},
    };
    for (const auto& c : cases)
        for (const Settings& set : kSettings)
            expectSameBlock(textWith(c.at, c.bytes), kBase, set, c.what);
    // The first block of a text has no byte before it.
    for (const Settings& set : kSettings)
        expectSameBlock(std::string("ab\r\n#x") + std::string(kSize, 'q'), 0, set, "first block");
}

// Every piece on pseudo-random texts weighted towards the bytes the scan tells apart.
TEST(SynBlockScan, ScalarPiecesOnRandomTexts)
{
    const std::string alphabet = std::string("aZ_09 \t\r\n#$/(;{\"'*)}.\x80\xff") + std::string(1, '\0');
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 16);
    };
    for (int round = 0; round < 400; ++round) {
        std::string s(kSize, ' ');
        for (char& ch : s)
            ch = next() % 8 == 0 ? char(next()) : alphabet[next() % alphabet.size()];
        const std::string what = "round " + std::to_string(round);
        for (const Settings& set : kSettings) {
            expectSameBlock(s, kBase, set, what);
            expectSameBlock(s, 0, set, what);
            expectSamePlainKinds(s, int(next() % (kSize - 16)), set, what);
        }
        const int from = int(next() % kSize);
        const char a = alphabet[next() % alphabet.size()], b = alphabet[next() % alphabet.size()];
        EXPECT_EQ(scalar::findAny(s.data(), from, kSize, a, b, '\n'), simd::findAny(s.data(), from, kSize, a, b, '\n'))
            << what;
        EXPECT_EQ(scalar::identifierEnd(s.data(), kSize, from), simd::identifierEnd(s.data(), kSize, from)) << what;
    }
}

// Every byte value once in a block, each setting: the blanks, symbols and others of the plain
// kinds and the identifier bits.
TEST(SynBlockScan, ScalarPiecesOnEveryByteValue)
{
    for (int first = 0; first < 256; first += 64) {
        std::string s(kSize, ' ');
        for (int i = 0; i < 64; ++i)
            s[std::size_t(kBase + i)] = char(first + i);
        for (const Settings& set : kSettings) {
            expectSameBlock(s, kBase, set, "bytes from " + std::to_string(first));
            for (int i = kBase; i < kBase + 64; i += 16)
                expectSamePlainKinds(s, i, set, "bytes from " + std::to_string(first));
        }
    }
    // A long identifier ends at its first byte that is none, wherever that falls.
    for (int length = 1; length < 80; ++length) {
        std::string s(kSize, '-');
        s.replace(3, std::size_t(length), std::string(std::size_t(length), 'k'));
        EXPECT_EQ(scalar::identifierEnd(s.data(), kSize, 4), 3 + length);
        EXPECT_EQ(simd::identifierEnd(s.data(), kSize, 4), 3 + length);
    }
}

} // namespace
#endif
