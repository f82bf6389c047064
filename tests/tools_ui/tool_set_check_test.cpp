// The tool-set check with its error box.
#include "tools/core/tool_set.h"
#include "tools/ui/tool_set_check.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolSetCheck, ComplainsOnlyWhenAsked)
{
    testsupport::TempDir dir;
    const QString ruta = dir.path() + QLatin1Char('/');
    // Only three tools are written, so fpg.exe is missing.
    for (const QString& f : {kInterpreterFile, kCompilerFile, kMapToolFile})
        dir.write(f, "x");
    // Each box that is shown is recorded in prompts.shown, so the test can count the boxes and
    // inspect them.
    testsupport::ScriptedPrompts prompts;

    // With false as the second argument, the check fails without showing anything.
    EXPECT_FALSE(checkToolSet(ruta, false));
    EXPECT_TRUE(prompts.shown.empty());

    prompts.answer(platform::ButtonOk);
    EXPECT_FALSE(checkToolSet(ruta, true));
    ASSERT_EQ(prompts.shown.size(), 1u);
    const platform::Prompt& box = prompts.shown[0];
    EXPECT_EQ(box.caption, QStringLiteral("Kestrune"));
    EXPECT_EQ(box.icon, platform::PromptIcon::Error);
    EXPECT_EQ(box.buttons, int(platform::ButtonOk));
    EXPECT_EQ(box.text, QStringLiteral("No se han encontrado los archivos de tarqo en la ruta ") + ruta
                            + QStringLiteral("\rCambia la ruta en Configurar -> Configuracion general"));

    // Adding fpg.exe completes the set, so the check passes and no second box appears.
    dir.write(kFpgToolFile, "x");
    EXPECT_TRUE(checkToolSet(ruta, true));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

} // namespace
