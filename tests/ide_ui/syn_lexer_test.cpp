// The highlighter on a real editor control: styles and line states after colouring, recolouring
// after edits and rule changes, attribute colours, the text area and the word characters.
#include "ide/core/word_lists.h"
#include "ide/ui/syn_lexer.h"
#include "support/source_fragments.h"

#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// One letter per style: comment, identifier, key, constant, data, function, line end, number,
// preprocessor, space, string, symbol, other.
const char kLetters[] = "CIKcdf-NPsSYO";

// The editor keeps the font's weight as a negative number.
bool isBold(QsciScintilla& ed, int style)
{
    // The weight is compared by absolute value, so a weight kept as -700 counts as bold and one of
    // 400 does not; 600 is the lowest weight taken as bold.
    return std::abs(ed.SendScintilla(Sci::SCI_STYLEGETWEIGHT, style)) >= 600;
}

// Each test gets a new editor and its own lexer. syn is declared before editor, so members are
// destroyed in reverse order: the lexer's editor goes before the highlighter it colours with.
class SynLexerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The K letters the tests expect for PROCESS, end and while rest on these reserved words.
        setUpReservedWords(syn);
        editor = std::make_unique<QsciScintilla>();
        // Positions in the editor are byte offsets, so each two-byte ñ in the long-line test takes
        // two styles, one per byte.
        editor->setUtf8(true);
        // The returned lexer is a child of the editor (the reattach test counts it among the
        // editor's children), so the fixture keeps only a raw pointer to it.
        lexer = attachHighlighter(editor.get(), &syn);
    }

    // The text is added with an explicit length, so NUL bytes inside it stay in the document
    // instead of ending it.
    void setText(QsciScintilla& ed, const std::string& bytes)
    {
        ed.SendScintilla(Sci::SCI_CLEARALL);
        ed.SendScintilla(Sci::SCI_ADDTEXT, bytes.size(), bytes.data());
    }
    // An end of -1 colours from the first byte to the end of the document.
    void colourAll(QsciScintilla& ed) { ed.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L); }

    // Gives one letter per byte of the line, line-end bytes included. A style outside 0..12, such
    // as a twin style, shows as '?'.
    std::string lineStyles(QsciScintilla& ed, int line)
    {
        const long from = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long to = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line)
                        + (line + 1 < ed.lines() ? ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1)
                                                       - ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line)
                                                 : 0);
        std::string out;
        for (long p = from; p < to; ++p) {
            const long s = ed.SendScintilla(Sci::SCI_GETSTYLEAT, p);
            // The bound is 13 because kLetters holds 13 letters, one per style.
            out += s >= 0 && s < 13 ? kLetters[s] : '?';
        }
        return out;
    }
    // The range after each line, as the lexer reads it back from the line states.
    std::vector<long> lineStates(QsciScintilla& ed)
    {
        std::vector<long> out;
        for (int l = 0; l < ed.lines(); ++l)
            out.push_back(SynLexer::rangeOfLineState(ed.SendScintilla(Sci::SCI_GETLINESTATE, l)));
        return out;
    }
    // Undecoded values. In the first test they are 0 for lines ending outside a comment and 7 for
    // lines ending inside one.
    std::vector<long> rawLineStates(QsciScintilla& ed)
    {
        std::vector<long> out;
        for (int l = 0; l < ed.lines(); ++l)
            out.push_back(ed.SendScintilla(Sci::SCI_GETLINESTATE, l));
        return out;
    }

    // Tests change its rules and attributes directly and expect every attached editor to follow.
    TSynGeneralSyn syn;
    std::unique_ptr<QsciScintilla> editor;
    // Not owned here: it belongs to the editor it was attached to.
    SynLexer* lexer = nullptr;
};

const std::string kProgram =
    "PROCESS nave(x);\r\n"   // 0
    "/* open\r\n"            // 1
    "still\r\n"              // 2
    "end */ x = 1.5;\r\n"    // 3
    "\"s\" // c\r\n"         // 4
    "y";                     // 5

TEST_F(SynLexerTest, StylesAndLineStatesAfterColouring)
{
    ASSERT_EQ(editor->lexer(), lexer);
    setText(*editor, kProgram);
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 0), "KKKKKKKsIIIIYdOYss");
    EXPECT_EQ(lineStyles(*editor, 1), "CCCCCCCss");
    EXPECT_EQ(lineStyles(*editor, 2), "CCCCCss");
    EXPECT_EQ(lineStyles(*editor, 3), "CCCCCCsdsOsNNNYss");
    EXPECT_EQ(lineStyles(*editor, 4), "SSSsCCCCss");
    EXPECT_EQ(lineStyles(*editor, 5), "d");
    EXPECT_EQ(lineStates(*editor), (std::vector<long>{4, 3, 3, 4, 4, 4}));
    // Raw 7 decodes to 3 and raw 0 to 4, matching the decoded vector above.
    EXPECT_EQ(rawLineStates(*editor), (std::vector<long>{0, 7, 7, 0, 0, 0}));
    EXPECT_EQ(lexer->rangeAfterLine(1), 3);
}

