#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "design/design_file.h"
#include "plan/track_mesh.h"
#include "plan/track_render.h"
#include "preview/game_palette.h"
#include "preview/preview_import.h"
#include "support/test_support.h"
#include "track/car_path.h"
#include "track/piece_joins.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint8_t>;

// Colour codes no two of which share a palette index, nor with the dark
// backdrop, the ground, the light-orange platforms or the chain's greys.
constexpr std::uint8_t SpineCode = 28;   // bright red
constexpr std::uint8_t RailCode = 18;    // yellow
constexpr std::uint8_t SupportCode = 9;  // teal
constexpr std::uint8_t BodyCode = 12;    // dark green
constexpr std::uint8_t TrimCode = 30;    // bright pink
// A second scheme, again apart from all of those.
constexpr std::uint8_t SecondSpine = 4;  // light purple
constexpr std::uint8_t SecondRails = 22; // light brown

constexpr std::uint8_t Wooden = 0, Looping = 19, LogFlume = 23, Inverted = 3;

struct Piece {
    std::uint8_t code;
    std::uint8_t flags = 0;
};

// A design holding the pieces as its track, in the original layout or the
// expansion one, with the test colours and cars cars to its train.
Bytes designOf(const std::vector<Piece>& pieces, std::uint8_t rideType = Looping, bool expansion = false,
               std::uint8_t cars = 1)
{
    Bytes b(expansion ? 196 : 56, 0);
    b[0] = rideType;
    b[0x08] = BodyCode;
    b[0x09] = TrimCode;
    b[0x25] = cars;
    if (expansion) {
        b[7] = 0x04;
        for (int i = 0; i < 4; ++i) {
            b[0x38 + i] = i == 1 ? SecondSpine : SpineCode;
            b[0x3C + i] = i == 1 ? SecondRails : RailCode;
            b[0x40 + i] = SupportCode;
        }
    } else {
        b[0x20] = SpineCode;
        b[0x21] = RailCode;
        b[0x22] = SupportCode;
    }
    for (const Piece& p : pieces) {
        b.push_back(p.code);
        b.push_back(p.flags);
    }
    b.push_back(255);
    return b;
}

Bytes designOf(const Codes& codes, std::uint8_t rideType = Looping)
{
    std::vector<Piece> pieces;
    for (const std::uint8_t c : codes)
        pieces.push_back({c});
    return designOf(pieces, rideType);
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
// A station, a lift and a drop, a loop, a corkscrew each way and a helix.
const Codes Looper = {2, 3, 1, 6, 4, 4, 9, 0, 12, 10, 15, 6, 41, 15, 0, 59, 60, 0, 19, 45, 88, 88, 90, 90, 21, 0};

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
    double sumY = 0.0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double meanY() const { return sumY / double(count); }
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
                b.sumY += y;
                ++b.count;
            }
    return b;
}

double luminance(std::uint8_t index)
{
    const PaletteEntry& e = GamePaletteTable[index];
    return 0.299 * e.red + 0.587 * e.green + 0.114 * e.blue;
}

bool inRamp(const ColourRamp& ramp, std::uint8_t index)
{
    return std::find(ramp.begin(), ramp.end(), index) != ramp.end();
}

struct Picked {
    TrackPalette palette = trackPaletteOf(DesignView(designOf(Codes{})));
    const SchemeRamps& first() const { return palette.schemes[0]; }
    bool track(std::uint8_t i) const { return inRamp(first().spine, i) || inRamp(first().rails, i); }
    bool support(std::uint8_t i) const { return inRamp(first().supports, i); }
    bool chain(std::uint8_t i) const { return inRamp(first().chain, i); }
    bool car(std::uint8_t i) const { return inRamp(palette.carBody, i) || inRamp(palette.carTrim, i); }
    bool drawn(std::uint8_t i) const { return i != palette.background && i != palette.ground; }
};

IndexedPicture render(const Bytes& d, int view = 0, int width = 254, int height = 200)
{
    return renderTrack(DesignView(d), width, height, view);
}

