// The language's word lists and the settings every editor window's highlighter starts with.
#include "ide/core/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

TEST(SynWordLists, ListsAsStored)
{
    // The three lists are checked as stored: their sizes, the words at their ends, that no word
    // holds a lowercase ASCII letter, and that no word appears twice in one list or in two lists.
    EXPECT_EQ(ReservedWordList.size(), 45u);
    EXPECT_EQ(PredefinedConstantList.size(), 80u);
    EXPECT_EQ(PredefinedDataList.size(), 96u);
    EXPECT_STREQ(ReservedWordList.front(), "AND");
    EXPECT_STREQ(ReservedWordList.back(), "WORD");
    EXPECT_STREQ(PredefinedConstantList.back(), "SCREEN");
    EXPECT_STREQ(PredefinedDataList.back(), "Z");

    std::set<std::string> all;
    std::size_t total = 0;
    for (const auto* list : {ReservedWordList.data(), PredefinedConstantList.data(), PredefinedDataList.data()}) {
        // The loop walks raw pointers, so each list's length is chosen by comparing the pointer
        // with each list's data(); the 45, 80 and 96 match the sizes checked above.
        const std::size_t n = list == ReservedWordList.data() ? 45 : list == PredefinedConstantList.data() ? 80 : 96;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string w = list[i];
            // Only 'a' to 'z' count as lowercase here, so any byte outside ASCII passes.
            EXPECT_TRUE(std::none_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << w;
            all.insert(w);
            ++total;
        }
    }
    // The set keeps one copy of each word, so its size equals the running total only when all 221
    // words (45 + 80 + 96) differ.
    EXPECT_EQ(all.size(), total) << "no word stands twice";
}

TEST(SynWordLists, setUpReservedWords)
{
    TSynGeneralSyn syn;
    setUpReservedWords(syn);
    // Once setUpReservedWords has run, the highlighter has C-style comments, no preprocessor
    // detection, double-quoted strings and the three lists loaded, and no predefined functions.
    EXPECT_EQ(syn.Comments(), CommentStyles{csCStyle});
    EXPECT_FALSE(syn.DetectPreprocessor());
    EXPECT_EQ(syn.StringDelim(), sdDoubleQuote);
    std::string chars;
    // The expected identifier set is every char from 33 to 255, 223 in all, so space and the
    // control codes below it are the only ones left out.
    for (int c = 33; c < 256; ++c)
        chars += char(c);
    EXPECT_EQ(syn.IdentifierChars(), chars);
    EXPECT_EQ(syn.KeyWords().size(), 45u);
    EXPECT_EQ(syn.ConstPreDefWords().size(), 80u);
    EXPECT_EQ(syn.DatPreDefWords().size(), 96u);
    EXPECT_TRUE(syn.PreDefFuncs().empty());
    // Only the constant list is checked to be in sorted order.
    EXPECT_TRUE(std::is_sorted(syn.ConstPreDefWords().begin(), syn.ConstPreDefWords().end()));

    // Adding 32 turns 'A' into 'a'; only 'A' to 'Z' change, so "AND" becomes "and" and other bytes
    // stay as they are.
    auto lower = [](std::string w) {
        for (char& c : w)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        return w;
    };
    for (const char* w : ReservedWordList) {
        const std::string line = lower(w);   // the scanner borrows the line
        // The stored words are uppercase, so finding them in lowercase shows that the lookup and
        // the scanner ignore case.
        EXPECT_TRUE(syn.IsReservedWord(line)) << w;
        syn.BeginLine(line, 0);
        EXPECT_EQ(syn.CurrentTokenKind(), tkKey) << w;
    }
    for (const char* w : PredefinedConstantList) {
        const std::string line = lower(w);
        syn.BeginLine(line, 0);
        EXPECT_EQ(syn.CurrentTokenKind(), tkConstPreDef) << w;
        // The token text is the scanned line as written, in lowercase, not the stored uppercase
        // word.
        EXPECT_EQ(syn.TokenText(), line);
    }
    for (const char* w : PredefinedDataList) {
        // Data words are scanned exactly as stored, in uppercase.
        syn.BeginLine(w, 0);
        EXPECT_EQ(syn.CurrentTokenKind(), tkDatPreDef) << w;
    }
}

TEST(SynWordLists, AttributeValues)
{
    TSynGeneralSyn syn;
    setUpReservedWords(syn);
    struct Row {
        TSynHighlighterAttributes* attr;
        TColor fore, back;
        TFontStyles style;
    };
    // clNone means no colour is set; the key attribute is the only bold one, and only the
    // predefined-function attribute has a background.
    const std::vector<Row> rows = {
        {&syn.CommentAttri(), makeColor(0, 128, 0), clNone, {}},
        {&syn.IdentifierAttri(), clNone, clNone, {}},
        {&syn.KeyAttri(), makeColor(0, 0, 0), clNone, {fsBold}},
        {&syn.ConstPreDefAttri(), clBlack, clNone, {}},
        {&syn.DatPreDefAttri(), makeColor(128, 128, 0), clNone, {}},
        {&syn.PreDefFuncsAttri(), clBlack, makeColor(255, 0, 255), {}},
        {&syn.NumberAttri(), clBlack, clNone, {}},
        {&syn.PreprocessorAttri(), clNone, clNone, {}},
        {&syn.SpaceAttri(), clNone, clNone, {}},
        {&syn.StringAttri(), makeColor(128, 128, 128), clNone, {}},
        {&syn.SymbolAttri(), clGreen, clNone, {}},
    };
    for (const Row& r : rows) {
        // The attribute's name tags each failure so a mismatched row can be told apart.
        const std::string name = r.attr->Name().toStdString();
        EXPECT_EQ(r.attr->Foreground(), r.fore) << name;
        EXPECT_EQ(r.attr->Background(), r.back) << name;
        EXPECT_EQ(r.attr->Style(), r.style) << name;
    }
    // The comment's stored empty style replaced the italic of construction; its default stays.
    EXPECT_EQ(syn.CommentAttri().defaultStyle(), TFontStyles{fsItalic});
}

} // namespace