// Colouring the whole text must reach the editor as a single style change rather than one per line
// or per token.
TEST_F(SynLexerTest, OneStylingCallPerColouring)
{
    setText(*editor, kProgram);
    int styleChanges = 0;
    // Only the kinds in this mask are reported, so SC_MOD_CHANGESTYLE must be in it for the
    // counter to see anything.
    editor->SendScintilla(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_CHANGESTYLE | Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT);
    QObject::connect(editor.get(), &QsciScintillaBase::SCN_MODIFIED, editor.get(),
                     [&](int, int type, const char*, int, int, int, int, int, int, int) {
                         if (type & Sci::SC_MOD_CHANGESTYLE)
                             ++styleChanges;
                     });
    colourAll(*editor);
    EXPECT_EQ(styleChanges, 1);
}

TEST_F(SynLexerTest, DeletingACommentOpenerRecoloursTheLinesBelow)
{
    setText(*editor, kProgram);
    colourAll(*editor);
    const long line1 = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1);
    editor->SendScintilla(Sci::SCI_DELETERANGE, line1, 2L);   // drop "/*"
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 1), "sIIIIss");
    EXPECT_EQ(lineStyles(*editor, 2), "IIIIIss");
    // With the comment gone, "end" reads as a key, '*' as other and '/' as a symbol.
    EXPECT_EQ(lineStyles(*editor, 3), "KKKsOYsdsOsNNNYss");
    EXPECT_EQ(lineStates(*editor), (std::vector<long>{4, 4, 4, 4, 4, 4}));

    // Typing it back opens the comment again.
    editor->SendScintilla(Sci::SCI_INSERTTEXT, line1, "/*");
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 2), "CCCCCss");
    EXPECT_EQ(lineStates(*editor), (std::vector<long>{4, 3, 3, 4, 4, 4}));
}

TEST_F(SynLexerTest, ColouringStopsAtTheRequestedLinesAndTheRestFollowsOnRequest)
{
    setText(*editor, kProgram);
    colourAll(*editor);
    const long line1 = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1);
    editor->SendScintilla(Sci::SCI_DELETERANGE, line1, 2L);
    // The editor asks for line 1 only: line 1 now ends outside a comment, but lines 2 and 3 are
    // left to the editor's next request, which starts from the state recorded after line 1.
    const long line2 = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 2);
    lexer->styleText(int(line1), int(line2));
    EXPECT_EQ(lineStyles(*editor, 1), "sIIIIss");
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETENDSTYLED), line2);
    EXPECT_EQ(lexer->rangeAfterLine(1), 4);
    EXPECT_EQ(lexer->rangeAfterLine(2), 3) << "not coloured again yet";
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 2), "IIIIIss");
    EXPECT_EQ(lineStyles(*editor, 3), "KKKsOYsdsOsNNNYss");
    EXPECT_EQ(lineStates(*editor), (std::vector<long>{4, 4, 4, 4, 4, 4}));
}

