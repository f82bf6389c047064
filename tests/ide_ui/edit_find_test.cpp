/*
 * Tests the find dialog and findInEditor against a QsciScintilla holding one line with five
 * occurrences of "begin" that differ in case and in word boundaries. The FindNext fixture connects
 * the dialog's findNext signal to findInEditor with the dialog's current options, so each click of
 * Find Next runs one search from the caret. Each parameter case lists the match starts one option
 * combination reaches in order, then checks that one more click changes nothing. Other tests cover
 * the dialog's kept state, a caret in mid-text, empty search text, a null editor and non-ASCII
 * text in UTF-8.
 */
#include "ide/ui/find_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

//                       0    5    10   15   20   25   30
const char* const kText = "Begin begin beginning xbegin begin";

// One option combination; starts are byte offsets into kText, and each match is the 5-byte
// "begin", so the expected selection runs from start to start + 5.
struct FindCase {
    const char* name;
    bool matchCase;
    bool wholeWord;
    bool up;
    std::vector<int> starts;   // match starts, in the order Find Next reaches them
};

// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// The dialog's Find Next wired to the search as the main window wires it; the test main fails
// on any message, so "nothing found" must show none.
class FindNext : public ::testing::TestWithParam<FindCase> {
protected:
    void SetUp() override
    {
        editor.setUtf8(true);
        editor.setText(kText);
        editor.resize(400, 200);
        editor.show();
        // The lambda reads dialog.options() only when the signal fires, so options set after SetUp
        // take effect; with the editor as context object, the connection ends when the editor is
        // destroyed.
        QObject::connect(&dialog, &FindDialog::findNext, &editor,
                         [this] { findInEditor(&editor, dialog.options()); });
    }

    std::pair<int, int> selection()
    {
        return {int(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)),
                int(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND))};
    }
    int caret() { return int(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)); }

    QsciScintilla editor;
    FindDialog dialog;
};

TEST_P(FindNext, WalksTheMatchesAndStopsAtTheLast)
{
    const FindCase& c = GetParam();
    const int length = int(strlen(kText));
    // Down starts at 0 and up at the end, so every match lies ahead; e.g. down_whole_word from 0
    // finds 0, 6 and 29 and skips 12 and 23, where "begin" is part of a longer word.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, c.up ? length : 0);
    dialog.execute();
    QTest::keyClicks(dialog.findText, "begin");
    dialog.matchCase->setChecked(c.matchCase);
    dialog.wholeWord->setChecked(c.wholeWord);
    (c.up ? dialog.up : dialog.down)->setChecked(true);

    // The focus must start off the editor, or the check inside the loop could not show that the
    // click moves it there.
    ASSERT_NE(editor.focusWidget(), &editor);
    for (int start : c.starts) {
        dialog.findNextButton->click();
        EXPECT_EQ(editor.focusWidget(), &editor);   // the focus goes to the editor
        EXPECT_EQ(selection(), std::make_pair(start, start + 5));
        // Up leaves the caret at the match start and down at its end, so the next search continues
        // beyond the match either way.
        EXPECT_EQ(caret(), c.up ? start : start + 5);
    }
    const auto last = selection();
    const int lastCaret = caret();
    dialog.findNextButton->click();
    EXPECT_EQ(selection(), last);   // no wrap-around
    EXPECT_EQ(caret(), lastCaret);
}

// The match-case cases drop 0 because kText starts with "Begin"; the whole-word cases drop 12 and
// 23.
INSTANTIATE_TEST_SUITE_P(
    Options, FindNext,
    ::testing::Values(FindCase{"down_any_case", false, false, false, {0, 6, 12, 23, 29}},
                      FindCase{"down_match_case", true, false, false, {6, 12, 23, 29}},
                      FindCase{"down_whole_word", false, true, false, {0, 6, 29}},
                      FindCase{"down_whole_word_match_case", true, true, false, {6, 29}},
                      FindCase{"up_any_case", false, false, true, {29, 23, 12, 6, 0}},
                      FindCase{"up_whole_word_match_case", true, true, true, {29, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindDialogState, StartsDownAndKeepsTextAndOptionsBetweenUses)
{
    FindDialog dialog;
    EXPECT_TRUE(dialog.down->isChecked());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_FALSE(dialog.findNextButton->isEnabled());   // nothing to find yet
    dialog.execute();
    QTest::keyClicks(dialog.findText, "Begin");
    EXPECT_TRUE(dialog.findNextButton->isEnabled());
    dialog.matchCase->setChecked(true);
    dialog.up->setChecked(true);
    // Cancel hides the dialog without resetting it, so the next execute shows the same text and
    // options, with the text selected so that typing replaces it.
    dialog.cancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.execute();
    EXPECT_TRUE(dialog.isVisible());
    const FindOptions o = dialog.options();
    EXPECT_EQ(o.text, "Begin");
    EXPECT_TRUE(o.matchCase);
    EXPECT_FALSE(o.wholeWord);
    EXPECT_TRUE(o.up);
    EXPECT_EQ(dialog.findText->selectedText(), "Begin");
}

TEST(FindInEditor, MidTextCaretAndEmptyTextAndNoEditor)
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(kText);
    editor.show();
    // From a caret inside the text: down finds the next match, up the one before.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 14);
    // From 14, inside "beginning", a whole-word search down reaches 29 and up reaches 6; the match
    // at 12 that holds the caret is not a whole word.
    EXPECT_TRUE(findInEditor(&editor, {"begin", false, true, false}));
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 29);
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 14);
    EXPECT_TRUE(findInEditor(&editor, {"begin", false, true, true}));
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 6);

    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3);
    // An empty search text returns false and leaves the caret and selection where they were.
    EXPECT_FALSE(findInEditor(&editor, {"", false, false, false}));
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 3);
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 3);
    // A null editor gives false rather than a search.
    EXPECT_FALSE(findInEditor(nullptr, {"begin", false, false, false}));
}

TEST(FindInEditor, NonAsciiTextInUtf8)
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QString::fromUtf8("año Año año"));
    editor.show();
    // The caret sits after the first byte, so a case-sensitive search down skips the first word
    // and selects the capitalised one; the next search finds nothing, since the last word differs
    // in case and there is no wrap-around.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1);
    EXPECT_TRUE(findInEditor(&editor, {QString::fromUtf8("Año"), true, false, false}));
    EXPECT_EQ(editor.selectedText(), QString::fromUtf8("Año"));
    EXPECT_FALSE(findInEditor(&editor, {QString::fromUtf8("Año"), true, false, false}));
}

} // namespace
