#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "support/test_support.h"
#include "track/car_path.h"
#include "track/car_path_table.h"
#include "track/track_geometry.h"

namespace rw {
namespace {

using Codes = std::vector<std::uint8_t>;

constexpr double Pi = std::numbers::pi;

// A row of the game's table, read here from the CSV itself rather than the
// header made from it, so that the generator is checked too.
struct GameStep {
    double forward = 0, right = 0; // tiles
    int z = 0, yaw = 0;
    std::string pitch, roll;
};

// A line of a CSV, its fields; the files end their lines in CR LF.
std::vector<std::string> fields(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        out.push_back(field);
    return out;
}

const std::map<int, std::vector<GameStep>>& gameSteps()
{
    static const auto steps = [] {
        std::map<int, std::vector<GameStep>> byCode;
        std::ifstream in(RIDEWRIGHT_CAR_PATHS_CSV);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(fields(line).at(8), "roll");
        while (std::getline(in, line)) {
            const std::vector<std::string> f = fields(line);
            byCode[std::stoi(f.at(0))].push_back(
                {std::stod(f.at(3)), std::stod(f.at(4)), std::stoi(f.at(5)), std::stoi(f.at(6)), f.at(7), f.at(8)});
        }
        EXPECT_EQ(byCode.size(), 255u);
        return byCode;
    }();
    return steps;
}

// The codes some ride type of the list can be built from, from the
// geometry's own column.
const std::set<int>& rideTypeCodes()
{
    static const auto codes = [] {
        std::set<int> out;
        std::ifstream in(RIDEWRIGHT_GEOMETRY_CSV);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const std::vector<std::string> f = fields(line);
            if (f.at(11) == "1")
                out.insert(std::stoi(f.at(0)));
        }
        return out;
    }();
    return codes;
}

TrackWalk walkCodes(const Codes& codes)
{
    std::vector<TrackElement> elements;
    for (const std::uint8_t c : codes)
        elements.push_back({c, 0});
    return walkTrack(elements);
}

// Units of height (a tile is 32) between two points, the track's heights.
double apart(const CarPathPoint& a, const CarPathPoint& b)
{
    return std::hypot((a.x - b.x) * 32, (a.y - b.y) * 32, a.z - b.z);
}

double angleApart(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// How far the car's up points down: 1 upside down.
double hanging(const CarPathPoint& p)
{
    return -std::cos(p.pitch * Pi / 180) * std::cos(p.roll * Pi / 180);
}

bool hasGamePath(int code) { return gameSteps().at(code).size() > 1; }

// Where the car turns round (the log flume's reverser and the reverser
// rides' turntables) or the heartline coaster's car changes over: the
// game's car swings a half turn at a step there.
bool carTurnsRound(int code) { return code == 172 || code == 197 || code == 198 || code == 211 || code == 212; }

// The pieces before one that turn the track to each of the four headings,
// square or diagonal: right and left quarter turns, then an eighth turn onto
// the diagonal.
std::vector<Codes> toEveryHeading(const PieceShape& shape)
{
    std::vector<Codes> ways = {{}, {43}, {43, 43}, {42}};
    if (shape.startHeading >= 4)
        for (Codes& way : ways)
            way.push_back(134);
    return ways;
}

// Each piece at each heading: its points are the game's, turned to the
// heading and moved to the piece's first tile; the track stands 16 above a
// car upside down and on the car where it is upright; the heading turns
// with the piece and the roll is the game's named one.
TEST(CarPath, IsTheGamesPathTurnedAndMovedAtEveryHeading)
{
    constexpr int StepX[4] = {1, 0, -1, 0};
    constexpr int StepY[4] = {0, 1, 0, -1};
    std::set<int> headings;
    for (int code = 0; code < 255; ++code) {
        if (!hasGamePath(code))
            continue;
        const PieceShape& shape = *pieceShape(std::uint8_t(code));
        for (Codes codes : toEveryHeading(shape)) {
            codes.push_back(std::uint8_t(code));
            const TrackWalk walk = walkCodes(codes);
            ASSERT_EQ(walk.pieceCount(), codes.size()) << code;
            const WalkedPiece& piece = walk.pieces.back();
            headings.insert(piece.heading);
            const PlanTile& tile = walk.tiles[piece.firstTile];
            const int h = piece.heading & 3, r = (h + 1) & 3;
            const CarPath path = carPath(walk);
            ASSERT_EQ(path.pieces.size(), codes.size());
            const CarPathPiece& out = path.pieces.back();
            EXPECT_TRUE(out.fromGame);
            EXPECT_EQ(out.code, code);
            const auto points = path.pointsOf(out);
            const std::vector<GameStep>& game = gameSteps().at(code);
            ASSERT_EQ(points.size(), game.size()) << code;
            for (std::size_t i = 0; i < game.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "code " << code << " heading " << int(piece.heading) << " step " << i);
                const GameStep& g = game[i];
                const CarPathPoint& p = points[i];
                EXPECT_NEAR(p.x, tile.x + g.forward * StepX[h] + g.right * StepX[r], 1e-9);
                EXPECT_NEAR(p.y, tile.y + g.forward * StepY[h] + g.right * StepY[r], 1e-9);
                EXPECT_EQ(p.carZ, tile.z + g.z);
                EXPECT_LE(std::abs(p.z - p.carZ), 16.0);
                if (g.pitch == "inverted" && g.roll == "unbanked") {
                    EXPECT_EQ(std::abs(p.z - p.carZ), 16.0);
                }
                if (g.roll == "unbanked" && (g.pitch == "flat" || g.pitch.starts_with("up") || g.pitch.starts_with("down"))
                    && std::abs(p.pitch) <= 90) {
                    EXPECT_EQ(p.z, p.carZ);
                }
                // Only a corkscrew's steps turn the car off the game's yaw.
                if (!g.pitch.starts_with("corkscrew")) {
                    EXPECT_NEAR(angleApart(p.yaw, g.yaw * 11.25 + 90 * h), 0.0, 1e-9);
                }
                // A roll name's number is its angle; within a step of it.
                for (const auto& [side, sign] : {std::pair{"left", -1}, std::pair{"right", 1}}) {
                    if (g.roll.starts_with(side) && g.pitch.find("corkscrew") == std::string::npos) {
                        EXPECT_LE(angleApart(p.roll, sign * std::stoi(g.roll.substr(std::string(side).size()))),
                                  22.5);
                    }
                }
                if (g.roll == "unbanked" && (g.pitch == "flat" || g.pitch == "inverted")) {
                    EXPECT_EQ(p.roll, 0.0);
                }
            }
        }
    }
    EXPECT_EQ(headings, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Every name the table holds means an angle: a name this program did not
// know would lie flat, whatever the car did.
TEST(CarPath, KnowsEveryAngleTheGameNames)
{
    for (const std::string_view name : CarPitchNames)
        EXPECT_TRUE(carPitchAngles(name).has_value()) << name;
    for (const std::string_view name : CarRollNames)
        EXPECT_TRUE(carRollAngle(name).has_value()) << name;
    EXPECT_FALSE(carPitchAngles("corkscrewUpRight5").has_value());
    EXPECT_FALSE(carPitchAngles("up").has_value());
    EXPECT_FALSE(carRollAngle("left2x").has_value());
}

// The car's direction of travel and its up, from the point's angles.
struct Attitude {
    double d[3], u[3];
};
Attitude attitude(const CarPathPoint& p)
{
    const double y = p.yaw * Pi / 180, t = p.pitch * Pi / 180, r = p.roll * Pi / 180;
    const double h[2] = {std::cos(y), std::sin(y)}, right[2] = {-std::sin(y), std::cos(y)};
    Attitude a{};
    a.d[0] = std::cos(t) * h[0], a.d[1] = std::cos(t) * h[1], a.d[2] = std::sin(t);
    const double up[3] = {-std::sin(t) * h[0], -std::sin(t) * h[1], std::cos(t)};
    for (int i = 0; i < 2; ++i)
        a.u[i] = std::cos(r) * up[i] + std::sin(r) * right[i];
    a.u[2] = std::cos(r) * up[2];
    return a;
}
double degreesBetween(const double* a, const double* b)
{
    return std::acos(std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0)) * 180 / Pi;
}

// From step to step the car turns a little, never flips: the named angles
// in degrees (the corkscrews' above all) describe one turning car, and the
// way the car faces agrees with the way its path goes.
TEST(CarPath, TurnsTheCarSmoothlyAlongEveryPiece)
{
    for (const int code : rideTypeCodes()) {
        if (!hasGamePath(code))
            continue;
        // The flying coaster's car, where the track above it is upside down
        // (its twists down, its half loop and corkscrews down), is named
        // from the other side for part of the way, as the game draws it.
        if (carTurnsRound(code) || code == 189 || code == 190 || code == 192 || code == 195 || code == 196)
            continue;
        Codes codes = toEveryHeading(*pieceShape(std::uint8_t(code)))[0];
        codes.push_back(std::uint8_t(code));
        const CarPath path = carPath(walkCodes(codes));
        const auto points = path.pointsOf(path.pieces.back());
        double worst = 0, worstTravel = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Attitude a = attitude(points[i - 1]), b = attitude(points[i]);
            worst = std::max({worst, degreesBetween(a.d, b.d), degreesBetween(a.u, b.u)});
        }
        // Over spans of eight steps, so that the game's whole 32nds of a
        // tile give a direction.
        for (std::size_t i = 8; i < points.size(); i += 8) {
            const CarPathPoint &p = points[i - 8], &q = points[i];
            const double step[3] = {(q.x - p.x) * 32, (q.y - p.y) * 32, q.carZ - p.carZ};
            const double length = std::hypot(step[0], step[1], step[2]);
            if (length < 4)
                continue;
            const double unit[3] = {step[0] / length, step[1] / length, step[2] / length};
            worstTravel = std::max(worstTravel, degreesBetween(attitude(points[i - 4]).d, unit));
        }
        EXPECT_LT(worst, 50.0) << code << " " << pieceName(std::uint8_t(code));
        EXPECT_LT(worstTravel, 40.0) << code << " " << pieceName(std::uint8_t(code));
    }
}

// Where a piece is entered, as the walk has it: the middle of the edge its
// first tile shares with the piece before, or, going straight up or down,
// the tile's centre; and the height there.
struct End {
    double x, y, z;
};
End entryOf(const TrackWalk& walk, std::size_t index, bool vertical)
{
    constexpr int StepX[4] = {1, 0, -1, 0};
    constexpr int StepY[4] = {0, 1, 0, -1};
    const WalkedPiece& piece = walk.pieces[index];
    const PieceShape& shape = *pieceShape(piece.code);
    const PlanTile& tile = walk.tiles[piece.firstTile];
    const int h = piece.heading & 3;
    const double back = piece.heading >= 4 || vertical ? 0.0 : 0.5;
    return {tile.x - back * StepX[h], tile.y - back * StepY[h],
            double(tile.z - pieceBlocks(shape).front().z + shape.zStart)};
}

// Each piece of every ride type's list, entered and left on the level or
// on a slope, meets the walk's heights where it is entered and where the
// next one starts: the game's paths (and the track lifted over a hanging
// car) agree with the shapes the walk lays, which come from elsewhere.
TEST(CarPath, MeetsTheWalkWhereEachPieceIsEnteredAndLeft)
{
    for (const int code : rideTypeCodes()) {
        if (!hasGamePath(code))
            continue;
        const PieceShape& shape = *pieceShape(std::uint8_t(code));
        // The piece, then a flat piece to see where it leaves the track.
        Codes codes = toEveryHeading(shape)[0];
        codes.push_back(std::uint8_t(code));
        codes.push_back(shape.endHeading >= 4 ? 141 : 0);
        const TrackWalk walk = walkCodes(codes);
        ASSERT_EQ(walk.pieceCount(), codes.size());
        const CarPath path = carPath(walk);
        const auto points = path.pointsOf(path.pieces.at(codes.size() - 2));
        const std::size_t index = codes.size() - 2;
        // The reverse freefall's vertical stands 5 units beyond its tile's
        // edge, where the game has it, not over a tile's centre.
        const bool freefall = code == 124 || code == 125;
        const End in = entryOf(walk, index, std::abs(points.front().pitch) == 90 && !freefall);
        const End out = entryOf(walk, index + 1, std::abs(points.back().pitch) == 90 && !freefall);
        const auto within = [](const CarPathPoint& p, const End& e) {
            return std::hypot((p.x - e.x) * 32, (p.y - e.y) * 32, p.z - e.z);
        };
        // A step of the game's path is a 32nd of a tile; a slope of 60
        // degrees climbs two units a step, so an end lies within 4.
        const double near = freefall ? 6.0 : 4.0;
        EXPECT_LE(within(points.front(), in), near) << code << " " << pieceName(std::uint8_t(code));
        EXPECT_LE(within(points.back(), out), near) << code << " " << pieceName(std::uint8_t(code));
    }
}

// Every pair of pieces the game lets follow one another (same slope, bank
// and diagonal where they meet, from the join table) joins without a gap:
// the last point of one is a step from the first of the next.
TEST(CarPath, PiecesThatMayFollowOneAnotherJoin)
{
    struct Ends {
        std::string pitchIn, rollIn, pitchOut, rollOut, diagIn, diagOut;
    };
    std::map<int, Ends> ends;
    std::ifstream in(RIDEWRIGHT_JOINS_CSV);
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line.rfind("code,ted,group,pitch_start,roll_start,pitch_end,roll_end,diag_start,diag_end", 0), 0u);
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fields(line);
        ends[std::stoi(f.at(0))] = {f.at(3), f.at(4), f.at(5), f.at(6), f.at(7), f.at(8)};
    }
    ASSERT_EQ(ends.size(), 255u);
    std::size_t pairs = 0;
    for (const int a : rideTypeCodes()) {
        for (const int b : rideTypeCodes()) {
            const Ends &ea = ends.at(a), &eb = ends.at(b);
            if (ea.pitchOut != eb.pitchIn || ea.rollOut != eb.rollIn || ea.diagOut != eb.diagIn)
                continue;
            if (!hasGamePath(a) || !hasGamePath(b))
                continue;
            Codes codes = toEveryHeading(*pieceShape(std::uint8_t(a)))[1];
            codes.insert(codes.end(), {std::uint8_t(a), std::uint8_t(b)});
            const CarPath path = carPath(walkCodes(codes));
            ASSERT_EQ(path.pieces.size(), codes.size()) << a << " " << b;
            const CarPathPoint& last = path.pointsOf(path.pieces[codes.size() - 2]).back();
            const CarPathPoint& first = path.pointsOf(path.pieces.back()).front();
            EXPECT_LE(apart(last, first), 4.0) << pieceName(std::uint8_t(a)) << " then " << pieceName(std::uint8_t(b));
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 4000u);
}