// A comment opened at the top of a long document costs what the visible lines cost: the editor
// colours and records states as far as it draws, and no line state change reaches the editor's
// listeners.
TEST_F(SynLexerTest, CommentOpenedAtTheTopColoursOnlyTheShownLines)
{
    std::string text;
    // 20000 lines, so colouring the whole text would reach far beyond the visible lines.
    for (int i = 0; i < 20000; ++i)
        text += "process nave(x, y); // " + std::to_string(i) + "\r\n";
    setText(*editor, text);
    editor->resize(600, 400);
    editor->show();
    // Without a window that has been shown, repaint would draw nothing and so request no
    // colouring.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->viewport()->repaint();
    int stateChanges = 0;
    QObject::connect(editor.get(), &QsciScintillaBase::SCN_MODIFIED, editor.get(),
                     [&](int, int type, const char*, int, int, int, int, int, int, int) {
                         if (type & Sci::SC_MOD_CHANGELINESTATE)
                             ++stateChanges;
                     });
    // Inserting at position 0 opens a comment that runs to the end of the document.
    editor->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "/*");
    editor->viewport()->repaint();
    const long shown = editor->SendScintilla(Sci::SCI_LINESONSCREEN);
    ASSERT_GT(shown, 0);
    // The line holding the first unstyled position. The margin of two lines allows for a partly
    // shown line below the visible ones.
    const long styledLines = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, editor->SendScintilla(Sci::SCI_GETENDSTYLED));
    EXPECT_LE(styledLines, shown + 2);
    EXPECT_EQ(lexer->rangeAfterLine(int(shown) / 2), 3);
    EXPECT_EQ(lexer->rangeAfterLine(10000), 4) << "a line far below keeps its state until it is drawn";
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(lineStyles(*editor, 1).substr(0, 7), "CCCCCCC");

    // Drawn later, the lines below start from the recorded state.
    editor->SendScintilla(Sci::SCI_GOTOLINE, 15000L);
    editor->viewport()->repaint();
    EXPECT_EQ(lineStyles(*editor, 15000).substr(0, 7), "CCCCCCC");
    EXPECT_EQ(lexer->rangeAfterLine(15000), 3);
}

// Every byte's style and every line's state, after colouring a whole text and after edits that
// open and close comments, are those of the scan line by line.
TEST_F(SynLexerTest, StylesOfEveryByteAsTheScanLineByLine)
{
    // Checks each byte's style and each line's range against the reference scan that colours the
    // text line by line.
    auto expectLineByLine = [this](const std::string& text) {
        // The reference scan starts with range rsUnknown.
        const testsupport::LineByLine expected = testsupport::scanLineByLine(syn, text, rsUnknown);
        // The lengths are compared first, so byte p in the editor and p in the text refer to the
        // same byte.
        ASSERT_EQ(editor->SendScintilla(Sci::SCI_GETLENGTH), long(text.size()));
        for (std::size_t p = 0; p < text.size(); ++p)
            ASSERT_EQ(editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)), expected.kinds[p])
                << "byte " << p;
        for (std::size_t l = 0; l < expected.rangesAfterLineEnds.size(); ++l)
            ASSERT_EQ(lexer->rangeAfterLine(int(l)), expected.rangesAfterLineEnds[l]) << "line " << l;
    };
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string text = testsupport::trickySource(seed, 4000 * seed);
        setText(*editor, text);
        colourAll(*editor);
        expectLineByLine(text);

        // A comment opened near the top, then closed again further down.
        const std::size_t open = text.size() / 7, close = text.size() / 2;
        editor->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(open), "/*");
        // The copy gets the same insertion, so the reference scan sees the same bytes as the
        // editor.
        text.insert(open, "/*");
        colourAll(*editor);
        expectLineByLine(text);
        editor->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(close), "*/\r\n");
        text.insert(close, "*/\r\n");
        colourAll(*editor);
        expectLineByLine(text);
    }
}

