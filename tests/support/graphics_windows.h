#pragma once
// The graphics windows (MAP utility, viewer, FPG utility) created as the program start creates
// them, over a temporary folder with scripted prompts and dialogs; helpers to drive their folder
// trees and their modal showings.
#include "graphics/ui/folder_tree.h"
#include "graphics/ui/utilidad_fpg.h"
#include "graphics/ui/utilidad_map.h"
#include "graphics/ui/ver_map.h"
#include "support/graphics_fixtures.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// What a double-click delivers to a widget: press, release, double-click, release.
void doubleClickAt(QWidget* w, QPoint pos);

// Double-clicks the node of path in the tree, as a user does, once the tree shows it. The tree's
// window is shown first.
void doubleClickInTree(FolderTree* tree, const QString& path);

// Runs action, which shows dialog modally; once the dialog is on the screen, check runs and the
// dialog is closed. Fails the test when the dialog never shows.
void whileModal(QDialog* dialog, const std::function<void()>& action, const std::function<void()>& check);

// Saves a picture of a widget to $KESTRUNE_SCREENSHOTS/<name>.png when that variable is set.
void saveScreenshot(QWidget* w, const QString& name);

class GraphicsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a graphics file (plain or gzip) into the temporary folder.
    QString file(const QString& name, const QByteArray& plain, Packing p = Packing::Plain)
    {
        return writeGraphicsFile(dir.path(), name, plain, p);
    }

    TempDir dir;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    // Whether the MAP utility counts as opened before the test (the FPG utility always does).
    bool mapUtilityOpened = true;
};

} // namespace testsupport
