#include "ide/core/syn_word_index.h"

#include <algorithm>
#include <utility>

using namespace word_index_detail;

namespace {

std::uint32_t firstSlot(std::uint64_t hash, int bits) { return std::uint32_t(hash >> (64 - bits)); }
std::uint32_t secondSlot(std::uint64_t hash, int bits)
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
        const std::uint8_t a = std::uint8_t(word[i]), b = std::uint8_t(TSynWordList::upperCase(p[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return word.size() < std::size_t(len) ? -1 : word.size() > std::size_t(len) ? 1 : 0;
}

SynWordIndex::Slot slotOf(std::uint64_t h0, std::uint64_t h1, std::uint8_t kind)
{
    SynWordIndex::Slot slot{{h0, h1}, {}};
    std::fill(std::begin(slot.kinds), std::end(slot.kinds), kind);
    return slot;
}

using KindedWord = std::pair<const std::string*, std::uint8_t>;

// The words of the lists that an identifier can match, in byte order, each once with the kind of
// the first list that has it.
std::vector<KindedWord> wordsOfLists(const TSynWordList& keys, const TSynWordList& consts, const TSynWordList& data,
                                     const TSynWordList& funcs)
{
    const std::pair<const TSynWordList*, std::uint8_t> lists[] = {
        {&keys, tkKey}, {&consts, tkConstPreDef}, {&data, tkDatPreDef}, {&funcs, tkPreDefFunc}};
    std::vector<KindedWord> words;
    for (const auto& [list, kind] : lists)
        for (const std::string& w : *list)
            if (canMatchIdentifier(w))
                words.push_back({&w, kind});
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    words.erase(std::unique(words.begin(), words.end(), [](const auto& a, const auto& b) { return *a.first == *b.first; }),
                words.end());
    return words;
}

} // namespace

// Puts the word in one of its slots, moving others to their other slot; false when the moves
// go round in circles (the table is then built again, larger).
bool SynWordIndex::place(const Slot& slot)
{
    Slot moving = slot;
    std::uint32_t i = firstSlot(headHash(moving.head), bits_);
    for (int moves = 0; moves < 500; ++moves) {
        std::swap(moving, slots_[i]);
        if (!moving.head[0])
            return true;
        const std::uint64_t hash = headHash(moving.head);
        const std::uint32_t first = firstSlot(hash, bits_);
        i = i == first ? secondSlot(hash, bits_) : first;
    }
    return false;
}

void SynWordIndex::rebuild(const TSynWordList& keys, const TSynWordList& consts, const TSynWordList& data,
                           const TSynWordList& funcs)
{
    versions_ = {keys.version(), consts.version(), data.version(), funcs.version()};
    built_ = true;
    const std::vector<KindedWord> words = wordsOfLists(keys, consts, data, funcs);
    longWords_.clear();
    std::size_t shortWords = 0;
    for (const auto& [w, kind] : words) {
        if (w->size() > 16)
            longWords_.push_back({w, kind});
        else
            ++shortWords;
    }
    // Mostly empty, so that a word seldom has to move for another.
    int bits = 6;
    while ((std::size_t(1) << bits) < shortWords * 8)
        ++bits;
    for (;; ++bits) {
        bits_ = bits;
        const std::size_t size = std::size_t(1) << bits;
        slots_.assign(size + 1, slotOf(0, 0, tkIdentifier));
        // The slot past the table: a key no identifier has.
        slots_[size] = slotOf(~0ull, ~0ull, tkIdentifier);
        bool placed = true;
        for (const auto& [w, kind] : words) {
            if (w->size() > 16)
                continue;
            std::uint64_t head[2];
            wordHead(w->data(), int(w->size()), false, head);
            if (!place(slotOf(head[0], head[1], kind))) {
                placed = false;
                break;
            }
        }
        if (placed)
            break;
    }
    // Which first slots have a word of theirs in its second slot.
    moved_.assign(slots_.size(), 0);
    for (std::uint32_t i = 0; i + 1 < slots_.size(); ++i) {
        if (!slots_[i].head[0])
            continue;
        const std::uint32_t first = firstSlot(headHash(slots_[i].head), bits_);
        if (first != i)
            moved_[first] = 1;
    }
}

std::uint8_t SynWordIndex::longWordKind(const char* p, int len) const
{
    const auto it = std::lower_bound(longWords_.begin(), longWords_.end(), len,
                                     [p](const LongWord& w, int n) { return compareUpper(*w.word, p, n) < 0; });
    return it != longWords_.end() && compareUpper(*it->word, p, len) == 0 ? it->kind : std::uint8_t(tkIdentifier);
}
