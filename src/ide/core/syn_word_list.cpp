/*
 * Keeps a sorted, duplicate-free vector of words and, after every change, rebuilds three lookup
 * aids in reindex: a range of entries for each first byte, a mask of the word lengths present and
 * a 2048-bit hash filter. add, clear and setText all end in reindex, so the aids always match the
 * words. contains uses the length bit and the hash bit to reject most absent words cheaply, then
 * binary-searches only the entries that share the word's first byte. text writes the words back
 * out, each ending in CR LF.
 */
#include "ide/core/syn_word_list.h"

#include <algorithm>

namespace {
inline int lengthBit(std::size_t len) { return len >= 63 ? 63 : int(len); }
} // namespace

bool TSynWordList::add(std::string_view word)
{
    // std::lower_bound finds the first entry not below the word, which is where it must go to keep
    // the order; an equal entry there means a duplicate.
    auto it = std::lower_bound(words_.begin(), words_.end(), word,
                               [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    if (it != words_.end() && *it == word)
        return false;
    words_.insert(it, std::string(word));
    // Each single insert rebuilds the whole index, so adding n words costs n full rebuilds.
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
    // Empty words sort first and have no first byte, so they are skipped before bucketing; they
    // still set bit 0 of lengths_ below.
    while (i < words_.size() && words_[i].empty())
        ++i;
    for (int c = 0; c < 256; ++c) {
        while (i < words_.size() && std::uint8_t(words_[i][0]) < c)
            ++i;
        // For example, the words beginning with 'A' occupy the range [first_['A'], first_['B']),
        // because the entries are sorted by unsigned byte.
        first_[c] = std::uint32_t(i);
    }
    // This sentinel lets first_[c + 1] be read for c = 255.
    first_[256] = std::uint32_t(words_.size());
    hashes_.fill(0);
    for (const std::string& w : words_) {
        lengths_ |= std::uint64_t(1) << lengthBit(w.size());
        // The top 11 bits of the hash pick one of 2048 bits: i >> 6 picks the element and i & 63
        // picks the bit. For example, i = 1000 sets bit 40 of hashes_[15].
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
    // When one word is a prefix of the other, the shorter word is smaller, so "ELSE" sorts before
    // "ELSEIF".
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
    // The hash must equal hashWord(word), or a present word may be rejected; a set bit or length
    // bit only means the word may be present.
    if (!((lengths_ >> lengthBit(word.size())) & 1u) || !hashBit(hashes_, hash))
        return false;
    if (word.empty())
        return true;   // the length mask says an empty entry is there
    // Binary search among the entries that begin with the word's first byte.
    const std::uint8_t c = std::uint8_t(word[0]);
    int low = int(first_[c]);
    // When no entry begins with c, high ends below low and the loop does not run.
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