TEST(TrackRender, TestColoursStayApart)
{
    // The tests below tell each part from the rest by colour alone.
    const Picked k;
    const TrackPalette second = trackPaletteOf(DesignView(designOf(std::vector<Piece>{}, Looping, true)));
    for (int i = 0; i < 256; ++i) {
        const auto c = std::uint8_t(i);
        const int roles = k.track(c) + k.support(c) + k.chain(c) + inRamp(k.palette.carBody, c)
                        + inRamp(k.palette.carTrim, c) + inRamp(k.palette.platform, c) + (c == k.palette.ground)
                        + (c == k.palette.background) + inRamp(second.schemes[1].spine, c)
                        + inRamp(second.schemes[1].rails, c);
        EXPECT_LE(roles, 1) << i;
    }
}

TEST(TrackRender, EveryPixelIsAGameColourAtTheSizeAsked)
{
    const Bytes broken = designOf(Codes{2, 0, 141, 0});
    const Bytes maze = designOf(Codes{0, 0, 1, 0, 2, 0}, 20);
    const Bytes designs[] = {gameDesign(),   designOf(Sampler), designOf(Looper, Wooden), designOf(Looper, Inverted),
                             designOf(FlatCircuit, LogFlume), designOf(Codes{}), maze, broken, Bytes(9, 3), Bytes{}};
    struct Size {
        int width, height;
    };
    for (const Bytes& d : designs) {
        for (const Size s : {Size{254, 200}, Size{40, 31}, Size{1000, 300}}) {
            for (int view = 0; view < 4; ++view) {
                const IndexedPicture p = render(d, view, s.width, s.height);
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
    for (const Bytes& d : {designOf(Codes{}), designOf(Codes{0, 0, 1, 0, 2, 0}, 20), Bytes(9, 3)}) {
        const IndexedPicture p = render(d, 0, 64, 48);
        const Bytes cleared(p.pixels().size(), trackPaletteOf(DesignView(d)).background);
        EXPECT_EQ(p.pixels(), cleared);
    }
}

TEST(TrackRender, AWalkThatStopsShowsWhatWasWalked)
{
    // A diagonal piece cannot follow a straight: the walk ends before it.
    const IndexedPicture stopped = render(designOf(Codes{2, 0, 141, 0, 0}));
    const IndexedPicture walked = render(designOf(Codes{2, 0}));
    EXPECT_EQ(stopped, walked);
    const Picked k;
    EXPECT_GT(boxOf(walked, [&](std::uint8_t i) { return k.track(i); }).count, 0u);
}

TEST(TrackRender, ARendererDrawsEachPictureAsAFreshOneWould)
{
    // Buffers kept from a large drawing, a long one and a small one never
    // show in the next.
    TrackRenderer renderer;
    const Bytes looper = designOf(Looper), flat = designOf(FlatCircuit), game = gameDesign();
    const IndexedPicture fresh = render(flat, 1);
    renderer.render(DesignView(looper), 1500, 900, 2);
    EXPECT_EQ(renderer.render(DesignView(flat), 254, 200, 1), fresh);
    renderer.render(DesignView(game), 40, 31, 0);
    EXPECT_EQ(renderer.render(DesignView(flat), 254, 200, 1), fresh);
}

TEST(TrackRender, FlatTrackStandsOnNothingAndAHillOnSupports)
{
    const Picked k;
    const Bytes flat = designOf(FlatCircuit), hill = designOf(HillCircuit);
    const TrackWalk hillWalk = walkTrack(DesignView(hill));
    ASSERT_TRUE(hillWalk.closed);
    // The top of the rise: the end of the up25ToFlat piece.
    const CarPath path = carPath(hillWalk);
    const CarPathPoint crest = path.pointsOf(path.pieces[10]).back();
    ASSERT_EQ(crest.z, 16.0);

    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        const IndexedPicture flatPicture = render(flat, view), hillPicture = render(hill, view);
        EXPECT_EQ(boxOf(flatPicture, [&](std::uint8_t i) { return k.support(i); }).count, 0u);
        EXPECT_GT(boxOf(hillPicture, [&](std::uint8_t i) { return k.support(i); }).count, 20u);

        // The crest is drawn a land step up, where the ground under it is not.
        const TrackProjection hp = trackProjection(DesignView(hill), 254, 200, view);
        auto trackNear = [&](const IndexedPicture& p, std::array<double, 2> at) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (k.track(p.pixel(int(at[0]) + dx, int(at[1]) + dy)))
                        return true;
            return false;
        };
        EXPECT_TRUE(trackNear(hillPicture, hp.toPixel(crest.x, crest.y, crest.z)));
        EXPECT_FALSE(trackNear(hillPicture, hp.toPixel(crest.x, crest.y, -8.0)));
    }
}

// Each piece's drawn parts in the walk's frame: the piece after a station
// and a straight.
struct PieceMesh {
    std::vector<MeshTriangle> triangles;
    std::vector<TrackFrame> frames;
};

PieceMesh meshOf(std::uint8_t code, TrackStyle style = TrackStyle::Steel)
{
    const TrackWalk walk = walkTrack(std::vector<TrackElement>{{2, 0}, {0, 0}, {code, 0}});
    EXPECT_EQ(walk.pieceCount(), 3u) << int(code);
    PieceMesh m;
    std::vector<CarPathPoint> points;
    if (walk.pieceCount() != 3 || !pieceCarPath(walk, walk.pieces[2], points))
        return m;
    trackFrames(points, m.frames);
    addPieceMesh(trackParts(style, 0.5), m.frames, false, false, 0, m.triangles);
    return m;
}

// The highest corner of a part's triangles.
double highest(const PieceMesh& m, Paint paint)
{
    double z = -1e9;
    for (const MeshTriangle& t : m.triangles)
        if (t.paint == paint)
            z = std::max({z, t.a.z, t.b.z, t.c.z});
    return z;
}

// At the middle of a piece (about half way along it), how far the rails' corners
// there lie above the level and to which side the higher lies: positive
// when it is the left one, the track banked to the right.
struct Bank {
    double spread = 0.0;
    double leftHigher = 0.0;
};
Bank bankAtMiddle(const PieceMesh& m)
{
    // The frame nearest the middle: the rails' corners lie across it.
    const double half = m.frames.back().travelled / 2.0;
    const TrackFrame middle = *std::min_element(m.frames.begin(), m.frames.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.travelled - half) < std::abs(b.travelled - half);
    });
    const double levelRight = std::hypot(middle.right.x, middle.right.y);
    double low = 1e9, high = -1e9, lowSide = 0.0, highSide = 0.0;
    for (const MeshTriangle& t : m.triangles) {
        if (t.paint != Paint::Rails)
            continue;
        for (const Vec3& v : {t.a, t.b, t.c}) {
            const double dx = v.x - middle.at.x, dy = v.y - middle.at.y;
            const double along = dx * middle.forward.x + dy * middle.forward.y;
            if (std::abs(along) > 0.5)
                continue;
            const double side = (dx * middle.right.x + dy * middle.right.y) / levelRight;
            if (v.z < low) {
                low = v.z;
                lowSide = side;
            }
            if (v.z > high) {
                high = v.z;
                highSide = side;
            }
        }
    }
    return {high - low, lowSide - highSide};
}

