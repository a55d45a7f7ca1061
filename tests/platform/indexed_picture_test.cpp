/*
 * Checks that resizing a picture moves its pixels to the new row length, fills new ones with zero
 * and keeps the size and the pixel store in step.
 */
#include <gtest/gtest.h>

#include "platform/indexed_picture.h"

namespace rw {
namespace {

TEST(IndexedPicture, ResizingKeepsThePixelsThatStillFitAndZeroesNewOnes)
{
    IndexedPicture p(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p.setPixel(x, y, std::uint8_t(10 * y + x + 1));

    p.setSize(4, 3);
    const std::uint8_t grown[3][4] = {{1, 2, 3, 0}, {11, 12, 13, 0}, {0, 0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(p.pixel(x, y), grown[y][x]) << x << ", " << y;

    p.setSize(2, 1);
    EXPECT_EQ(p.pixels(), (std::vector<std::uint8_t>{1, 2}));

    // A negative width counts as 0 while the height stays 7.
    p.setSize(-5, 7);
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.pixels().empty());
    EXPECT_EQ(p, IndexedPicture(0, 7));
}

} // namespace
} // namespace rw