// The game's own design: each piece's path runs on from the last.
TEST(CarPath, RunsOnFromPieceToPieceInARealDesign)
{
    const DesignFileCheck check = checkDesignFile(test::readTestData("wooden-simple.TD4"));
    ASSERT_EQ(check.kind, DesignFileKind::Design);
    const TrackWalk walk = walkTrack(DesignView(check.design));
    ASSERT_TRUE(walk.closed);
    const CarPath path = carPath(walk);
    ASSERT_EQ(path.pieces.size(), walk.pieceCount());
    for (std::size_t i = 0; i < path.pieces.size(); ++i) {
        const CarPathPiece& next = path.pieces[(i + 1) % path.pieces.size()];
        EXPECT_LE(apart(path.pointsOf(path.pieces[i]).back(), path.pointsOf(next).front()), 4.0) << i;
    }
}

// What a player sees of the shapes: banked turns lean into the turn, loops
// and rolls turn over, and the vertical loop is two tiles long.
TEST(CarPath, BanksTurnsAndTurnsOverWhereTheGameDoes)
{
    struct Shape {
        std::uint8_t code;
        double rollAtMiddle; // sign and least size; 0: upside down there
        bool upsideDownAtMiddle;
    };
    const Shape shapes[] = {
        {44, -20, false},  // left banked quarter turn, 3 tiles
        {45, 20, false},   // right
        {22, -20, false},  // left banked quarter turn, 5 tiles
        {87, -20, false},  // left banked half helix
        {102, -20, false}, // left banked large quarter helix up
        {40, 0, true},     // left vertical loop
        {41, 0, true},     // right vertical loop
        {58, -60, false},  // left corkscrew up: on its side halfway over
        {59, 60, false},   // right corkscrew up
        {61, 60, false},   // right corkscrew down
        {174, -60, false}, // left barrel roll up to down
        {177, -60, false}, // right barrel roll down to up: rolls on out of it
        {52, -60, false},  // left twist down to up
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(pieceName(s.code));
        const CarPath path = carPath(walkCodes({s.code}));
        const auto points = path.pointsOf(path.pieces.at(0));
        const CarPathPoint& middle = points[points.size() / 2];
        if (s.upsideDownAtMiddle) {
            EXPECT_GT(hanging(middle), 0.9);
            EXPECT_GT(middle.z - middle.carZ, 14.0) << "the track stands over the car";
        } else {
            EXPECT_GE(middle.roll * (s.rollAtMiddle < 0 ? -1 : 1), std::abs(s.rollAtMiddle));
        }
        // The inversions end or begin upside down.
        if (std::abs(s.rollAtMiddle) >= 60) {
            EXPECT_GT(std::max(hanging(points.front()), hanging(points.back())), 0.9);
        }
    }

    // The loop's oval is two tiles long, where a teardrop would be three.
    const CarPath loop = carPath(walkCodes({40}));
    double least = 1e9, most = -1e9;
    for (const CarPathPoint& p : loop.points)
        least = std::min(least, p.x), most = std::max(most, p.x);
    EXPECT_NEAR(most - least, 2.0, 0.1);
}

