// Construction, setters, word lists and change announcements of the highlighter.
#include "ide/core/syn_general.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the announcements of one highlighter.
struct Announcements {
    // Checks the highlighter's settings side. This covers the constructor's eleven attributes and
    // defaults, the four word-list setters, TSynWordList order and lookup, the string delimiter,
    // identifier characters, range values, and which changes send announcements. Announcements
    // subscribes a lambda when built and records each TSynChange in order. take hands the record
    // over and clears it, so each check sees only what came since the last one. The destructor
    // unsubscribes by the id it got, so an Announcements object must be destroyed before its
    // highlighter; every test here declares it after the highlighter.
    explicit Announcements(TSynGeneralSyn& s) : syn(s)
    {
        id = syn.AddChangeListener([this](TSynChange c) { seen.push_back(c); });
    }
    ~Announcements() { syn.RemoveChangeListener(id); }
    // The record is copied out and then emptied, so the next take starts from nothing.
    std::vector<TSynChange> take()
    {
        auto out = seen;
        seen.clear();
        return out;
    }
    TSynGeneralSyn& syn;
    int id = 0;
    std::vector<TSynChange> seen;
};

using Changes = std::vector<TSynChange>;

TEST(SynSettings, Construction)
{
    TSynGeneralSyn syn;
    // The expected names in attribute index order; Attribute(i) and AttributeByName must agree on
    // each.
    const std::vector<QString> names = {"Constante pre-definida", "Dato pre-definido", "Funcion pre-definida",
                                        "Comment", "Identifier", "Reserved word", "Number", "Space",
                                        "String", "Symbol", "Preprocessor"};
    ASSERT_EQ(syn.AttrCount(), 11);
    for (int i = 0; i < 11; ++i) {
        TSynHighlighterAttributes* a = syn.Attribute(i);
        EXPECT_EQ(a->Name(), names[std::size_t(i)]);
        EXPECT_EQ(a->Foreground(), clNone) << a->Name().toStdString();
        EXPECT_EQ(a->Background(), clNone) << a->Name().toStdString();
        EXPECT_EQ(syn.AttributeByName(names[std::size_t(i)]), a);
        // By default only the comment attribute is italic and only the reserved-word attribute is
        // bold; all others have no style.
        const TFontStyles expected = a == &syn.CommentAttri() ? TFontStyles{fsItalic}
                                     : a == &syn.KeyAttri()   ? TFontStyles{fsBold}
                                                              : TFontStyles{};
        EXPECT_EQ(a->Style(), expected) << a->Name().toStdString();
        EXPECT_EQ(a->defaultStyle(), expected);
    }
    EXPECT_EQ(syn.Attribute(11), nullptr);
    EXPECT_EQ(syn.Comments(), CommentStyles{});
    EXPECT_FALSE(syn.DetectPreprocessor());
    EXPECT_EQ(syn.StringDelim(), sdSingleQuote);
    EXPECT_EQ(syn.CurrentRange(), 4u);
    EXPECT_EQ(syn.LanguageCaption(), "General");
    EXPECT_TRUE(syn.DefaultFilter().isEmpty());
    // The default identifier characters are every byte from 33 to 255, in byte order.
    std::string all;
    for (int c = 33; c < 256; ++c)
        all += char(c);
    EXPECT_EQ(syn.IdentifierChars(), all);
    EXPECT_TRUE(syn.KeyWords().empty());
    EXPECT_FALSE(syn.IsReservedWord("A"));   // an empty list finds nothing
    EXPECT_FALSE(syn.IsReservedWord(""));

    // With the apostrophe as delimiter out of the box.
    syn.BeginLine("'a'", 0);
    EXPECT_EQ(syn.CurrentTokenKind(), tkString);
    EXPECT_EQ(syn.TokenText(), "'a'");
}

TEST(SynSettings, DefaultAttributeOf)
{
    TSynGeneralSyn syn;
    const std::vector<TSynHighlighterAttributes*> expected = {
        &syn.CommentAttri(), &syn.IdentifierAttri(), &syn.KeyAttri(), &syn.StringAttri(), &syn.SpaceAttri(),
        &syn.ConstPreDefAttri(), &syn.DatPreDefAttri(), &syn.PreDefFuncsAttri()};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(syn.DefaultAttributeOf(i), expected[std::size_t(i)]) << i;
    EXPECT_EQ(syn.DefaultAttributeOf(-1), nullptr);
    EXPECT_EQ(syn.DefaultAttributeOf(8), nullptr);
}

