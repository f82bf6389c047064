#pragma once
// The words of the highlighter's four word lists in one table, for the identifier
// classification of its scanner.
#include "ide/core/syn_tokens.h"
#include "ide/core/syn_word_list.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace word_index_detail {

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
inline constexpr HeadMasks kHeadMasks = buildHeadMasks();

// The key of the identifier p[0 .. len), len at most 16; with readAhead, p[0 .. 16) may be read.
[[gnu::always_inline]] inline void wordHead(const char* p, int len, bool readAhead, std::uint64_t* head)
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
[[gnu::always_inline]] inline std::uint64_t headHash(const std::uint64_t* head)
{
    return (head[0] * 0x9E3779B97F4A7C15ull) ^ (head[1] * 0xD6E8FEB86659FD93ull);
}

} // namespace word_index_detail

// The words of the four lists, giving exactly what the four lookups in list order give. A word
// of up to 16 bytes sits in one of its two slots of a cuckoo table, found by its key (see
// wordHead; no identifier holds a NUL); a slot holds its kind 16 times over, as the kinds of the
// word's bytes, and the slot past the table those of an identifier. The longer words are in a
// sorted list.
class SynWordIndex {
public:
    struct Slot {
        std::uint64_t head[2];
        alignas(16) std::uint8_t kinds[16];
    };
    // Where to find a key's slots in a table of 2^bits slots.
    struct Table {
        const Slot* entries;
        const std::uint8_t* moved;
        int firstShift;
        int secondShift;
        std::uint32_t mask;
    };

    // Builds the index again when a list changed since it was built. The lists in the order of
    // their kinds: reserved words, predefined constants, data and functions.
    [[gnu::always_inline]] void update(const TSynWordList& keys, const TSynWordList& consts, const TSynWordList& data,
                                       const TSynWordList& funcs)
    {
        if (!built_ || versions_[0] != keys.version() || versions_[1] != consts.version()
            || versions_[2] != data.version() || versions_[3] != funcs.version())
            rebuild(keys, consts, data, funcs);
    }

    Table table() const
    {
        return {slots_.data(), moved_.data(), 64 - bits_, 64 - 2 * bits_, (std::uint32_t(1) << bits_) - 1};
    }

    // The slot of the identifier p[0 .. len), len at most 16, or the slot past the table when it
    // is no word; its key goes to head. Bytes up to p[16] may be read when readAhead.
    [[gnu::always_inline]] static const Slot& shortWordSlot(const Table& table, const char* p, int len, bool readAhead,
                                                            std::uint64_t* head)
    {
        word_index_detail::wordHead(p, len, readAhead, head);
        const std::uint64_t hash = word_index_detail::headHash(head);
        const std::uint32_t a = std::uint32_t(hash >> table.firstShift);
        // Mostly the first slot tells: it holds the word, or no word of that first slot was
        // moved to its second one. The slot is picked without a branch (found or not follows no
        // pattern); none: the slot past the table.
        const std::uint32_t none = table.mask + 1;
        const bool inA = ((table.entries[a].head[0] ^ head[0]) | (table.entries[a].head[1] ^ head[1])) == 0;
        if (!inA && table.moved[a]) [[unlikely]] {
            const std::uint32_t b = std::uint32_t(hash >> table.secondShift) & table.mask;
            const bool inB = ((table.entries[b].head[0] ^ head[0]) | (table.entries[b].head[1] ^ head[1])) == 0;
            return table.entries[inB ? b : none];
        }
        return table.entries[inA ? a : none];
    }

    // The kind of the identifier p[0 .. len); bytes up to p[16] may be read when readAhead.
    [[gnu::always_inline]] std::uint8_t kindOf(const char* p, int len, bool readAhead) const
    {
        std::uint64_t head[2];
        return len <= 16 ? shortWordSlot(table(), p, len, readAhead, head).kinds[0] : longWordKind(p, len);
    }

private:
    struct LongWord {
        const std::string* word;
        std::uint8_t kind;
    };

    void rebuild(const TSynWordList& keys, const TSynWordList& consts, const TSynWordList& data,
                 const TSynWordList& funcs);
    bool place(const Slot& slot);
    std::uint8_t longWordKind(const char* p, int len) const;

    std::vector<Slot> slots_;
    std::vector<std::uint8_t> moved_;   // per slot: a word of this first slot sits in its second
    std::vector<LongWord> longWords_;
    int bits_ = 6;
    std::array<std::uint64_t, 4> versions_{};
    bool built_ = false;
};