// A very long line is styled in short pieces of its tokens' kinds (each kind or its twin), so
// the editor control measures equal pieces once; its line end takes the style of the byte before
// it. Lines of ordinary length keep one style per token kind.
TEST_F(SynLexerTest, AVeryLongLineIsStyledInShortPiecesOfItsKinds)
{
    std::string longLine = "process p(x); // ";
    // Each repeat is 9 ASCII bytes, 16 two-byte characters and a space, 42 bytes in all, repeated
    // until the line passes 40000 bytes.
    while (longLine.size() < 40000)
        longLine += "abcdefgh \xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1\xc3\xb1 ";
    std::string blanks(30000, ' ');
    const std::string text = "begin x = 1;\r\n" + longLine + "\r\n" + blanks + "y\r\nend";
    setText(*editor, text);
    colourAll(*editor);
    const testsupport::LineByLine expected = testsupport::scanLineByLine(syn, text, rsUnknown);
    const long firstLong = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1);
    const long lastLine = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 3);
    for (long p = 0; p < long(text.size()); ++p) {
        const long style = editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p));
        // Bytes on the short lines must carry the kind exactly. On the long lines a twin style
        // also passes once kindOfStyle maps it back, and the CR and LF bytes are skipped because
        // they take the previous byte's style.
        if (p < firstLong || p >= lastLine) {
            ASSERT_EQ(style, expected.kinds[std::size_t(p)]) << "byte " << p;
        } else if (text[std::size_t(p)] != '\r' && text[std::size_t(p)] != '\n') {
            ASSERT_EQ(SynLexer::kindOfStyle(style), expected.kinds[std::size_t(p)]) << "byte " << p;
        }
    }
    for (int line : {1, 2}) {
        const long from = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        long run = from;
        // Running p up to end closes the last run as well. Each change of style, or the line end,
        // ends a run that must be at most 28 bytes long.
        for (long p = from + 1; p <= end; ++p) {
            if (p < end && editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p))
                               == editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p - 1)))
                continue;
            ASSERT_LE(p - run, 28) << "line " << line << ", piece at " << run - from;
            // Pieces end on character boundaries.
            ASSERT_NE(static_cast<unsigned char>(text[std::size_t(p)]) & 0xC0, 0x80);
            run = p;
        }
        const long last = editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(end - 1));
        // Both the CR at end and the LF after it carry the style of the last byte before them.
        EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(end)), last);
        EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(end + 1)), last);
    }
    // The twins are drawn as their kinds are.
    for (int kind = 0; kind < TokenKindCount; ++kind) {
        // A twin is the kind's number offset by kTwinStyles, and it must look like the kind in
        // every tested attribute and carry the same description.
        const int twin = kind + SynLexer::kTwinStyles;
        EXPECT_EQ(editor->SendScintilla(Sci::SCI_STYLEGETFORE, twin), editor->SendScintilla(Sci::SCI_STYLEGETFORE, kind));
        EXPECT_EQ(editor->SendScintilla(Sci::SCI_STYLEGETBACK, twin), editor->SendScintilla(Sci::SCI_STYLEGETBACK, kind));
        EXPECT_EQ(editor->SendScintilla(Sci::SCI_STYLEGETITALIC, twin), editor->SendScintilla(Sci::SCI_STYLEGETITALIC, kind));
        EXPECT_EQ(editor->SendScintilla(Sci::SCI_STYLEGETBOLD, twin), editor->SendScintilla(Sci::SCI_STYLEGETBOLD, kind));
        EXPECT_EQ(lexer->description(twin), lexer->description(kind));
    }
}

TEST_F(SynLexerTest, RuleChangesRecolour)
{
    setText(*editor, kProgram);
    colourAll(*editor);
    // With no comment rules left, the styled end drops to 0, so the next colouring covers the
    // whole document.
    syn.SetComments({});
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETENDSTYLED), 0);
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 1), "YOsIIIIss");
    EXPECT_EQ(lineStates(*editor), (std::vector<long>{4, 4, 4, 4, 4, 4}));

    std::vector<std::string> words = {"still"};
    // Adding a keyword recolours too: the colouring that follows shows "still" as a key.
    syn.SetKeyWords(words);
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 2), "KKKKKss");
}

TEST_F(SynLexerTest, NulByteInTheTextIsSpace)
{
    // The explicit length of 10 keeps both NULs; each is styled as space outside a comment and as
    // comment inside one.
    setText(*editor, std::string("a\0b /*\0*/c", 10));
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 0), "IsIsCCCCCI");
}

TEST_F(SynLexerTest, AttributeChangesReachEveryEditorOfTheHighlighter)
{
    QsciScintilla second;
    second.setUtf8(true);
    // A second editor on the same highlighter must follow each attribute change made after it is
    // attached.
    attachHighlighter(&second, &syn);
    syn.KeyAttri().setForeground(makeColor(10, 20, 30));
    // The style set lists no bold, so the key kind stops being bold even though it is bold by
    // default, as the font test shows.
    syn.KeyAttri().setStyle({fsItalic, fsUnderline});
    for (QsciScintilla* ed : {editor.get(), &second}) {
        EXPECT_EQ(ed->SendScintilla(Sci::SCI_STYLEGETFORE, tkKey), makeColor(10, 20, 30));
        EXPECT_FALSE(isBold(*ed, tkKey));
        EXPECT_EQ(ed->SendScintilla(Sci::SCI_STYLEGETITALIC, tkKey), 1);
        EXPECT_EQ(ed->SendScintilla(Sci::SCI_STYLEGETUNDERLINE, tkKey), 1);
    }
    // Both symbol kinds follow the symbol attribute; no own colour means the editor's ink.
    syn.SymbolAttri().setForeground(makeColor(0, 0, 255));
    EXPECT_EQ(second.SendScintilla(Sci::SCI_STYLEGETFORE, tkSymbol), makeColor(0, 0, 255));
    EXPECT_EQ(second.SendScintilla(Sci::SCI_STYLEGETFORE, tkUnknown), makeColor(0, 0, 255));
    EXPECT_EQ(second.SendScintilla(Sci::SCI_STYLEGETFORE, tkIdentifier), 0);
    EXPECT_FALSE(isBold(second, tkComment));
    EXPECT_EQ(second.SendScintilla(Sci::SCI_STYLEGETITALIC, tkComment), 0) << "the stored style replaced italic";
}

