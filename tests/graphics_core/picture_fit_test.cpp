// Where the viewer opens on a screen's available area; scroll bars of 16 pixels.
#include "graphics/core/picture_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewerFrame, KeepsTheWantedSizeWhereItFitsAndNeverLeavesTheArea)
{
    struct Case {
        const char* name;
        QSize wanted;
        QRect available;
        QRect frame;
    };
    constexpr int kBar = 16;
    // A screen of 1024 x 768 whose panel takes its top 32 pixels, and a second screen to its right.
    const QRect panelled(0, 32, 1024, 736);
    const QRect second(1024, 0, 800, 600);
    const Case cases[] = {
        {"fits_centred", QSize(326, 224), panelled, QRect(349, 288, 326, 224)},
        {"exactly_the_area", QSize(1024, 736), panelled, panelled},
        {"4096_square", QSize(4102, 4120), panelled, panelled},
        {"too_wide", QSize(2000, 100), panelled, QRect(0, 342, 1024, 116)},
        {"too_high", QSize(100, 2000), panelled, QRect(454, 32, 116, 736)},
        {"too_high_and_screen_wide", QSize(1020, 2000), panelled, panelled},
        {"second_screen", QSize(4102, 4120), second, second},
        {"second_screen_fits", QSize(206, 124), second, QRect(1321, 238, 206, 124)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = viewerFrame(c.wanted, c.available, kBar);
        EXPECT_EQ(frame, c.frame);
        EXPECT_TRUE(c.available.contains(frame));
    }
}

} // namespace
