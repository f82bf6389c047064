// The program start creates the graphics windows; the main window opens the two utilities modally.
#include "graphics/ui/utilidad_fpg.h"
#include "graphics/ui/utilidad_map.h"
#include "graphics/ui/ver_map.h"
#include "app/program.h"
#include "support/graphics_windows.h"
#include "support/main_window_fixture.h"

#include <QToolBar>

namespace {

using namespace testsupport;

class GraphicsAtStart : public MainWindowTest {};

// start() creates the three graphics windows hidden. Both the menu item and the tool button of
// each utility open it modally, and destroyWindows() must null every global.
TEST_F(GraphicsAtStart, WindowsExistAndTheMainWindowOpensTheUtilities)
{
    start();
    ASSERT_NE(FUtil_Map, nullptr);
    ASSERT_NE(FVer_Map, nullptr);
    ASSERT_NE(FUtil_Fpg, nullptr);
    EXPECT_FALSE(FUtil_Map->isVisible());
    EXPECT_FALSE(FUtil_Fpg->isVisible());
    auto toolButton = [this](const char* name) { return main->findChild<QAction*>(name); };
    ASSERT_NE(toolButton("ToolButton19"), nullptr);
    ASSERT_NE(toolButton("ToolButton20"), nullptr);
    // whileModal triggers the action and runs the check while the utility is shown.
    for (QAction* a : {main->Utilidadmap1, toolButton("ToolButton19")})
        whileModal(FUtil_Map, [a] { a->trigger(); }, [] { EXPECT_TRUE(FUtil_Map->isModal()); });
    for (QAction* a : {main->UtilidadFPG1, toolButton("ToolButton20")})
        whileModal(FUtil_Fpg, [a] { a->trigger(); }, [] { EXPECT_TRUE(FUtil_Fpg->isModal()); });
    // main is cleared too, since destroyWindows() has taken the windows down.
    destroyWindows();
    main = nullptr;
    EXPECT_EQ(FUtil_Map, nullptr);
    EXPECT_EQ(FVer_Map, nullptr);
    EXPECT_EQ(FUtil_Fpg, nullptr);
}

} // namespace