TEST(TrackMesh, PiecesBankAndTurnOverAsTheCarDoes)
{
    struct Case {
        std::uint8_t code;
        enum { Level, BankedRight, BankedLeft } bank;
    };
    // Level turns and straights keep their rails level; banked turns and
    // helices raise the outer rail (the left one on a right turn).
    const Case cases[] = {
        {0, Case::Level},         {43, Case::Level},       {42, Case::Level},       {17, Case::Level},
        {45, Case::BankedRight},  {44, Case::BankedLeft},  {23, Case::BankedRight}, {22, Case::BankedLeft},
        {88, Case::BankedRight},  {87, Case::BankedLeft},  {33, Case::BankedRight}, {32, Case::BankedLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const Bank b = bankAtMiddle(meshOf(c.code));
        // A rail is 2.2 units deep; banked track tilts 12 units of gauge.
        if (c.bank == Case::Level) {
            EXPECT_LT(b.spread, 3.0);
        } else {
            EXPECT_GT(b.spread, 6.0);
            EXPECT_GT(c.bank == Case::BankedRight ? b.leftHigher : -b.leftHigher, 6.0);
        }
    }

    // Over the top of a loop, through a heartline roll and at the end of
    // a half loop or corkscrew going up, the spine lies above the rails,
    // the car riding their underside; upright pieces have it under them.
    for (const std::uint8_t code : {41, 40, 56, 58, 59, 199, 200, 174, 175}) {
        const PieceMesh m = meshOf(code);
        EXPECT_GT(highest(m, Paint::Spine), highest(m, Paint::Rails)) << int(code);
    }
    for (const std::uint8_t code : {0, 6, 43, 45, 88}) {
        const PieceMesh m = meshOf(code);
        EXPECT_LT(highest(m, Paint::Spine), highest(m, Paint::Rails)) << int(code);
    }
}

TEST(TrackMesh, StylesBuildTheirOwnTrack)
{
    // Wooden track has a deck wider than its rails, water a channel with
    // water in it; cars hang under track that hangs.
    const auto widest = [](const PieceMesh& m, Paint paint) {
        double y = 0.0;
        for (const MeshTriangle& t : m.triangles)
            if (t.paint == paint)
                y = std::max({y, std::abs(t.a.y), std::abs(t.b.y), std::abs(t.c.y)});
        return y;
    };
    const PieceMesh steel = meshOf(0), wooden = meshOf(0, TrackStyle::Wooden), water = meshOf(0, TrackStyle::Water);
    EXPECT_GT(widest(wooden, Paint::Spine), widest(wooden, Paint::Rails));
    EXPECT_LT(widest(steel, Paint::Spine), widest(steel, Paint::Rails));
    EXPECT_GT(widest(water, Paint::Water), 0.0);
    EXPECT_EQ(widest(steel, Paint::Water), 0.0);

    const TrackFrame f = meshOf(0).frames.front();
    for (const auto& [style, below] : {std::pair{TrackStyle::Steel, false}, std::pair{TrackStyle::Hanging, true}}) {
        std::vector<MeshTriangle> car;
        addCarMesh(trackParts(style, 0.5), f, car);
        ASSERT_FALSE(car.empty());
        double top = -1e9;
        for (const MeshTriangle& t : car)
            top = std::max({top, t.a.z, t.b.z, t.c.z});
        EXPECT_EQ(top < f.at.z, below) << int(style);
    }

    EXPECT_EQ(trackStyleOf(Wooden), TrackStyle::Wooden);
    EXPECT_EQ(trackStyleOf(LogFlume), TrackStyle::Water);
    EXPECT_EQ(trackStyleOf(Inverted), TrackStyle::Hanging);
    EXPECT_EQ(trackStyleOf(Looping), TrackStyle::Steel);
}

TEST(TrackRender, TheChainIsDrawnWhereItRuns)
{
    const Picked k;
    const std::vector<Piece> plain = {{2}, {1}, {6}, {4}, {4}, {9}, {0}};
    std::vector<Piece> lift = plain;
    for (std::size_t i = 2; i < 6; ++i)
        lift[i].flags = ChainLiftBit;
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        const IndexedPicture without = render(designOf(plain), view), with = render(designOf(lift), view);
        EXPECT_NE(with, without);
        EXPECT_EQ(boxOf(without, [&](std::uint8_t i) { return k.chain(i); }).count, 0u);
        EXPECT_GT(boxOf(with, [&](std::uint8_t i) { return k.chain(i); }).count, 15u);
    }
    // A station takes no chain.
    std::vector<Piece> station = plain;
    station[0].flags = station[1].flags = ChainLiftBit;
    EXPECT_EQ(render(designOf(station)), render(designOf(plain)));
}

