// The program start creates the FPG creator and the image-to-MAP converter, hidden, and the
// program's end destroys them.
#include "graphics/ui/convertir_a_map.h"
#include "graphics/ui/nuevo_fpg.h"
#include "app/program.h"
#include "support/main_window_fixture.h"

namespace {

class CreatorAndConverterAtStart : public testsupport::MainWindowTest {};

TEST_F(CreatorAndConverterAtStart, CreatedHiddenAndDestroyedAtTheEnd)
{
    start();
    ASSERT_NE(FNuevo_Fpg, nullptr);
    ASSERT_NE(FConvertir_a_Map, nullptr);
    EXPECT_FALSE(FNuevo_Fpg->isVisible());
    EXPECT_FALSE(FConvertir_a_Map->isVisible());
    destroyWindows();
    main = nullptr;
    EXPECT_EQ(FNuevo_Fpg, nullptr);
    EXPECT_EQ(FConvertir_a_Map, nullptr);
}

} // namespace