TEST(SynSettings, WordListSetterUpperCasesGivenListAndDropsDuplicatesInOwnOnly)
{
    TSynGeneralSyn syn;
    Announcements ann(syn);
    // SetKeyWords upper-cases the caller's vector in place, keeping its duplicates. Its own list
    // is sorted, holds each word once, and leaves the byte 0xE1 unchanged.
    std::vector<std::string> given = {"process", "Begin", "process", "END", "x_1\xE1"};
    syn.SetKeyWords(given);
    EXPECT_EQ(given, (std::vector<std::string>{"PROCESS", "BEGIN", "PROCESS", "END", "X_1\xE1"}));
    EXPECT_EQ(syn.KeyWords().words(), (std::vector<std::string>{"BEGIN", "END", "PROCESS", "X_1\xE1"}));
    // A single call gives a single Scanning announcement, however many words it holds.
    EXPECT_EQ(ann.take(), Changes{TSynChange::Scanning});
    EXPECT_TRUE(syn.IsReservedWord("begin"));
    EXPECT_TRUE(syn.IsReservedWord("Process"));
    EXPECT_FALSE(syn.IsReservedWord("proc"));

    // A new list replaces the old one.
    std::vector<std::string> other = {"loop"};
    syn.SetKeyWords(other);
    EXPECT_EQ(syn.KeyWords().words(), std::vector<std::string>{"LOOP"});
    EXPECT_FALSE(syn.IsReservedWord("begin"));

    // Each of the four setters fills its own list.
    std::vector<std::string> c = {"pi"}, d = {"graph"}, f = {"sin"};
    syn.SetConstPreDefWords(c);
    syn.SetDatPreDefWords(d);
    syn.SetPreDefFuncs(f);
    EXPECT_TRUE(syn.IsConstWord("Pi"));
    EXPECT_TRUE(syn.IsDataWord("GRAPH"));
    EXPECT_TRUE(syn.IsFunctionWord("sin"));
    EXPECT_FALSE(syn.IsFunctionWord("pi"));
    // Four announcements: one from the "loop" list and one from each of the other three setters.
    EXPECT_EQ(ann.take(), (Changes{TSynChange::Scanning, TSynChange::Scanning, TSynChange::Scanning, TSynChange::Scanning}));
}

TEST(SynSettings, WordsAddedThroughTheListAreTakenUnchanged)
{
    TSynGeneralSyn syn;
    Announcements ann(syn);
    // add reports whether the word was new. Adding through KeyWords() bypasses upper-casing and
    // sends no announcement.
    EXPECT_TRUE(syn.KeyWords().add("lower"));
    EXPECT_TRUE(syn.KeyWords().add("UPPER"));
    EXPECT_FALSE(syn.KeyWords().add("UPPER"));
    EXPECT_TRUE(ann.take().empty());
    // The lookup upper-cases the token, so an entry stored in lower case can never match.
    EXPECT_FALSE(syn.IsReservedWord("lower"));   // the token is upper-cased, the entry is not
    EXPECT_FALSE(syn.IsReservedWord("LOWER"));
    EXPECT_TRUE(syn.IsReservedWord("upper"));
}

TEST(SynSettings, ListsAreInByteOrderAndFindEveryEntry)
{
    TSynWordList list;
    // '_' (95) sorts after the letters, digits before them; a prefix comes first.
    for (const char* w : {"C_M7", "CD", "C", "C_0", "C9", "CARD", "\xC3\x91", "Z", ""})
        list.add(w);
    // Byte order: the empty string first, then digits, upper-case letters, '_' and finally the
    // high bytes. A word comes right after its own prefix.
    EXPECT_EQ(list.words(), (std::vector<std::string>{"", "C", "C9", "CARD", "CD", "C_0", "C_M7", "Z", "\xC3\x91"}));
    for (const std::string& w : list)
        EXPECT_TRUE(list.contains(w)) << w;
    // Prefixes, extensions, a lone lead byte and a lower-case "c" are not found, since contains
    // compares bytes exactly.
    for (const char* w : {"B", "C_", "CAR", "CARDS", "D", "\xC3", "ZZ", "c"})
        EXPECT_FALSE(list.contains(w)) << w;
    list.clear();
    EXPECT_FALSE(list.contains(""));
    EXPECT_FALSE(list.contains("C"));

    // Long words take the same way.
    const std::string longWord(100, 'Q');
    list.add(longWord);
    EXPECT_TRUE(list.contains(longWord));
    // A word one byte shorter than a long entry is not taken as a match.
    EXPECT_FALSE(list.contains(std::string(99, 'Q')));
    TSynGeneralSyn syn;
    std::vector<std::string> words = {std::string(70, 'k')};
    // A 70-byte keyword is still found by the scanner as one key token.
    syn.SetKeyWords(words);
    const std::string line(70, 'k');
    syn.BeginLine(line, 0);
    EXPECT_EQ(syn.CurrentTokenKind(), tkKey);
}

