#include "track/car_path.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "track/car_path_steps.h"
#include "track/track_geometry.h"

namespace rw {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TileUnits = 32.0; // a tile's width in height units
constexpr double HangingDrop = 16.0;

// One tile along each compass heading, as the walk steps.
constexpr int StepX[4] = {1, 0, -1, 0};
constexpr int StepY[4] = {0, 1, 0, -1};

double radians(double degrees) { return degrees * Pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / Pi; }

// The number a name ends with after its prefix ("left" in "left67"), when
// the rest is all digits.
std::optional<int> numberAfter(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return std::nullopt;
    int value = 0;
    const char* end = name.data() + name.size();
    const auto [at, error] = std::from_chars(name.data() + prefix.size(), end, value);
    if (error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// A corkscrew turns the car half over about the level diagonal between the
// headings it enters and leaves on, climbing as it turns: a right one going
// up leaves upside down facing right. The game draws the turn in five
// steps, corkscrewUpRight0 to 4, each a fifth of it, so step k is taken at
// the middle of its fifth, (k + 0.5) * 36 degrees into the half turn, and
// read back as yaw (from the heading the game gives, the entry's), pitch and
// roll. The path's own headings at those steps are 0, 13, 45, 77 and 90
// degrees; this turn gives 1, 15, 45, 75 and 89, and rolls 13, 44, 90, 136
// and 167 to the right. The game's car climbs more steeply than the turn
// (25 to 54 degrees against 13 to 45); the turn keeps the car's attitude
// whole, which the picture needs more than the climb. The other three are
// the same turn mirrored (left) and run backwards (down: the game gives the
// exit's heading, and the steps count down as the car goes).
CarAngles corkscrewUpRight(int step)
{
    const double a = radians((step + 0.5) * 36.0);
    const double c = std::cos(a), s = std::sin(a), h = std::sqrt(0.5);
    // Direction of travel and the car's up, forward / right / up.
    const double d[3] = {(1 + c) / 2, (1 - c) / 2, s * h};
    const double u[3] = {-s * h, s * h, c};
    const double yaw = std::atan2(d[1], d[0]);
    const double pitch = std::asin(d[2]);
    const double rightX = -std::sin(yaw), rightY = std::cos(yaw);
    const double levelUp[3] = {-std::sin(pitch) * std::cos(yaw), -std::sin(pitch) * std::sin(yaw), std::cos(pitch)};
    const double roll = std::atan2(u[0] * rightX + u[1] * rightY,
                                   u[0] * levelUp[0] + u[1] * levelUp[1] + u[2] * levelUp[2]);
    return {degrees(yaw), degrees(pitch), degrees(roll)};
}

std::optional<CarAngles> corkscrewAngles(std::string_view name)
{
    for (const auto& [prefix, yawSign, pitchSign, rollSign] :
         {std::tuple{"corkscrewUpRight", 1, 1, 1}, std::tuple{"corkscrewUpLeft", -1, 1, -1},
          std::tuple{"corkscrewDownLeft", 1, -1, -1}, std::tuple{"corkscrewDownRight", -1, -1, 1}}) {
        const std::optional<int> step = numberAfter(name, prefix);
        if (!step)
            continue;
        if (*step < 0 || *step > 4)
            return std::nullopt;
        const CarAngles a = corkscrewUpRight(*step);
        return CarAngles{yawSign * a.yawOffset, pitchSign * a.pitch, rollSign * a.roll};
    }
    return std::nullopt;
}

double normalizedRoll(double roll)
{
    while (roll > 180.0)
        roll -= 360.0;
    while (roll <= -180.0)
        roll += 360.0;
    return roll;
}

double normalizedYaw(double yaw)
{
    yaw = std::fmod(yaw, 360.0);
    return yaw < 0.0 ? yaw + 360.0 : yaw;
}

// How far the car's up points down: 1 upside down, 0 on its side or
// upright.
double hanging(double pitch, double roll)
{
    // Most steps point the car's up above the level, and need no cosines.
    if (std::abs(pitch) < 90.0 && std::abs(roll) < 90.0)
        return 0.0;
    return std::max(0.0, -std::cos(radians(pitch)) * std::cos(radians(roll)));
}

struct StepAngles {
    double yaw, pitch, roll; // yaw in the piece's frame
};

StepAngles stepAngles(const CarPathStep& s)
{
    // The names read once: a long track has millions of steps.
    static const auto pitches = [] {
        std::array<CarAngles, 256> a{};
        for (int i = 0; i < 256; ++i)
            a[std::size_t(i)] = carPitchAngles(carPitchName(std::uint8_t(i))).value_or(CarAngles{});
        return a;
    }();
    static const auto rolls = [] {
        std::array<double, 256> a{};
        for (int i = 0; i < 256; ++i)
            a[std::size_t(i)] = carRollAngle(carRollName(std::uint8_t(i))).value_or(0.0);
        return a;
    }();
    const CarAngles& p = pitches[s.pitch];
    return {s.yaw * (360.0 / 32.0) + p.yawOffset, p.pitch, normalizedRoll(p.roll + rolls[s.roll])};
}

// Which way the track stands from a car hanging upside down: above it
// (1), as on a loop, or, on the pieces where the game keeps such a car 16
// units above the track's height (the flying coaster's twists, half loop
// and corkscrews going up), below it (-1), so that the track meets the
// walk's heights where the piece is left. Read from the steps and the
// shape, once a code.
double hangingSide(std::uint8_t code)
{
    static const auto sides = [] {
        std::array<double, 256> side{};
        for (int c = 0; c < 256; ++c) {
            side[std::size_t(c)] = 1.0;
            const PieceShape* shape = pieceShape(std::uint8_t(c));
            const auto steps = carPathSteps(std::uint8_t(c));
            if (!shape || steps.empty())
                continue;
            const int firstBlockZ = pieceBlocks(*shape).front().z;
            const auto above = [&](const CarPathStep& s, int trackZ) {
                const StepAngles a = stepAngles(s);
                return hanging(a.pitch, a.roll) > 0.5 && s.z - trackZ > HangingDrop / 2;
            };
            if (above(steps.front(), shape->zStart - firstBlockZ) || above(steps.back(), shape->zEnd - firstBlockZ))
                side[std::size_t(c)] = -1.0;
        }
        return side;
    }();
    return sides[code];
}

struct Frame {
    double x, y; // the first tile's centre
    double z;    // the first tile's height
    int heading; // 0 to 3, the square heading the piece's frame turns to

    double worldX(double forward, double right) const
    {
        return x + forward * StepX[heading] + right * StepX[(heading + 1) & 3];
    }
    double worldY(double forward, double right) const
    {
        return y + forward * StepY[heading] + right * StepY[(heading + 1) & 3];
    }
};

// The steps of code, or with turnedOver those of code's mirror image
// turned over onto code's side of its heading.
void addGameSteps(std::vector<CarPathPoint>& points, const Frame& f, std::uint8_t code, bool turnedOver = false)
{
    const double side = hangingSide(code);
    const double across = turnedOver ? -1.0 : 1.0;
    for (const CarPathStep& s : carPathSteps(code)) {
        const StepAngles a = stepAngles(s);
        CarPathPoint p;
        p.x = f.worldX(s.forward / TileUnits, across * s.right / TileUnits);
        p.y = f.worldY(s.forward / TileUnits, across * s.right / TileUnits);
        p.carZ = f.z + s.z;
        p.z = p.carZ + side * HangingDrop * hanging(a.pitch, a.roll);
        p.yaw = normalizedYaw(across * a.yaw + 90.0 * f.heading);
        p.pitch = a.pitch;
        p.roll = normalizedRoll(across * a.roll);
        points.push_back(p);
    }
}

// A piece the game moves no car along: a straight line from where it is
// entered (the middle of the first tile's back edge, or the tile's centre on
// a diagonal) to where the next piece is, level and upright.
void addStraight(std::vector<CarPathPoint>& points, const Frame& f, const PieceShape& shape)
{
    const int firstBlockZ = pieceBlocks(shape).front().z;
    const bool diagonalIn = shape.startHeading >= 4, diagonalOut = shape.endHeading >= 4;
    const int out = shape.endHeading & 3;
    const double inForward = diagonalIn ? 0.0 : -0.5;
    const double outForward = shape.lastForward + StepX[out] * (shape.exitStep - (diagonalOut ? 0.0 : 0.5));
    const double outRight = shape.lastRight + StepY[out] * (shape.exitStep - (diagonalOut ? 0.0 : 0.5));
    const double zIn = f.z + shape.zStart - firstBlockZ, zOut = f.z + shape.zEnd - firstBlockZ;
    CarPathPoint a, b;
    a.x = f.worldX(inForward, 0.0);
    a.y = f.worldY(inForward, 0.0);
    b.x = f.worldX(outForward, outRight);
    b.y = f.worldY(outForward, outRight);
    a.carZ = a.z = zIn;
    b.carZ = b.z = zOut;
    const double run = std::hypot(b.x - a.x, b.y - a.y) * TileUnits;
    a.yaw = b.yaw = normalizedYaw(degrees(std::atan2(b.y - a.y, b.x - a.x)));
    a.pitch = b.pitch = degrees(std::atan2(zOut - zIn, run));
    points.push_back(a);
    points.push_back(b);
}

} // namespace

std::optional<CarAngles> carPitchAngles(std::string_view name)
{
    if (name == "flat")
        return CarAngles{};
    // Past the vertical over the top: the car travels against its yaw there.
    if (name == "inverted")
        return CarAngles{0.0, 180.0, 0.0};
    // The slopes of the helices and the curved lift hill carry no number;
    // these are the climbs of the game's paths along them, to the degree.
    static constexpr std::pair<std::string_view, double> Unnumbered[] = {
        {"HalfHelixSmall", 7.0}, {"HalfHelixLarge", 3.0}, {"QuarterHelix", 7.0}};
    for (const auto& [shape, climb] : Unnumbered) {
        if (name.size() > 2 && name.substr(2) == shape && name.starts_with("up"))
            return CarAngles{0.0, climb, 0.0};
        if (name.size() > 4 && name.substr(4) == shape && name.starts_with("down"))
            return CarAngles{0.0, -climb, 0.0};
    }
    if (name == "curvedLiftHillUp")
        return CarAngles{0.0, 11.0, 0.0};
    // Going down on the underside of the track, as the flying coaster's car
    // leaves a half loop: the slope of the name, upside down.
    if (const auto n = numberAfter(name, "uninvertingDown"))
        return CarAngles{0.0, -double(*n), 180.0};
    if (const auto n = numberAfter(name, "up"))
        return CarAngles{0.0, double(*n), 0.0};
    if (const auto n = numberAfter(name, "down"))
        return CarAngles{0.0, -double(*n), 0.0};
    return corkscrewAngles(name);
}

std::optional<double> carRollAngle(std::string_view name)
{
    if (name == "unbanked")
        return 0.0;
    if (const auto n = numberAfter(name, "left"))
        return -double(*n);
    if (const auto n = numberAfter(name, "right"))
        return double(*n);
    // Rolling the last of the way to upside down: the number is how far
    // from upside down the car still is, on the side the name says.
    if (const auto n = numberAfter(name, "uninvertingLeft"))
        return 180.0 - *n;
    if (const auto n = numberAfter(name, "uninvertingRight"))
        return -(180.0 - *n);
    return std::nullopt;
}

bool pieceCarPath(const TrackWalk& walk, const WalkedPiece& piece, std::vector<CarPathPoint>& out,
                  CarPathSides sides)
{
    out.clear();
    const PieceShape* shape = pieceShape(piece.code);
    if (!shape || piece.tileCount == 0)
        return false; // the walk lays no piece without a shape and its tiles
    // Every piece's first block is its first tile, the head of the walk.
    const PlanTile& first = walk.tiles[piece.firstTile];
    const Frame frame{double(first.x), double(first.y), double(first.z), piece.heading & 3};
    const PieceShape* twin = pieceShape(shape->mirror);
    const bool fromTwin = sides == CarPathSides::Mirrored && shape->mirror < piece.code && shape->startHeading < 4
                       && twin && !carPathSteps(shape->mirror).empty();
    if (fromTwin)
        addGameSteps(out, frame, shape->mirror, true);
    else if (!carPathSteps(piece.code).empty())
        addGameSteps(out, frame, piece.code);
    else
        addStraight(out, frame, *shape);
    return true;
}

CarPath carPath(const TrackWalk& walk)
{
    CarPath path;
    path.pieces.reserve(walk.pieces.size());
    std::vector<CarPathPoint> points;
    for (const WalkedPiece& piece : walk.pieces) {
        if (!pieceCarPath(walk, piece, points))
            continue;
        CarPathPiece out;
        out.code = piece.code;
        out.element = piece.element;
        out.firstPoint = path.points.size();
        out.fromGame = !carPathSteps(piece.code).empty();
        out.pointCount = points.size();
        path.points.insert(path.points.end(), points.begin(), points.end());
        path.pieces.push_back(out);
    }
    return path;
}

} // namespace rw