TEST(TrackRender, APieceBuiltUpsideDownHasItsSpineOnTop)
{
    // Straights seen from above: the spine's pixels lie under the rails'
    // on the screen, or over them where the pieces are built upside down.
    const Picked k;
    std::vector<Piece> pieces = {{0}, {0}, {0}, {0}};
    const auto spineBelowRails = [&](const std::vector<Piece>& p) {
        const IndexedPicture picture = render(designOf(p));
        const Box spine = boxOf(picture, [&](std::uint8_t i) { return inRamp(k.first().spine, i); });
        const Box rails = boxOf(picture, [&](std::uint8_t i) { return inRamp(k.first().rails, i); });
        return spine.meanY() - rails.meanY();
    };
    EXPECT_GT(spineBelowRails(pieces), 1.0);
    for (Piece& p : pieces)
        p.flags = InvertedBit;
    EXPECT_LT(spineBelowRails(pieces), -1.0);
}

TEST(TrackRender, APieceWearsTheSchemeItPicks)
{
    std::vector<Piece> pieces = {{2}, {0}, {0}, {0}, {0}, {0}, {0}};
    const TrackPalette palette = trackPaletteOf(DesignView(designOf(pieces, Looping, true)));
    const auto second = [&](std::uint8_t i) {
        return inRamp(palette.schemes[1].spine, i) || inRamp(palette.schemes[1].rails, i);
    };
    EXPECT_EQ(boxOf(render(designOf(pieces, Looping, true)), second).count, 0u);

    // The last straight, scheme 1 (bits 4 and 5 of its flags): drawn in
    // the second scheme's colours, at that end of the track.
    pieces.back().flags = 1 << 4;
    const IndexedPicture p = render(designOf(pieces, Looping, true));
    const Box secondBox = boxOf(p, second);
    EXPECT_GT(secondBox.count, 30u);
    const TrackProjection proj = trackProjection(DesignView(designOf(pieces, Looping, true)), 254, 200, 0);
    const auto end = proj.toPixel(6.5, 0.0, 0.0), start = proj.toPixel(-0.5, 0.0, 0.0);
    const double middle = (secondBox.left + secondBox.right) / 2.0;
    EXPECT_LT(std::abs(middle - end[0]), std::abs(middle - start[0]));

    // The original layout has one scheme for the whole track.
    std::vector<Piece> original = pieces;
    EXPECT_EQ(boxOf(render(designOf(original, Looping, false)), second).count, 0u);
}

