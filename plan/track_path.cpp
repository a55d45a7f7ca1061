#include "plan/track_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "track/track_geometry.h"

namespace rw {

namespace {

constexpr int StepX[4] = {1, 0, -1, 0};
constexpr int StepY[4] = {0, 1, 0, -1};

// Pieces that rise this far above their own start climb over themselves
// (loops, half loops): their blocks, in the order the table lists them,
// follow the train better than any curve between the ends could.
constexpr int ClimbingSpan = 120;

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }

// The direction of a heading on the level; a diagonal is the sum of the two
// compass steps it lies between, so it is sqrt(2) long.
Vec direction(int heading)
{
    const int f = heading & 3;
    if (heading < 4)
        return {double(StepX[f]), double(StepY[f]), 0.0};
    const int r = (f + 1) & 3;
    return {double(StepX[f] + StepX[r]), double(StepY[f] + StepY[r]), 0.0};
}

Vec unit(Vec v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0 ? Vec{v.x / length, v.y / length, 0.0} : Vec{1.0, 0.0, 0.0};
}

double levelDistance(Vec a, Vec b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

// The right-hand side of a direction on the level.
PathPoint pointWithSide(Vec p, Vec along)
{
    const Vec u = unit(along);
    return {p.x, p.y, p.z, -u.y, u.x};
}

bool climbsOverItself(std::span<const PieceBlock> blocks)
{
    int low = blocks.front().z, high = low;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        low = std::min<int>(low, blocks[i].z);
        high = std::max<int>(high, blocks[i].z);
        for (std::size_t j = 0; j < i; ++j)
            if (blocks[j].forward == blocks[i].forward && blocks[j].right == blocks[i].right)
                return true;
    }
    return high - low >= ClimbingSpan;
}

// A curve through the block centres of a climbing piece. Blocks listed one
// after another at one height are the top or bottom of a loop seen across
// its width: they count as one point in their middle. A block lower than
// both neighbours on the way up (or higher on the way down) is structure
// under the track rather than the track itself.
void addClimb(std::vector<PathPoint>& out, Vec entry, Vec exit, Vec in, Vec outDir, std::span<const PlanTile> tiles,
              int rise)
{
    std::vector<Vec> through{entry};
    for (std::size_t i = 0; i < tiles.size();) {
        std::size_t j = i;
        Vec sum;
        while (j < tiles.size() && tiles[j].z == tiles[i].z) {
            sum = sum + Vec{double(tiles[j].x), double(tiles[j].y), double(tiles[j].z)};
            ++j;
        }
        through.push_back((1.0 / double(j - i)) * sum);
        i = j;
    }
    through.push_back(exit);
    if (rise != 0) {
        std::vector<Vec> kept{through.front()};
        for (std::size_t i = 1; i + 1 < through.size(); ++i) {
            const double z = through[i].z;
            const bool dip = z < kept.back().z && z < through[i + 1].z;
            const bool bump = z > kept.back().z && z > through[i + 1].z;
            if (!(rise > 0 ? dip : bump))
                kept.push_back(through[i]);
        }
        kept.push_back(through.back());
        through.swap(kept);
    }

    // Leaves its ends along the track before and after it.
    const Vec before = entry - unit(in);
    const Vec after = exit + unit(outDir);
    constexpr int Steps = 6;
    const Vec side = in;
    for (std::size_t i = 0; i + 1 < through.size(); ++i) {
        const Vec p0 = i == 0 ? before : through[i - 1];
        const Vec p1 = through[i], p2 = through[i + 1];
        const Vec p3 = i + 2 < through.size() ? through[i + 2] : after;
        for (int s = i == 0 ? 0 : 1; s <= Steps; ++s) {
            const double t = double(s) / Steps, t2 = t * t, t3 = t2 * t;
            const Vec q = 0.5 * ((2.0 * p1) + t * (p2 - p0) + t2 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3)
                                 + t3 * (3.0 * p1 - p0 - 3.0 * p2 + p3));
            out.push_back(pointWithSide(q, side));
        }
    }
}

