// The place of a picture in its frame: one factor both ways, the largest that fits, centred.
#include "platform/core/picture_place.h"

#include <gtest/gtest.h>

TEST(PicturePlace, OneFactorBothWaysCentredInThePlace)
{
    struct Case {
        QRect place;
        QSize picture;
        QRect expected;
    };
    const Case cases[] = {
        {{0, 1, 116, 290}, {116, 290}, {0, 1, 116, 290}},       // the original font: as it is
        {{0, 1, 149, 312}, {116, 290}, {12, 1, 125, 312}},      // 1.28 across, 1.08 down: 1.08 both ways
        {{0, 1, 130, 400}, {116, 290}, {0, 38, 130, 325}},      // taller than wide: the width decides
        {{10, 20, 232, 580}, {116, 290}, {10, 20, 232, 580}},   // twice the size
        {{0, 0, 200, 100}, {116, 290}, {80, 0, 40, 100}},
        {{0, 0, 149, 312}, {0, 0}, {}},                         // no picture
        {{0, 0, 0, 0}, {116, 290}, {}},
    };
    for (const Case& c : cases) {
        const QRect got = platform::picturePlace(c.place, c.picture);
        EXPECT_EQ(got, c.expected) << c.place.width() << "x" << c.place.height();
        if (!got.isEmpty()) {
            EXPECT_TRUE(c.place.contains(got));
            EXPECT_NEAR(double(got.width()) / got.height(), double(c.picture.width()) / c.picture.height(), 0.01);
        }
    }
}
