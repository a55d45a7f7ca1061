#include <gtest/gtest.h>

#include "plan/plan_picture.h"

namespace rw {
namespace {

TrackWalk square()
{
    std::vector<TrackElement> elements;
    for (int side = 0; side < 4; ++side)
        for (std::uint8_t code : {2, 0, 43}) // station, straight, right turn
            elements.push_back({code, 0});
    return walkTrack(elements);
}

struct Size {
    int width, height;
};

TEST(PlanPicture, FitsTheTargetWithSquareTilesCentred)
{
    const TrackWalk walk = square();
    for (const Size size : {Size{128, 128}, Size{254, 200}, Size{16, 16}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const RgbPicture p = drawPlan(walk, size.width, size.height);
        ASSERT_EQ(p.width, size.width);
        ASSERT_EQ(p.height, size.height);
        ASSERT_EQ(p.rgb.size(), std::size_t(size.width * size.height * 3));
        EXPECT_EQ(p.pixel(0, 0), PlanBackground);
        EXPECT_EQ(p.pixel(size.width - 1, size.height - 1), PlanBackground);

        const PlanLayout l = planLayout(walk, size.width, size.height);
        ASSERT_GE(l.tileSize, 1);
        // The 6 x 6 tiles keep clear of the colour bar and sit in the middle
        // of the rows.
        EXPECT_LE(l.originX + 6 * l.tileSize, l.legendX);
        EXPECT_LE(std::abs((size.height - (l.originY + 6 * l.tileSize)) - l.originY), 1);
    }
}

TEST(PlanPicture, MarksStationsTrackAndHeights)
{
    const TrackWalk walk = square();
    const RgbPicture p = drawPlan(walk, 254, 200);
    const PlanLayout l = planLayout(walk, 254, 200);
    const int s = l.tileSize;
    ASSERT_GE(s, 12);
    auto left = [&](int x) { return l.originX + (x - walk.minX) * s; };
    auto top = [&](int y) { return l.originY + (y - walk.minY) * s; };

    // The station at the start of the second side, tile (3, 2): its edge is
    // the station colour, a quarter in from its corner the flat track's colour.
    EXPECT_EQ(p.pixel(left(3), top(2)), PlanStation);
    EXPECT_EQ(p.pixel(left(3) + s / 4, top(2) + s / 4), heightColour(0.5));
    // The line crosses the middle of the straight at (1, 0).
    EXPECT_EQ(p.pixel(left(1) + s / 2, top(0) + s / 2), PlanTrackLine);
    // The start arrow sits on tile (0, 0).
    EXPECT_EQ(p.pixel(left(0) + s / 2, top(0) + s / 2), PlanStart);
    // The inside of the ring is left empty.
    EXPECT_EQ(p.pixel(left(1) + s / 2, top(2) + s / 2), PlanBackground);
}

TEST(PlanPicture, HeightScaleRunsDarkToLight)
{
    auto lightness = [](Rgb c) { return 299 * c[0] + 587 * c[1] + 114 * c[2]; };
    int previous = -1;
    for (double t = 0.0; t <= 1.0; t += 0.125) {
        const int now = lightness(heightColour(t));
        EXPECT_GT(now, previous) << t;
        previous = now;
    }
    EXPECT_EQ(heightColour(-1.0), heightColour(0.0));
    EXPECT_EQ(heightColour(2.0), heightColour(1.0));

    // The bar shows the highest colour at its top and the lowest at its foot.
    std::vector<TrackElement> climb = {{6, 0}, {9, 0}};
    const TrackWalk walk = walkTrack(climb);
    const RgbPicture p = drawPlan(walk, 128, 128);
    const PlanLayout l = planLayout(walk, 128, 128);
    EXPECT_EQ(p.pixel(l.legendX + 1, l.legendY), heightColour(1.0));
    EXPECT_EQ(p.pixel(l.legendX + 1, l.legendY + l.legendHeight - 1), heightColour(0.0));
}

// The bar's ends are lettered in every picture large enough for it, the
// tool's files as well as the window's; a tiny one keeps the bar alone.
TEST(PlanPicture, TheBarsEndsAreLetteredWhereThereIsRoom)
{
    std::vector<TrackElement> climb = {{6, 0}, {9, 0}};
    const TrackWalk walk = walkTrack(climb);
    const auto lettered = [&](int width, int height, bool above) {
        const RgbPicture p = drawPlan(walk, width, height);
        const PlanLayout l = planLayout(walk, width, height);
        const int from = above ? 0 : l.legendY + l.legendHeight + 2;
        const int to = above ? l.legendY - 2 : height;
        for (int y = from; y < to; ++y)
            for (int x = l.legendX - 12; x < width; ++x)
                if (p.pixel(x, y) == PlanTrackLine)
                    return true;
        return false;
    };
    EXPECT_TRUE(lettered(254, 200, true));
    EXPECT_TRUE(lettered(254, 200, false));
    EXPECT_TRUE(lettered(120, 90, true));
    EXPECT_FALSE(lettered(60, 40, true));
}

} // namespace
} // namespace rw