// Vertical track rises through the middle of its tile.
TEST(CarPath, StandsVerticalTrackAtTheTilesCentre)
{
    for (const std::uint8_t code : {126, 127, 128, 129, 130, 131}) {
        for (const Codes& before : toEveryHeading(*pieceShape(code))) {
            Codes codes = before;
            codes.push_back(code);
            const TrackWalk walk = walkCodes(codes);
            const CarPath path = carPath(walk);
            const PlanTile& tile = walk.tiles[walk.pieces.back().firstTile];
            int vertical = 0;
            for (const CarPathPoint& p : path.pointsOf(path.pieces.back())) {
                if (std::abs(p.pitch) != 90)
                    continue;
                ++vertical;
                EXPECT_LE(std::hypot(p.x - tile.x, p.y - tile.y), 1.5 / 32) << int(code);
                EXPECT_EQ(p.z, p.carZ) << int(code);
            }
            EXPECT_GE(vertical, 8) << int(code);
        }
    }
}

// The holes of a golf course have no path in the game's tables: a straight
// line across each, from the piece before to the piece after, level.
TEST(CarPath, DrawsAStraightLineWhereTheGameHasNoPath)
{
    for (const std::uint8_t hole : {201, 202, 203, 204}) {
        SCOPED_TRACE(int(hole));
        const CarPath path = carPath(walkCodes({0, hole, 0}));
        ASSERT_EQ(path.pieces.size(), 3u);
        EXPECT_TRUE(path.pieces[0].fromGame);
        EXPECT_FALSE(path.pieces[1].fromGame);
        const auto line = path.pointsOf(path.pieces[1]);
        ASSERT_EQ(line.size(), 2u);
        EXPECT_LE(apart(path.pointsOf(path.pieces[0]).back(), line.front()), 1.01);
        EXPECT_LE(apart(line.back(), path.pointsOf(path.pieces[2]).front()), 1.01);
        EXPECT_EQ(line.front().pitch, 0.0);
        EXPECT_EQ(line.front().roll, 0.0);
    }
}