TEST(TrackRender, SupportsStandUnderTheTrack)
{
    // Seen down every column of the picture, no support reaches above the
    // track it holds up: it stands under it, and on the track below where
    // a helix winds over itself.
    const Picked k;
    const Bytes designs[] = {designOf(HillCircuit), designOf(Looper), designOf(Looper, Wooden),
                             designOf(Codes{88, 88, 88, 88, 88, 88})};
    for (const Bytes& d : designs) {
        for (int view = 0; view < 4; ++view) {
            const IndexedPicture p = render(d, view, 600, 400);
            std::size_t supports = 0;
            for (int x = 0; x < p.width(); ++x) {
                int track = p.height(), support = p.height();
                for (int y = p.height() - 1; y >= 0; --y) {
                    if (k.track(p.pixel(x, y)))
                        track = y;
                    if (k.support(p.pixel(x, y))) {
                        support = y;
                        ++supports;
                    }
                }
                if (support < p.height()) {
                    ASSERT_GT(support, track) << "column " << x << " view " << view;
                }
            }
            EXPECT_GT(supports, 0u) << view;
        }
    }
}

TEST(TrackRender, SupportsNeverPassThroughTheTrack)
{
    // A helix winds over itself three times, a loop and a corkscrew climb
    // over the track: each support stands on the ground or on the track
    // under it, and no track passes between its foot and its top.
    for (const Bytes& d : {designOf(Codes{88, 88, 88, 88, 88, 88}), designOf(Looper), designOf(Looper, Wooden)}) {
        const TrackWalk walk = walkTrack(DesignView(d));
        const CarPath path = carPath(walk);
        const std::vector<TrackSupport> supports = trackSupports(DesignView(d), 1024, 768);
        ASSERT_FALSE(supports.empty());
        for (const TrackSupport& s : supports) {
            EXPECT_GT(s.top.z, s.bottom);
            for (const CarPathPoint& p : path.points) {
                if (std::hypot(p.x * 32 - s.top.x, p.y * 32 - s.top.y) > 4.0)
                    continue;
                EXPECT_FALSE(p.z > s.bottom && p.z < s.top.z - 4.0)
                    << "track at " << p.z << " inside a support from " << s.bottom << " to " << s.top.z;
            }
        }
    }
}

TEST(TrackRender, TheTrainStandsAtTheStationWithItsCars)
{
    const Picked k;
    const Codes station = {2, 3, 3, 3, 1, 0, 0};
    const auto carPixels = [&](std::uint8_t rideType, std::uint8_t cars) {
        std::vector<Piece> pieces;
        for (const std::uint8_t c : station)
            pieces.push_back({c});
        return boxOf(render(designOf(pieces, rideType, false, cars)), [&](std::uint8_t i) { return k.car(i); });
    };
    const Box one = carPixels(Looping, 1), four = carPixels(Looping, 4);
    ASSERT_GT(one.count, 20u);
    EXPECT_NEAR(double(four.count) / double(one.count), 4.0, 1.0);

    // Cars ride on top of track and hang under track they hang from.
    const auto trackY = [&](std::uint8_t rideType) {
        std::vector<Piece> pieces;
        for (const std::uint8_t c : station)
            pieces.push_back({c});
        return boxOf(render(designOf(pieces, rideType, false, 4)), [&](std::uint8_t i) { return k.track(i); })
            .meanY();
    };
    EXPECT_LT(four.meanY(), trackY(Looping));
    EXPECT_GT(carPixels(Inverted, 4).meanY(), trackY(Inverted));
}