TEST(SynSettings, ListText)
{
    TSynWordList list;
    // setText splits on CRLF, LF and lone CR, then sorts and drops duplicates. text joins the
    // words with CRLF, including after the last one.
    list.setText("b\r\na\nc\rb\r\n");
    EXPECT_EQ(list.words(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.text(), "a\r\nb\r\nc\r\n");
    list.setText("");
    EXPECT_TRUE(list.empty());
}

TEST(SynSettings, StringDelimSwitch)
{
    TSynGeneralSyn syn;
    Announcements ann(syn);
    syn.SetStringDelim(sdDoubleQuote);
    EXPECT_EQ(syn.StringDelim(), sdDoubleQuote);
    syn.BeginLine("'a'", 0);
    // With the double quote as delimiter, an apostrophe is an unknown token rather than the start
    // of a string.
    EXPECT_EQ(syn.CurrentTokenKind(), tkUnknown);
    syn.BeginLine("\"a\"", 0);
    EXPECT_EQ(syn.CurrentTokenKind(), tkString);

    syn.SetStringDelim(sdSingleQuote);
    syn.SetStringDelim(sdSingleQuote);   // already in force: nothing changes
    EXPECT_EQ(syn.StringDelim(), sdSingleQuote);
    syn.BeginLine("\"a\"", 0);
    EXPECT_EQ(syn.CurrentTokenKind(), tkUnknown);
    syn.BeginLine("'a'", 0);
    EXPECT_EQ(syn.CurrentTokenKind(), tkString);
    // The scan changed with the delimiter, yet no listener was told.
    EXPECT_TRUE(ann.take().empty()) << "the delimiter setter announces nothing";

    // Any value other than the single quote stands for the double quote.
    syn.SetStringDelim(TStringDelim(7));
    EXPECT_EQ(syn.StringDelim(), sdDoubleQuote);
}

TEST(SynSettings, SettersAnnounce)
{
    TSynGeneralSyn syn;
    Announcements ann(syn);
    syn.SetComments({csCStyle});
    // SetComments announces on every call, even with an unchanged set.
    syn.SetComments({csCStyle});   // stored and announced every time
    EXPECT_EQ(syn.Comments(), CommentStyles{csCStyle});
    EXPECT_EQ(ann.take(), (Changes{TSynChange::Scanning, TSynChange::Scanning}));

    syn.SetDetectPreprocessor(false);   // unchanged: silent
    EXPECT_TRUE(ann.take().empty());
    syn.SetDetectPreprocessor(true);
    EXPECT_EQ(ann.take(), Changes{TSynChange::Scanning});

    syn.KeyAttri().setForeground(clGreen);
    syn.KeyAttri().setForeground(clGreen);
    syn.KeyAttri().setBackground(clWhite);
    syn.KeyAttri().setStyle({fsUnderline});
    syn.KeyAttri().setStyle({fsUnderline});
    // The attribute setters announce only on a real change: five calls give three announcements.
    // The defaults stay as built.
    EXPECT_EQ(ann.take(), (Changes{TSynChange::Attributes, TSynChange::Attributes, TSynChange::Attributes}));
    EXPECT_EQ(syn.KeyAttri().defaultStyle(), TFontStyles{fsBold});
    EXPECT_EQ(syn.KeyAttri().defaultForeground(), clNone);
}

TEST(SynSettings, IdentifierChars)
{
    TSynGeneralSyn syn;
    Announcements ann(syn);
    // The set is sorted by byte with duplicates dropped, so "zab\xE9a" reads back as "abz\xE9",
    // and WordCharSet holds those four bytes.
    syn.SetIdentifierChars("zab\xE9" "a");
    EXPECT_EQ(syn.IdentifierChars(), "abz\xE9");
    const std::bitset<256> set = syn.WordCharSet();
    EXPECT_EQ(set.count(), 4u);
    EXPECT_TRUE(set.test('a') && set.test('b') && set.test('z') && set.test(0xE9));
    EXPECT_EQ(ann.take(), Changes{TSynChange::WordChars});

    // The scanner's identifiers do not follow the set.
    syn.BeginLine("cd", 0);
    // Although 'c' and 'd' are outside the set, the scanner still reads "cd" as one identifier.
    EXPECT_EQ(syn.CurrentTokenKind(), tkIdentifier);
    EXPECT_EQ(syn.TokenText(), "cd");
}

TEST(SynSettings, RangeValues)
{
    TSynGeneralSyn syn;
    syn.RestoreRange(0x103);
    EXPECT_EQ(syn.CurrentRange(), 3u);
    // A line begun with range 3 starts inside the comment, so "a" is comment.
    syn.BeginLine("a", 0);   // the line start keeps the range
    EXPECT_EQ(syn.CurrentTokenKind(), tkComment);
    syn.ClearRange();
    EXPECT_EQ(syn.CurrentRange(), 4u);
}

TEST(SynSettings, ListenersMayLeaveWhileTold)
{
    auto syn = std::make_unique<TSynGeneralSyn>();
    int first = 0, second = 0;
    int id1 = 0;
    // The first listener removes itself during its own call. It is told once, while the second
    // listener is still told both times.
    id1 = syn->AddChangeListener([&](TSynChange) {
        ++first;
        syn->RemoveChangeListener(id1);
    });
    std::vector<TSynChange> last;
    syn->AddChangeListener([&](TSynChange c) {
        ++second;
        last.push_back(c);
    });
    syn->SetComments({});
    syn->SetComments({});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Destroying the highlighter tells the remaining listener Destroyed, as the last announcement.
    syn.reset();
    EXPECT_EQ(last.back(), TSynChange::Destroyed);
}

} // namespace
