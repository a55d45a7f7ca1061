#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "track/track_walk.h"
#include "design/design_file.h"
#include "support/test_support.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using Codes = std::vector<std::uint8_t>;

Codes repeat(const Codes& part, int times)
{
    Codes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TrackWalk walkCodes(const Codes& codes)
{
    std::vector<TrackElement> elements;
    for (std::uint8_t c : codes)
        elements.push_back({c, 0});
    return walkTrack(elements);
}

// Flat 0, station 2 (begin), quarter turns 42 (left) and 43 (right) of 2 x 2
// tiles, eighth turns 134 (to diagonal) and 136 (back), diagonal 141, slopes
// 6 (flat to up) and 9 (up to flat).
struct WalkCase {
    const char* name;
    Codes codes;
    bool closed;
    std::string problem;
    std::size_t pieces;
};

const WalkCase WalkCases[] = {
    {"square", repeat({2, 0, 43}, 4), true, "", 12},
    {"square without its last straight", [] { Codes c = repeat({2, 0, 43}, 4); c.erase(c.end() - 2); return c; }(),
     false, "the track ends 1 tile from its start", 11},
    {"diagonal corners", repeat({134, 141, 141, 136}, 4), true, "", 16},
    {"diagonal after a straight", {0, 141, 0}, false,
     "piece 2 (diag flat) starts on a diagonal, but the track before it does not", 1},
    {"straight after a diagonal", {134, 0}, false,
     "piece 2 (flat) starts square to the grid, but the track before it is on a diagonal", 1},
    {"no shape", {0, 0, 255, 0}, false, "piece 3 (piece code 255) has no known shape", 2},
    {"back facing sideways", {0, 0, 42, 42, 42, 0}, false, "the track comes back to its start facing another way", 6},
    {"back a step higher", [] { Codes c = repeat({0, 0, 43}, 4); c[0] = 6; c[1] = 9; return c; }(), false,
     "the track comes back to its start 1 land step above where it began", 12},
    {"nothing", {}, false, "the design has no track", 0},
};

TEST(TrackWalk, ClosesOrSaysWhyNot)
{
    for (const WalkCase& c : WalkCases) {
        SCOPED_TRACE(c.name);
        const TrackWalk w = walkCodes(c.codes);
        EXPECT_EQ(w.closed, c.closed);
        EXPECT_EQ(w.problem, c.problem);
        EXPECT_EQ(w.pieceCount(), c.pieces);
        // Whatever was walked is inside the box and the height range.
        for (const PlanTile& t : w.tiles) {
            EXPECT_TRUE(t.x >= w.minX && t.x <= w.maxX && t.y >= w.minY && t.y <= w.maxY);
            EXPECT_TRUE(t.z >= w.minHeight && t.z <= w.maxHeight);
        }
    }
}

// The measure alone keeps no tiles, and must still find what the walk does.
TEST(TrackWalk, MeasureAgreesWithTheWalk)
{
    for (const WalkCase& c : WalkCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> design(56, 0); // an original-layout head
        for (const std::uint8_t code : c.codes)
            design.insert(design.end(), {code, 0});
        design.insert(design.end(), {255, 0});
        const DesignView view(design);
        const TrackWalk w = walkTrack(view);
        const TrackExtent e = measureTrack(view);
        EXPECT_EQ(e.closed, w.closed);
        EXPECT_EQ(e.problem, w.problem);
        EXPECT_EQ(e.pieceCount, w.pieceCount());
        EXPECT_EQ(e.width, w.width());
        EXPECT_EQ(e.length, w.length());
        EXPECT_EQ(e.minHeight, w.minHeight);
        EXPECT_EQ(e.maxHeight, w.maxHeight);
    }
}

// The measure adds each piece's box whole, from a table of its own: every
// piece at every heading, in long random tracks, must give the walk's box.
TEST(TrackWalk, MeasureAgreesWithTheWalkForEveryPieceAndHeading)
{
    std::mt19937 random(19);
    const auto walkOf = [](std::vector<std::uint8_t> design) {
        design.insert(design.end(), {255, 0});
        return walkTrack(DesignView(design));
    };
    for (int track = 0; track < 200; ++track) {
        std::vector<std::uint8_t> design(56, 0); // an original-layout head
        // Random pieces, each one the walk can go on with (a diagonal piece
        // only where the track is on a diagonal), so that the track turns
        // every way.
        for (std::size_t pieces = 1; pieces <= 40; ++pieces) {
            for (int tries = 0; tries < 50; ++tries) {
                design.insert(design.end(), {std::uint8_t(random() % 255), 0});
                if (walkOf(design).pieceCount() == pieces)
                    break;
                design.resize(design.size() - 2);
            }
        }
        design.insert(design.end(), {255, 0});
        const DesignView view(design);
        const TrackWalk w = walkTrack(view);
        const TrackExtent e = measureTrack(view);
        ASSERT_EQ(e.pieceCount, w.pieceCount()) << track;
        ASSERT_EQ(e.width, w.width()) << track;
        ASSERT_EQ(e.length, w.length()) << track;
        ASSERT_EQ(e.minHeight, w.minHeight) << track;
        ASSERT_EQ(e.maxHeight, w.maxHeight) << track;
    }
}

TEST(TrackWalk, LaysTheSquareOnTheTilesItCovers)
{
    // Two straights then a right turn, four times: sides of 2 + 2 turn tiles.
    const TrackWalk w = walkCodes(repeat({2, 0, 43}, 4));
    EXPECT_EQ(w.width(), 6);
    EXPECT_EQ(w.length(), 6);
    EXPECT_EQ(w.minX, -2);
    EXPECT_EQ(w.minY, 0);
    EXPECT_EQ(w.stationTiles, 4u);
    EXPECT_EQ(w.minHeight, 0);
    EXPECT_EQ(w.maxHeight, 0);
    // The first turn covers its 2 x 2 tiles, right of the straights.
    const WalkedPiece& turn = w.pieces[2];
    EXPECT_EQ(turn.element, 2u);
    EXPECT_EQ(turn.heading, 0);
    std::set<std::pair<int, int>> tiles;
    for (const PlanTile& t : w.tilesOf(turn))
        tiles.insert({t.x, t.y});
    EXPECT_EQ(tiles, (std::set<std::pair<int, int>>{{2, 0}, {2, 1}, {3, 0}, {3, 1}}));
    EXPECT_EQ(w.pieces[3].heading, 1);
    // A ring of 8 straight tiles and 16 turn tiles, none covered twice.
    std::set<std::pair<int, int>> all;
    for (const PlanTile& t : w.tiles)
        all.insert({t.x, t.y});
    EXPECT_EQ(all.size(), w.tiles.size());
    EXPECT_EQ(all.size(), 24u);
}

TEST(TrackWalk, HeightsFollowTheSlopes)
{
    Codes c = repeat({0, 0, 43}, 4);
    c[0] = 6; // flat to up: from 0 to 8
    c[1] = 9; // up to flat: from 8 to 16
    const TrackWalk w = walkCodes(c);
    EXPECT_EQ(w.minHeight, 0);
    EXPECT_EQ(w.maxHeight, 16);
    EXPECT_EQ(w.tilesOf(w.pieces[2]).front().z, 16);
}

TEST(TrackWalk, SummaryCountsLandSteps)
{
    const struct {
        int height;
        const char* text;
    } heights[] = {{0, "0"}, {16, "+1"}, {8, "+0.5"}, {280, "+17.5"}, {-80, "-5"}, {-8, "-0.5"}};
    for (const auto& h : heights)
        EXPECT_EQ(landStepsText(h.height), h.text) << h.height;

    TrackWalk square = walkCodes(repeat({2, 0, 43}, 4));
    EXPECT_EQ(circuitSummary(square, false), "closed circuit, 6 x 6 tiles, level");
    // The range as a track dug in below its station and climbing high above.
    square.minHeight = -80;
    square.maxHeight = 280;
    EXPECT_EQ(circuitSummary(square, false), "closed circuit, 6 x 6 tiles, -5 to +17.5 land steps");
    EXPECT_EQ(circuitSummary(walkCodes({0, 0}), false),
              "the track does not return to its start (the track ends 2 tiles from its start)");
}

// A track that goes out and stops is whole for a train that comes back the
// way it went; one that a piece stops, or none at all, is not.
TEST(TrackWalk, AnOpenTrackIsAShuttleTrackWhereTheTrainRunsBack)
{
    const struct {
        const char* name;
        Codes codes;
        bool trainRunsBack;
        bool shuttle;
        std::string summary;
    } cases[] = {
        {"out along the ground", {2, 0, 0}, true, true, "shuttle track, 3 x 1 tiles, level"},
        {"the same for a train that goes round", {2, 0, 0}, false, false,
         "the track does not return to its start (the track ends 3 tiles from its start)"},
        {"out and up a spike", {2, 0, 6, 7, 5}, true, true, "shuttle track, 5 x 1 tiles, 0 to +2.5 land steps"},
        {"back at the start facing another way", {0, 0, 42, 42, 42, 0}, true, true,
         "shuttle track, 4 x 4 tiles, level"},
        {"a closed circuit stays one", repeat({2, 0, 43}, 4), true, false, "closed circuit, 6 x 6 tiles, level"},
        {"stopped by a piece", {0, 0, 255, 0}, true, false,
         "the track does not return to its start (piece 3 (piece code 255) has no known shape)"},
        {"nothing to run on", {}, true, false, "the track does not return to its start (the design has no track)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackWalk walk = walkCodes(c.codes);
        EXPECT_EQ(isShuttleTrack(walk, c.trainRunsBack), c.shuttle);
        EXPECT_EQ(circuitSummary(walk, c.trainRunsBack), c.summary);
    }
}

class RealDesign : public ::testing::Test {
protected:
    std::vector<std::uint8_t> design = checkDesignFile(test::readTestData("wooden-simple.TD4")).design;
};

// The game's own small wooden coaster: four right turns of 2 x 2 tiles with
// the station (one tile) between two of them and a straight between the other
// two, so two turns side by side make it 4 tiles across and turn, station,
// turn 5 tiles along; all of it on the ground.
TEST_F(RealDesign, Closes)
{
    const DesignView view(design);
    const std::size_t elements = std::distance(view.elements().begin(), view.elements().end());
    const TrackWalk w = walkTrack(view);
    EXPECT_TRUE(w.closed) << w.problem;
    EXPECT_EQ(w.problem, "");
    EXPECT_EQ(w.pieceCount(), elements);
    std::size_t stationPieces = 0;
    for (const TrackElement e : view.elements())
        stationPieces += e.code >= 1 && e.code <= 3;
    EXPECT_EQ(w.stationTiles, stationPieces); // one tile each
    EXPECT_EQ(w.stationTiles, 1u);
    EXPECT_EQ(w.tiles.size(), 18u); // 4 turns of 4 tiles, the station and a straight
    EXPECT_EQ(w.width(), 4);
    EXPECT_EQ(w.length(), 5);
    EXPECT_EQ(w.minHeight, 0);
    EXPECT_EQ(w.maxHeight, 0);
}

TEST_F(RealDesign, MirrorStaysClosedAndMirrorsItsBox)
{
    const TrackWalk w = walkTrack(DesignView(design));
    std::vector<std::uint8_t> mirrored = design;
    const DesignView view(mirrored);
    for (auto it = view.elements().begin(); it != view.elements().end(); ++it)
        mirrored[it.offset()] = mirrorElementCode(mirrored[it.offset()]);
    const TrackWalk m = walkTrack(DesignView(mirrored));
    EXPECT_TRUE(m.closed) << m.problem;
    // Left and right swap: the box turns over the start's line.
    EXPECT_EQ(m.minX, w.minX);
    EXPECT_EQ(m.maxX, w.maxX);
    EXPECT_EQ(m.minY, -w.maxY);
    EXPECT_EQ(m.maxY, -w.minY);
    ASSERT_EQ(m.tiles.size(), w.tiles.size());
    for (std::size_t i = 0; i < w.tiles.size(); ++i)
        EXPECT_EQ(m.tiles[i], (PlanTile{w.tiles[i].x, -w.tiles[i].y, w.tiles[i].z, w.tiles[i].station})) << i;
}

} // namespace
} // namespace rw