TEST(TrackRender, ViewsTurnTheTrack)
{
    const Picked k;
    auto track = [&](const Bytes& d, int view) { return boxOf(render(d, view), [&](std::uint8_t i) { return k.track(i); }); };

    // A ring looks the same from every side.
    const Bytes ring = designOf(Ring);
    const Box ring0 = track(ring, 0);
    for (int view = 1; view < 4; ++view) {
        const Box b = track(ring, view);
        EXPECT_NEAR(b.width(), ring0.width(), 1) << view;
        EXPECT_NEAR(b.height(), ring0.height(), 1) << view;
        EXPECT_NEAR(double(b.count), double(ring0.count), ring0.count * 0.02) << view;
    }

    // A long flat circuit: half a turn shows it the same size; a quarter
    // turn shows it along the other diagonal of the screen, which for the
    // game's projection is the same size too, while the picture changes.
    const Bytes flat = designOf(FlatCircuit);
    const Box flatBoxes[] = {track(flat, 0), track(flat, 1), track(flat, 2), track(flat, 3)};
    for (int view = 1; view < 4; ++view) {
        EXPECT_NEAR(flatBoxes[view].width(), flatBoxes[0].width(), 2) << view;
        EXPECT_NEAR(flatBoxes[view].height(), flatBoxes[0].height(), 2) << view;
    }
    const Bytes sampler = designOf(Sampler);
    for (int view = 1; view < 4; ++view)
        EXPECT_NE(render(sampler, view), render(sampler, 0));
}

// The fronts' Turn Right is a clockwise turn of the picture the player
// sees: the game's station, off the middle of its circuit, goes round the
// picture's centre clockwise (on a screen whose y runs down, each place is
// to the right of the one before as seen from the centre), a quarter turn
// a step, and Turn Left brings it back.
TEST(TrackRender, TurningClockwiseTakesTheTrackRoundClockwise)
{
    const Bytes design = gameDesign();
    const TrackPalette palette = trackPaletteOf(DesignView(design));
    // From the middle of the track's rails, on the ground: the game's
    // projection draws the ground at half its height.
    const auto station = [&](int view) {
        const IndexedPicture p = render(design, view);
        const Box b = boxOf(p, [&](std::uint8_t i) { return inRamp(palette.platform, i); });
        const Box t = boxOf(p, [&](std::uint8_t i) { return inRamp(palette.schemes[0].rails, i); });
        EXPECT_GT(b.count, 20u) << view;
        return std::array<double, 2>{(b.left + b.right - t.left - t.right) / 2.0,
                                     double(b.top + b.bottom - t.top - t.bottom)};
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
    const Bytes designs[] = {gameDesign(), designOf(Sampler), designOf(HillCircuit), designOf(Looper, Wooden)};
    for (const Bytes& d : designs) {
        const Bytes m = mirrored(d);
        ASSERT_NE(m, d);
        for (int view = 0; view < 4; ++view) {
            SCOPED_TRACE("view " + std::to_string(view));
            EXPECT_EQ(render(m, (1 - view) & 3), flipped(render(d, view)));
        }
    }
}

TEST(TrackRender, TheTrackFillsThePictureCentred)
{
    const Picked k;
    // A track of thousands of pieces is fitted by its path, not its parts.
    Codes longTrack = concat({{2}, Codes(2000, 0), {42, 42}, Codes(2000, 0)});
    const Bytes designs[] = {gameDesign(), designOf(Looper), designOf(Codes{2}), designOf(Ring, Inverted),
                             designOf(longTrack)};
    struct Size {
        int width, height;
    };
    for (const Bytes& d : designs) {
        const TrackPalette palette = trackPaletteOf(DesignView(d));
        for (const Size s : {Size{254, 200}, Size{40, 31}, Size{1024, 768}, Size{300, 1000}}) {
            for (int view = 0; view < 4; ++view) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " view " +
                             std::to_string(view));
                const IndexedPicture p = render(d, view, s.width, s.height);
                // The ground may run off the edges; the track and what
                // stands on it fill the picture one way or the other.
                const Box drawn = boxOf(p, [&](std::uint8_t i) { return i != palette.background && i != palette.ground; });
                ASSERT_GT(drawn.count, 0u);
                EXPECT_GE(drawn.left, 0);
                EXPECT_GE(drawn.top, 0);
                EXPECT_NEAR(drawn.left, s.width - 1 - drawn.right, 2);
                EXPECT_NEAR(drawn.top, s.height - 1 - drawn.bottom, 2);
                EXPECT_TRUE(drawn.width() >= s.width * 85 / 100 || drawn.height() >= s.height * 85 / 100)
                    << drawn.width() << " x " << drawn.height();
            }
        }
    }
}

