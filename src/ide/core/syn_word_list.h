#pragma once
// The highlighter's word lists.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace word_list_detail {
constexpr std::array<char, 256> buildUpperTable()
{
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = char((c >= 'a' && c <= 'z') ? c - 32 : c);
    return t;
}
inline constexpr std::array<char, 256> UpperTable = buildUpperTable();
} // namespace word_list_detail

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

    // The upper case of the lookups: "a"-"z" become "A"-"Z", no other byte changes.
    static char upperCase(char c) { return word_list_detail::UpperTable[std::uint8_t(c)]; }
    static void upperCaseInPlace(std::string& s)
    {
        for (char& c : s)
            c = upperCase(c);
    }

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
