#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "plan/track_render.h"
#include "preview/game_palette.h"
#include "preview/preview_import.h"
#include "design/design_file.h"
#include "support/test_support.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint8_t>;

// Colour codes no two of which share a palette index, nor with the dark
// backdrop, the ground or the light-orange platforms.
constexpr std::uint8_t SpineCode = 28;   // bright red
constexpr std::uint8_t RailCode = 18;    // yellow
constexpr std::uint8_t SupportCode = 7;  // light blue

// An original-layout design holding the codes as its track.
Bytes designOf(const Codes& codes, std::uint8_t rideType = 52)
{
    Bytes b(56, 0);
    b[0] = rideType;
    b[0x20] = SpineCode;
    b[0x21] = RailCode;
    b[0x22] = SupportCode;
    for (std::uint8_t c : codes) {
        b.push_back(c);
        b.push_back(0);
    }
    b.push_back(255);
    return b;
}

Codes concat(std::initializer_list<Codes> parts)
{
    Codes out;
    for (const Codes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A 6 x 2 circuit: a station and four straights, a right turn, a straight, a
// right turn, and back the same way. Closed and flat.
const Codes FlatSide = {2, 0, 0, 0, 0, 43};
const Codes Return = {0, 43};
const Codes FlatCircuit = concat({FlatSide, Return, FlatSide, Return});
// The same circuit with the far side's straights rising a land step and
// coming down again.
const Codes HillCircuit = concat({FlatSide, Return, {2, 6, 9, 12, 15, 43}, Return});
// Four right quarter turns: a ring the same from every side.
const Codes Ring = {43, 43, 43, 43};
// Everything at once: a lift, a drop, a vertical loop, a helix, turns both
// ways, banking and a station. It need not close.
const Codes Sampler = {2, 2, 0, 6, 4, 4, 4, 9, 43, 12, 10, 10, 10, 15, 0, 41, 0, 44, 0, 88, 88, 0, 42, 0, 17, 0, 3};

Bytes gameDesign() { return checkDesignFile(test::readTestData("wooden-simple.TD4")).design; }

Bytes mirrored(const Bytes& design)
{
    MemoryStream s(design);
    mirrorTrackData(s);
    return Bytes(s.bytes().begin(), s.bytes().end());
}

IndexedPicture flipped(const IndexedPicture& p)
{
    IndexedPicture out(p.width(), p.height());
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            out.setPixel(p.width() - 1 - x, y, p.pixel(x, y));
    return out;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    std::size_t count = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

template <typename Pick>
Box boxOf(const IndexedPicture& p, Pick pick)
{
    Box b;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (pick(p.pixel(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

bool inRamp(const ColourRamp& ramp, std::uint8_t index)
{
    return std::find(ramp.begin(), ramp.end(), index) != ramp.end();
}

struct Picked {
    TrackPalette palette = trackPalette({SpineCode, RailCode, SupportCode});
    bool track(std::uint8_t i) const { return inRamp(palette.spine, i) || inRamp(palette.rails, i); }
    bool support(std::uint8_t i) const { return inRamp(palette.supports, i); }
    bool drawn(std::uint8_t i) const { return i != palette.background; }
};

TEST(TrackRender, TestColoursStayApart)
{
    // The tests below tell track from the rest by colour alone.
    const Picked k;
    for (int i = 0; i < 256; ++i) {
        const auto c = std::uint8_t(i);
        const int roles = k.track(c) + k.support(c) + inRamp(k.palette.platform, c) + (c == k.palette.ground)
                        + (c == k.palette.background);
        EXPECT_LE(roles, 1) << i;
    }
}

TEST(TrackRender, EveryPixelIsAGameColourAtTheSizeAsked)
{
    const Bytes broken = designOf({2, 0, 141, 0});
    const Bytes maze = designOf({0, 0, 1, 0, 2, 0}, 20);
    const Bytes designs[] = {gameDesign(), designOf(Sampler), designOf({}), maze, broken, Bytes(9, 3), Bytes{}};
    struct Size {
        int width, height;
    };
    for (const Bytes& d : designs) {
        for (const Size s : {Size{254, 200}, Size{40, 31}, Size{1000, 300}}) {
            for (int view = 0; view < 4; ++view) {
                const IndexedPicture p = renderTrack(DesignView(d), s.width, s.height, view);
                ASSERT_EQ(p.width(), s.width);
                ASSERT_EQ(p.height(), s.height);
                for (std::uint8_t i : p.pixels()) {
                    // 10 to 229 are the game's fixed colours; the rest are
                    // transparent, animated or remapped.
                    ASSERT_GE(i, 10);
                    ASSERT_LE(i, 229);
                    ASSERT_EQ(canonicalPaletteIndex(i), i);
                }
            }
        }
    }
}

TEST(TrackRender, NothingToWalkLeavesTheBackdrop)
{
    for (const Bytes& d : {designOf({}), designOf({0, 0, 1, 0, 2, 0}, 20), Bytes(9, 3)}) {
        const IndexedPicture p = renderTrack(DesignView(d), 64, 48, 0);
        const Bytes cleared(p.pixels().size(), trackPalette(trackColoursOf(DesignView(d))).background);
        EXPECT_EQ(p.pixels(), cleared);
    }
}

TEST(TrackRender, AWalkThatStopsShowsWhatWasWalked)
{
    // A diagonal piece cannot follow a straight: the walk ends before it.
    const IndexedPicture stopped = renderTrack(DesignView(designOf({2, 0, 141, 0, 0})), 254, 200, 0);
    const IndexedPicture walked = renderTrack(DesignView(designOf({2, 0})), 254, 200, 0);
    EXPECT_EQ(stopped, walked);
    const Picked k;
    EXPECT_GT(boxOf(walked, [&](std::uint8_t i) { return k.track(i); }).count, 0u);
}

TEST(TrackRender, FlatTrackLiesOnItsGroundAndAHillRisesAboveIt)
{
    const Picked k;
    const Bytes flat = designOf(FlatCircuit), hill = designOf(HillCircuit);
    const TrackWalk flatWalk = walkTrack(DesignView(flat)), hillWalk = walkTrack(DesignView(hill));
    ASSERT_TRUE(flatWalk.closed);
    ASSERT_TRUE(hillWalk.closed);
    ASSERT_GT(hillWalk.maxHeight, 0);

    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        const TrackPath flatPath = trackPath(flatWalk), hillPath = trackPath(hillWalk);
        const IndexedPicture flatPicture = renderTrack(DesignView(flat), 254, 200, view);
        const IndexedPicture hillPicture = renderTrack(DesignView(hill), 254, 200, view);
        const TrackProjection fp = trackProjection(flatWalk, flatPath, 254, 200, view);
        const TrackProjection hp = trackProjection(hillWalk, hillPath, 254, 200, view);

        // Flat: the track keeps to the band its tiles span on the ground,
        // and stands on nothing.
        double top = 1e9, bottom = -1e9;
        for (const PlanTile& t : flatWalk.tiles)
            for (const double d : {-0.5, 0.5}) {
                top = std::min({top, fp.toPixel(t.x + d, t.y, 0)[1], fp.toPixel(t.x, t.y + d, 0)[1]});
                bottom = std::max({bottom, fp.toPixel(t.x + d, t.y, 0)[1], fp.toPixel(t.x, t.y + d, 0)[1]});
            }
        const Box flatTrack = boxOf(flatPicture, [&](std::uint8_t i) { return k.track(i); });
        ASSERT_GT(flatTrack.count, 0u);
        EXPECT_GE(flatTrack.top, int(top));
        EXPECT_LE(flatTrack.bottom, int(bottom) + 1);
        EXPECT_EQ(boxOf(flatPicture, [&](std::uint8_t i) { return k.support(i); }).count, 0u);

        // Hill: the top of the rise (the end of the up25ToFlat piece) is
        // drawn a land step up, where the flat circuit draws nothing, and
        // stands on supports.
        const PathPiece& crest = hillPath.pieces[10];
        const PathPoint c = hillPath.points[crest.firstPoint + crest.pointCount - 1];
        ASSERT_EQ(c.z, 16.0);
        auto trackNear = [&](const IndexedPicture& p, std::array<double, 2> at) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (k.track(p.pixel(int(at[0]) + dx, int(at[1]) + dy)))
                        return true;
            return false;
        };
        EXPECT_TRUE(trackNear(hillPicture, hp.toPixel(c.x, c.y, c.z)));
        EXPECT_FALSE(trackNear(hillPicture, hp.toPixel(c.x, c.y, 0)));
        EXPECT_TRUE(trackNear(flatPicture, fp.toPixel(c.x, c.y, 0)));
        EXPECT_GT(boxOf(hillPicture, [&](std::uint8_t i) { return k.support(i); }).count, 0u);
    }
}

TEST(TrackRender, ViewsTurnTheTrack)
{
    const Picked k;
    auto track = [&](const Bytes& d, int view) {
        return boxOf(renderTrack(DesignView(d), 254, 200, view), [&](std::uint8_t i) { return k.track(i); });
    };

    // A ring looks the same from every side.
    const Bytes ring = designOf(Ring);
    const Box ring0 = track(ring, 0);
    for (int view = 1; view < 4; ++view) {
        const Box b = track(ring, view);
        EXPECT_NEAR(b.width(), ring0.width(), 1) << view;
        EXPECT_NEAR(b.height(), ring0.height(), 1) << view;
        EXPECT_NEAR(double(b.count), double(ring0.count), ring0.count * 0.01) << view;
    }

    // A long flat circuit: half a turn shows it the same size; a quarter
    // turn shows it along the other diagonal of the screen, which for the
    // game's projection is the same size too, while the picture changes.
    const Bytes flat = designOf(FlatCircuit);
    const Box flatBoxes[] = {track(flat, 0), track(flat, 1), track(flat, 2), track(flat, 3)};
    for (int view = 1; view < 4; ++view) {
        EXPECT_NEAR(flatBoxes[view].width(), flatBoxes[0].width(), 1) << view;
        EXPECT_NEAR(flatBoxes[view].height(), flatBoxes[0].height(), 1) << view;
    }
    const Bytes sampler = designOf(Sampler);
    for (int view = 1; view < 4; ++view)
        EXPECT_NE(renderTrack(DesignView(sampler), 254, 200, view), renderTrack(DesignView(sampler), 254, 200, 0));
}

// The fronts' Turn Right is a clockwise turn of the picture the player
// sees: the game's station, off the middle of its circuit, goes round the
// picture's centre clockwise (on a screen whose y runs down, each place is
// to the right of the one before as seen from the centre), a quarter turn
// a step, and Turn Left brings it back.
TEST(TrackRender, TurningClockwiseTakesTheTrackRoundClockwise)
{
    const Bytes design = gameDesign();
    const TrackPalette palette = trackPalette(trackColoursOf(DesignView(design)));
    const auto station = [&](int view) {
        const Box b = boxOf(renderTrack(DesignView(design), 254, 200, view),
                            [&](std::uint8_t i) { return inRamp(palette.platform, i); });
        EXPECT_GT(b.count, 20u) << view;
        return std::array<double, 2>{(b.left + b.right) / 2.0 - 127.0, (b.top + b.bottom) / 2.0 - 100.0};
    };
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        const int right = turnedTrackView(view, 1);
        EXPECT_NE(right, view);
        EXPECT_EQ(turnedTrackView(right, -1), view);
        EXPECT_EQ(turnedTrackView(view, 4), view);
        EXPECT_EQ(turnedTrackView(view, 2), turnedTrackView(view, -2));
        const auto from = station(view);
        const auto to = station(right);
        const double cross = from[0] * to[1] - from[1] * to[0];
        const double dot = from[0] * to[0] + from[1] * to[1];
        // Clockwise, and nearer a quarter turn than none or half.
        EXPECT_GT(cross, std::abs(dot)) << from[0] << "," << from[1] << " -> " << to[0] << "," << to[1];
    }
}

TEST(TrackRender, AMirroredTrackIsTheMirrorImageFromTheMirroredView)
{
    // Mirroring the track across its start heading swaps what the views see
    // left and right: view v of the track is view 1 - v of its mirror image,
    // flipped.
    const Bytes designs[] = {gameDesign(), designOf(Sampler), designOf(HillCircuit)};
    for (const Bytes& d : designs) {
        const Bytes m = mirrored(d);
        ASSERT_NE(m, d);
        for (int view = 0; view < 4; ++view) {
            SCOPED_TRACE("view " + std::to_string(view));
            const IndexedPicture original = renderTrack(DesignView(d), 254, 200, view);
            EXPECT_EQ(renderTrack(DesignView(m), 254, 200, (1 - view) & 3), flipped(original));
        }
    }
}

TEST(TrackRender, TheGamesDesignIsDrawnWholeAndCentred)
{
    const Bytes design = gameDesign();
    const TrackColours colours = trackColoursOf(DesignView(design));
    const TrackPalette palette = trackPalette(colours);
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        const IndexedPicture p = renderTrack(DesignView(design), 254, 200, view);
        const Box track = boxOf(p, [&](std::uint8_t i) { return inRamp(palette.rails, i); });
        EXPECT_GT(track.count, 200u);
        const Box drawn = boxOf(p, [&](std::uint8_t i) { return i != palette.background; });
        // Clear of the edges, about as far from left as right and from top
        // as bottom, and filling the picture one way or the other.
        EXPECT_GE(drawn.left, 4);
        EXPECT_GE(drawn.top, 4);
        EXPECT_LE(drawn.right, 249);
        EXPECT_LE(drawn.bottom, 195);
        EXPECT_NEAR(drawn.left, 253 - drawn.right, 2);
        EXPECT_NEAR(drawn.top, 199 - drawn.bottom, 2);
        EXPECT_TRUE(drawn.width() > 254 * 8 / 10 || drawn.height() > 200 * 8 / 10);
    }
}

TEST(TrackRender, ColoursComeFromTheLayoutsOwnBytes)
{
    Bytes original(300, 0);
    original[0x20] = 3;
    original[0x21] = 0x20 | 17; // only the low five bits name a colour
    original[0x22] = 31;
    EXPECT_EQ(trackColoursOf(DesignView(original)), (TrackColours{3, 17, 31}));

    Bytes expansion = original;
    expansion[7] = 0x04;
    expansion[0x38] = 9;
    expansion[0x3C] = 12;
    expansion[0x40] = 25;
    EXPECT_EQ(trackColoursOf(DesignView(expansion)), (TrackColours{9, 12, 25}));

    // Black track goes on a light backdrop, white track on a dark one.
    const TrackPalette black = trackPalette({0, 0, 0}), white = trackPalette({2, 2, 2});
    EXPECT_GT(GamePaletteTable[black.background].green, GamePaletteTable[black.rails[7]].green);
    EXPECT_LT(GamePaletteTable[white.background].green, GamePaletteTable[white.rails[0]].green);
    // The platforms never wear the track's colour.
    const TrackPalette orange = trackPalette({20, 20, 20});
    EXPECT_NE(orange.platform, orange.rails);
}

} // namespace
} // namespace rw