TEST_F(SynLexerTest, TextAreaBackground)
{
    auto back = [&](int style) { return editor->SendScintilla(Sci::SCI_STYLEGETBACK, style); };
    // The editor background reaches the default style and every kind without a background of its
    // own.
    lexer->setEditorBackground(QColor(1, 2, 3));
    EXPECT_EQ(back(Sci::STYLE_DEFAULT), makeColor(1, 2, 3));
    EXPECT_EQ(back(tkIdentifier), makeColor(1, 2, 3));
    EXPECT_EQ(back(tkPreDefFunc), clFuchsia) << "an attribute's own background stays";

    syn.SpaceAttri().setBackground(makeColor(200, 100, 50));   // paints the whole text area
    EXPECT_EQ(back(Sci::STYLE_DEFAULT), makeColor(200, 100, 50));
    EXPECT_EQ(back(tkIdentifier), makeColor(200, 100, 50));
    EXPECT_EQ(back(tkSpace), makeColor(200, 100, 50));
    EXPECT_EQ(back(tkPreDefFunc), clFuchsia);
    EXPECT_EQ(lexer->textAreaBackground(), QColor(200, 100, 50));

    // With clNone on the space attribute, the default style returns to the editor background set
    // above.
    syn.SpaceAttri().setBackground(clNone);
    EXPECT_EQ(back(Sci::STYLE_DEFAULT), makeColor(1, 2, 3));
}

TEST_F(SynLexerTest, EditorFont)
{
    QFont f(QStringLiteral("Courier"), 10);
    lexer->setEditorFont(f);
    // The buffer is zeroed so the name read back is NUL-terminated.
    char name[64] = {};
    editor->SendScintilla(Sci::SCI_STYLEGETFONT, tkIdentifier, name);
    EXPECT_EQ(QString::fromLatin1(name), QFont(f).family());
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_STYLEGETSIZE, tkKey), 10);
    // At the editor font, key is drawn bold and identifier is not.
    EXPECT_TRUE(isBold(*editor, tkKey));
    EXPECT_FALSE(isBold(*editor, tkIdentifier));
}

TEST_F(SynLexerTest, WordCharacters)
{
    auto wordChars = [&] {
        // A null buffer returns only the length; the second call fills a string of that size.
        // Sorting makes the comparison independent of order.
        const long n = editor->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<void*>(nullptr));
        std::string s(std::size_t(n), '\0');
        editor->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, s.data());
        std::sort(s.begin(), s.end());
        return s;
    };
    const std::string chars = wordChars();
    // By default every printable ASCII character from 33 up to 127 counts as a word character, and
    // space does not.
    for (int c = 33; c < 128; ++c)
        EXPECT_NE(chars.find(char(c)), std::string::npos) << c;
    EXPECT_EQ(chars.find(' '), std::string::npos);

    // The identifier characters replace the whole set rather than adding to it.
    syn.SetIdentifierChars("abc");
    EXPECT_EQ(wordChars(), "abc");
}

TEST_F(SynLexerTest, HighlighterGoneFirst)
{
    auto own = std::make_unique<TSynGeneralSyn>();
    QsciScintilla ed;
    SynLexer* lx = attachHighlighter(&ed, own.get());
    // Destroying the highlighter while the editor lives must clear the lexer's pointer to it.
    own.reset();
    EXPECT_EQ(lx->highlighter(), nullptr);
    setText(ed, "a b");
    colourAll(ed);   // nothing to colour with; no crash
    SUCCEED();
}

TEST_F(SynLexerTest, EditorGoneFirstAndReattach)
{
    {
        QsciScintilla ed;
        attachHighlighter(&ed, &syn);
    }
    // This change would reach the destroyed editor's lexer if that lexer had stayed among the
    // highlighter's listeners.
    syn.KeyAttri().setForeground(clGreen);   // the gone editor's lexer left the listeners
    // Attaching again to an editor that already has a lexer replaces that lexer; the checks below
    // find exactly one lexer child.
    SynLexer* again = attachHighlighter(editor.get(), &syn);
    EXPECT_EQ(editor->lexer(), again);
    EXPECT_EQ(attachedLexer(editor.get()), again);
    EXPECT_EQ(editor->findChildren<SynLexer*>().size(), 1);
    setText(*editor, "while");
    colourAll(*editor);
    EXPECT_EQ(lineStyles(*editor, 0), "KKKKK");
}

} // namespace