// A piece and its mirror image take mirror-image paths: left and right,
// and the rolls and turns of the car, swap.
TEST(CarPath, MirrorsWithThePieces)
{
    for (int code = 0; code < 255; ++code) {
        const PieceShape& shape = *pieceShape(std::uint8_t(code));
        if (!hasGamePath(code) || shape.startHeading >= 4 || carTurnsRound(code))
            continue;
        const CarPath path = carPath(walkCodes({std::uint8_t(code)}));
        const CarPath image = carPath(walkCodes({shape.mirror}));
        const auto a = path.pointsOf(path.pieces.at(0)), b = image.pointsOf(image.pieces.at(0));
        // The game's two tables differ by a unit here and there, by a
        // step of roll and by a step in length.
        ASSERT_LE(std::max(a.size(), b.size()) - std::min(a.size(), b.size()), 1u) << code;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            SCOPED_TRACE(testing::Message() << pieceName(std::uint8_t(code)) << " step " << i);
            EXPECT_NEAR(a[i].x * 32, b[i].x * 32, 2.0);
            EXPECT_NEAR(a[i].y * 32, -b[i].y * 32, 2.0);
            EXPECT_NEAR(a[i].z, b[i].z, 2.0);
            EXPECT_LE(angleApart(a[i].yaw, -b[i].yaw), 12.0);
            EXPECT_LE(angleApart(a[i].roll, -b[i].roll), 23.0); // a step of the game's roll
        }
    }
}

} // namespace
} // namespace rw
