#include "platform/ui/window_frame.h"
#include "ide/ui/goto_line.h"

#include "support/scripted.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Scrolls: the view moves and no prompt appears; NoSuchLine: a valid integer beyond the last line;
// ConversionError: text that does not convert to a 32-bit integer.
enum class Outcome { Scrolls, NoSuchLine, ConversionError };

struct GotoCase {
    const char* name;
    QString typed;       // the field's text (pasted where it holds more than digits)
    int top;             // expected first visible line (0-based); -1: the last full page
    Outcome outcome;
};

void PrintTo(const GotoCase& c, std::ostream* os) { *os << c.name; }

// A shown editor of 100 lines with its caret on line 5 and line 20 at the top.
class GotoLine : public ::testing::TestWithParam<GotoCase> {
protected:
    void SetUp() override
    {
        QStringList lines;
        for (int i = 1; i <= 100; ++i)
            lines << QString("line %1").arg(i);
        editor.setUtf8(true);
        editor.setText(lines.join('\n'));
        editor.resize(400, 200);
        editor.show();
        editor.setCursorPosition(4, 2);
        editor.setFirstVisibleLine(20);
        dialog.setEditor(&editor);
    }

    QsciScintilla editor;
    TFIr_Linea dialog;
};

TEST_P(GotoLine, ButtonScrollsOrReportsAndAlwaysCloses)
{
    const GotoCase& c = GetParam();
    testsupport::ScriptedPrompts prompts;
    // Only the failing outcomes queue an OK answer, matching the single prompt they are expected
    // to show.
    if (c.outcome != Outcome::Scrolls)
        prompts.answer(platform::ButtonOk);
    dialog.show();
    dialog.edLinea->setText(c.typed);
    dialog.Button1->click();

    const int onScreen = int(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    const int expectedTop = c.outcome != Outcome::Scrolls ? 20 : c.top < 0 ? 100 - onScreen : c.top;
    EXPECT_EQ(editor.firstVisibleLine(), expectedTop);
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(dialog.isVisible());
    // The result is Accepted in every outcome, the failing ones included.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    switch (c.outcome) {
    case Outcome::Scrolls:
        EXPECT_TRUE(prompts.shown.empty());
        break;
    case Outcome::NoSuchLine:
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "La linea introducida no existe");
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        break;
    case Outcome::ConversionError:
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "'" + c.typed + "' is not a valid integer value");
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        break;
    }
}

// The cases sit at the 32-bit bounds: -2147483648 converts and lands on line one, 2147483647
// converts but names no line, and 2147483648 fails conversion, like letters do.
INSTANTIATE_TEST_SUITE_P(
    Lines, GotoLine,
    ::testing::Values(GotoCase{"first", "1", 0, Outcome::Scrolls},
                      GotoCase{"middle", "42", 41, Outcome::Scrolls},
                      GotoCase{"last_shows_last_page", "100", -1, Outcome::Scrolls},
                      GotoCase{"zero_gives_line_one", "0", 0, Outcome::Scrolls},
                      GotoCase{"pasted_negative", "-7", 0, Outcome::Scrolls},
                      GotoCase{"pasted_lowest_integer", "-2147483648", 0, Outcome::Scrolls},
                      GotoCase{"one_past_the_end", "101", 0, Outcome::NoSuchLine},
                      GotoCase{"largest_integer", "2147483647", 0, Outcome::NoSuchLine},
                      GotoCase{"empty", "", 0, Outcome::ConversionError},
                      GotoCase{"pasted_letters", "1a", 0, Outcome::ConversionError},
                      GotoCase{"beyond_32_bits", "2147483648", 0, Outcome::ConversionError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GotoLineDialog, WindowAndButton)
{
    TFIr_Linea dialog;
    dialog.ensureBuilt();
    EXPECT_EQ(dialog.windowTitle(), "Ir a linea");
    EXPECT_EQ(dialog.size(), scaled(QSize(155, 81)));
    EXPECT_EQ(dialog.Button1->text(), "Ir");
    EXPECT_TRUE(dialog.Button1->isDefault());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(GotoLineDialog, TypedLettersAreDroppedAndPasteIsNot)
{
    TFIr_Linea dialog;
    dialog.show();
    // keyClicks sends each character as a separate key, so letters, the space, the minus and the
    // dot are dropped; the Ctrl+V paste below shows that pasted text bypasses that filter.
    QTest::keyClicks(dialog.edLinea, "1a2 B-3.");
    EXPECT_EQ(dialog.edLinea->text(), "123");
    QTest::keyClick(dialog.edLinea, Qt::Key_Backspace);
    EXPECT_EQ(dialog.edLinea->text(), "12");
    QApplication::clipboard()->setText("x9");
    QTest::keyClick(dialog.edLinea, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.edLinea->text(), "12x9");
}

TEST(GotoLineDialog, KeepsTheNumberAndSelectsItOnShowing)
{
    QsciScintilla editor;
    editor.setText("a\nb\nc");
    editor.show();
    TFIr_Linea dialog;
    dialog.setEditor(&editor);
    dialog.show();
    QTest::keyClicks(dialog.edLinea, "2");
    QTest::keyClick(dialog.edLinea, Qt::Key_Return);   // Enter presses "Ir"
    EXPECT_FALSE(dialog.isVisible());
    // Showing again keeps "2" and selects it, so the digit typed next replaces it instead of
    // appending.
    dialog.show();
    EXPECT_EQ(dialog.edLinea->text(), "2");
    EXPECT_EQ(dialog.edLinea->selectedText(), "2");
    QTest::keyClicks(dialog.edLinea, "3");               // typing replaces it
    EXPECT_EQ(dialog.edLinea->text(), "3");
}

TEST(GotoLineDialog, WithoutAnEditorNothingHappensAndItCloses)
{
    TFIr_Linea dialog;
    dialog.setEditor(nullptr);
    dialog.show();
    dialog.edLinea->setText("");
    dialog.Button1->click();   // no conversion error either: the test main fails on any prompt
    EXPECT_FALSE(dialog.isVisible());
}

TEST(GotoLineDialog, AClosedEditorCountsAsNone)
{
    TFIr_Linea dialog;
    {
        QsciScintilla editor;
        // The editor is destroyed when this block ends, before the dialog is shown; the button
        // must then behave as with no editor and only close.
        dialog.setEditor(&editor);
    }
    dialog.show();
    dialog.edLinea->setText("1");
    dialog.Button1->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
