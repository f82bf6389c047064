/*
 * Checks that runEditCommand applies undo, redo, select all, copy, cut and paste to the editor it
 * is given even while another widget holds the focus, and that none of them moves that focus. Each
 * parameter lists commands run in order on a fresh editor with a starting selection, and names the
 * editor text and clipboard expected afterwards. A null editor makes every command do nothing.
 */
#include "ide/ui/edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

struct CommandCase {
    const char* name;
    std::vector<EditCommand> commands;
    int selFrom, selTo;      // selection before the commands (equal: caret only)
    QString text;            // editor text afterwards
    QString clipboard;       // clipboard afterwards
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class EditCommands : public ::testing::TestWithParam<CommandCase> {};

// Editor "alpha beta", clipboard "clip"; a line edit holds the focus throughout.
TEST_P(EditCommands, ActOnTheEditorOnly)
{
    const CommandCase& c = GetParam();
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* editor = new QsciScintilla(&window);
    editor->move(0, 30);
    editor->setUtf8(true);
    editor->setText("alpha beta");
    // Clearing the undo history keeps setText from being undone, so undo_with_nothing_to_undo
    // leaves the text unchanged.
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // Anchor and caret positions; equal values give a bare caret, as in the cut and copy cases
    // that leave the clipboard as "clip".
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, c.selFrom, c.selTo);
    window.show();
    // Focus goes to the line edit so a command routed to the focus widget instead of the editor
    // would show.
    other->setFocus();
    ASSERT_EQ(window.focusWidget(), other);
    QApplication::clipboard()->setText("clip");

    for (EditCommand command : c.commands)
        runEditCommand(editor, command);

    EXPECT_EQ(editor->text(), c.text);
    EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
    EXPECT_EQ(window.focusWidget(), other);
}

using E = EditCommand;
INSTANTIATE_TEST_SUITE_P(
    Commands, EditCommands,
    ::testing::Values(
        CommandCase{"copy_without_selection", {E::Copy}, 3, 3, "alpha beta", "clip"},
        CommandCase{"cut_without_selection", {E::Cut}, 3, 3, "alpha beta", "clip"},
        CommandCase{"copy_selection", {E::Copy}, 0, 5, "alpha beta", "alpha"},
        CommandCase{"cut_selection", {E::Cut}, 6, 10, "alpha ", "beta"},
        CommandCase{"cut_is_undoable", {E::Cut, E::Undo}, 6, 10, "alpha beta", "beta"},
        CommandCase{"paste_at_caret", {E::Paste}, 5, 5, "alphaclip beta", "clip"},
        CommandCase{"paste_replaces_selection", {E::Paste}, 0, 5, "clip beta", "clip"},
        CommandCase{"paste_undo_redo", {E::Paste, E::Undo, E::Redo}, 5, 5, "alphaclip beta", "clip"},
        CommandCase{"select_all_then_cut", {E::SelectAll, E::Cut}, 2, 2, "", "alpha beta"},
        CommandCase{"undo_with_nothing_to_undo", {E::Undo}, 0, 0, "alpha beta", "clip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditCommandsWithoutEditor, DoNothing)
{
    QApplication::clipboard()->setText("clip");
    // Each command must return without touching the clipboard when no editor is given.
    for (EditCommand c : {E::Undo, E::Redo, E::SelectAll, E::Copy, E::Cut, E::Paste})
        runEditCommand(nullptr, c);
    EXPECT_EQ(QApplication::clipboard()->text(), "clip");
}

} // namespace
