// Opening a .prg that is no regular file (a FIFO that no one writes, /dev/zero, a folder, a unix
// socket) from the open dialog: refused at once with the reason, and no editor window is left.
#include "support/deadline.h"
#include "support/main_window_fixture.h"

#include <QMenu>

namespace {

using namespace testsupport;

TEST_F(MainWindowTest, OpeningANonRegularFileIsRefusedWithItsReason)
{
    start();
    int n = 0;
    for (const NonRegular kind : kNonRegularKinds) {
        const std::string what = std::string("open of a ") + nonRegularName(kind);
        SCOPED_TRACE(what);
        const QString path = dir.file(QStringLiteral("%1.prg").arg(++n));
        const NonRegularFile made(path, kind);
        dialogs.choose(path);
        prompts.answer(platform::ButtonOk);
        {
            const Deadline limit(what, made.fifo());
            main->Abrir->trigger();
        }
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text.toStdString(),
                  ("Cannot open file \"" + path + "\". Not a regular file").toStdString());
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_TRUE(main->editors().isEmpty());
        EXPECT_EQ(main->Num_Recientes, 0);
        prompts.shown.clear();
    }
}

} // namespace