// A curve on the level from entry to exit that leaves and arrives along the
// headings, as a cubic close to a circular arc, its height changing evenly.
void addSweep(std::vector<PathPoint>& out, std::vector<Vec>& supports, Vec entry, Vec exit, Vec in, Vec outDir)
{
    const Vec u0 = unit(in), u1 = unit(outDir);
    const double chord = levelDistance(entry, exit);
    const double turn = std::acos(std::clamp(u0.x * u1.x + u0.y * u1.y, -1.0, 1.0));
    const Vec across = exit - entry;
    const double sideways = std::abs(across.x * u0.y - across.y * u0.x);
    const bool straight = turn < 1e-6 && sideways < 1e-6;

    double handle = chord / 3.0;
    if (turn >= 1e-6)
        handle = 4.0 / 3.0 * std::tan(turn / 4.0) * chord / (2.0 * std::sin(turn / 2.0));
    const Vec c1 = entry + handle * u0;
    const Vec c2 = exit - handle * u1;
    const int steps = straight ? 1 : std::max(6, int(std::ceil(chord * 6.0)));

    Vec previous = entry;
    double travelled = 0.0;
    double nextSupport = 0.5; // tile middles, for a piece entered at a tile's edge
    for (int s = 0; s <= steps; ++s) {
        const double t = double(s) / steps, m = 1.0 - t;
        Vec p = (m * m * m) * entry + (3.0 * m * m * t) * c1 + (3.0 * m * t * t) * c2 + (t * t * t) * exit;
        p.z = entry.z + (exit.z - entry.z) * t;
        const Vec tangent = (3.0 * m * m) * (c1 - entry) + (6.0 * m * t) * (c2 - c1) + (3.0 * t * t) * (exit - c2);
        const bool flat = tangent.x * tangent.x + tangent.y * tangent.y < 1e-12;
        out.push_back(pointWithSide(p, flat ? in : tangent));

        const double length = levelDistance(previous, p);
        while (s > 0 && length > 0.0 && travelled + length >= nextSupport) {
            const double f = (nextSupport - travelled) / length;
            supports.push_back(previous + f * (p - previous));
            nextSupport += 1.0;
        }
        travelled += length;
        previous = p;
    }
}

} // namespace

bool piecePath(const TrackWalk& walk, const WalkedPiece& piece, PiecePath& out)
{
    out.points.clear();
    out.supports.clear();
    const PieceShape* shape = pieceShape(piece.code);
    const auto blocks = shape ? pieceBlocks(*shape) : std::span<const PieceBlock>{};
    const auto tiles = walk.tilesOf(piece);
    if (blocks.empty() || tiles.size() != blocks.size())
        return false;

    const int heading = piece.heading;
    const int f = heading & 3, r = (f + 1) & 3;
    const PieceBlock& first = blocks.front();
    const Vec head{double(tiles.front().x - first.forward * StepX[f] - first.right * StepX[r]),
                   double(tiles.front().y - first.forward * StepY[f] - first.right * StepY[r]),
                   double(tiles.front().z - first.z + shape->zStart)};
    const Vec last{head.x + shape->lastForward * StepX[f] + shape->lastRight * StepX[r],
                   head.y + shape->lastForward * StepY[f] + shape->lastRight * StepY[r],
                   head.z - shape->zStart + shape->zEnd};
    const int exitHeading = ((heading + shape->endHeading - shape->startHeading) & 3) | (shape->endHeading & 4);
    const Vec in = direction(heading), outDir = direction(exitHeading);

    // Square to the grid a piece starts and ends on tile edges; on a
    // diagonal at tile middles, where the table puts the next piece.
    const Vec entry = heading < 4 ? head - 0.5 * in : head;
    const Vec exit = shape->exitStep ? last + 0.5 * outDir : last;

    out.station = tiles.front().station;
    if (climbsOverItself(blocks)) {
        addClimb(out.points, entry, exit, in, outDir, tiles, shape->zEnd - shape->zStart);
    } else {
        std::vector<Vec> supports;
        addSweep(out.points, supports, entry, exit, in, outDir);
        for (const Vec& s : supports)
            out.supports.push_back({s.x, s.y, s.z, 0.0, 0.0});
    }
    return true;
}

bool standsOnSupport(const PathPoint& support, double lowest) { return support.z - lowest >= 4.0; }

TrackPath trackPath(const TrackWalk& walk)
{
    TrackPath path;
    std::vector<PathPoint> supports;
    PiecePath piece;
    for (const WalkedPiece& walked : walk.pieces) {
        if (!piecePath(walk, walked, piece))
            continue;
        path.pieces.push_back({path.points.size(), piece.points.size(), piece.station});
        path.points.insert(path.points.end(), piece.points.begin(), piece.points.end());
        supports.insert(supports.end(), piece.supports.begin(), piece.supports.end());
    }

    if (!path.points.empty()) {
        auto [low, high] = std::minmax_element(path.points.begin(), path.points.end(),
                                               [](const PathPoint& a, const PathPoint& b) { return a.z < b.z; });
        path.lowest = low->z;
        path.highest = high->z;
    }
    for (const PathPoint& s : supports)
        if (standsOnSupport(s, path.lowest))
            path.supports.push_back(s);
    return path;
}

} // namespace rw