TEST(TrackRender, ColoursComeFromTheLayoutsOwnBytes)
{
    Bytes original(300, 0);
    original[0x08] = 5;
    original[0x09] = 0x40 | 6;
    original[0x20] = 3;
    original[0x21] = 0x20 | 17; // only the low five bits name a colour
    original[0x22] = 31;
    EXPECT_EQ(trackColoursOf(DesignView(original)), (TrackColours{3, 17, 31}));
    EXPECT_EQ(trackSchemesOf(DesignView(original))[3], (TrackColours{3, 17, 31}));
    EXPECT_EQ(carColoursOf(DesignView(original)), (CarColours{5, 6}));

    Bytes expansion = original;
    expansion[7] = 0x04;
    for (std::size_t i = 0; i < 4; ++i) {
        expansion[0x38 + i] = std::uint8_t(9 + i);
        expansion[0x3C + i] = std::uint8_t(12 + i);
        expansion[0x40 + i] = std::uint8_t(25 + i);
    }
    EXPECT_EQ(trackColoursOf(DesignView(expansion)), (TrackColours{9, 12, 25}));
    EXPECT_EQ(trackSchemesOf(DesignView(expansion))[2], (TrackColours{11, 14, 27}));
    EXPECT_EQ(trackSchemeOf(0x30 | ChainLiftBit), 3);

    // Black track goes on a light backdrop, white track on a dark one, and
    // the chain stands out from the spine either way.
    const TrackPalette black = trackPalette({TrackColours{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {});
    const TrackPalette white = trackPalette({TrackColours{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {});
    EXPECT_GT(GamePaletteTable[black.background].green, GamePaletteTable[black.schemes[0].rails[7]].green + 40);
    EXPECT_LT(GamePaletteTable[white.background].green + 40, GamePaletteTable[white.schemes[0].rails[0]].green);
    EXPECT_GT(GamePaletteTable[black.schemes[0].chain[0]].green, GamePaletteTable[black.schemes[0].spine[7]].green);
    EXPECT_LT(GamePaletteTable[white.schemes[0].chain[7]].green, GamePaletteTable[white.schemes[0].spine[0]].green);
    // Whatever the colours, every shade of every part stands out from the
    // ground it stands on: a black support under bright track too.
    for (int spine = 0; spine < 32; spine += 3)
        for (const std::uint8_t supports : {0, 2, 27, 8, 21}) {
            const std::uint8_t rails = std::uint8_t((spine * 7 + 5) % 32);
            const TrackColours c{std::uint8_t(spine), rails, supports};
            const TrackPalette palette = trackPalette({c, c, c, c}, {supports, std::uint8_t(spine)});
            const double ground = luminance(palette.ground), backdrop = luminance(palette.background);
            EXPECT_GE(std::abs(ground - backdrop), 10.0);
            for (const ColourRamp& r : {palette.schemes[0].spine, palette.schemes[0].rails,
                                        palette.schemes[0].supports, palette.carBody, palette.carTrim})
                for (const std::uint8_t i : r) {
                    EXPECT_GE(std::abs(luminance(i) - ground), 15.0)
                        << spine << " " << int(rails) << " " << int(supports) << " shade " << int(i);
                }
        }

    // The platforms never wear a colour of the track's.
    const TrackPalette orange = trackPalette({TrackColours{20, 20, 20}, {1, 7, 1}, {1, 1, 1}, {1, 1, 1}}, {});
    ColourRamp yellow = colourRamp(17);
    for (std::uint8_t& i : yellow)
        i = canonicalPaletteIndex(i);
    EXPECT_EQ(orange.platform, yellow);
}

} // namespace
} // namespace rw
