#include "track/track_walk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "track/track_geometry.h"

namespace rw {

namespace {

// One tile along each compass heading; the heading after it is to the right.
constexpr int StepX[4] = {1, 0, -1, 0};
constexpr int StepY[4] = {0, 1, 0, -1};

bool isStation(std::uint8_t code) { return code >= 1 && code <= 3; }

// "piece 3 (diag flat)": where the piece stands and what it is, as the
// player built it; a code is no help to a player. Players count from one.
std::string pieceAt(std::size_t index, std::uint8_t code)
{
    const std::string_view name = pieceName(code);
    return "piece " + std::to_string(index + 1) + " ("
         + (name.empty() ? "piece code " + std::to_string(code) : std::string(name)) + ")";
}

std::string tiles(int n) { return std::to_string(n) + (n == 1 ? " tile" : " tiles"); }

// Heights in land steps, which go in halves at the finest.
std::string landSteps(int units)
{
    const int halves = units / 8;
    std::string text = std::to_string(halves / 2) + (halves % 2 ? ".5" : "");
    return text + (halves == 2 ? " land step" : " land steps");
}

// Why a walk that reached its end is not a circuit; empty when it is.
std::string endProblem(int x, int y, int z, int heading)
{
    if (x != 0 || y != 0)
        return "the track ends " + tiles(std::max(std::abs(x), std::abs(y))) + " from its start";
    if (heading != 0)
        return "the track comes back to its start facing another way";
    if (z != 0) {
        const std::string by = std::abs(z) % 8 ? std::to_string(std::abs(z)) + " height units" : landSteps(std::abs(z));
        return "the track comes back to its start " + by + (z > 0 ? " above" : " below") + " where it began";
    }
    return {};
}

// Where a piece's tiles reach from where it is laid, for each of the four
// square headings: a measure adds a piece's box, not each of its tiles.
struct PieceReach {
    int minX, maxX, minY, maxY, minZ, maxZ;
};

const PieceReach& pieceReach(std::uint8_t code, int forward)
{
    static const auto table = [] {
        std::array<std::array<PieceReach, 4>, 256> reach{};
        for (int code = 0; code < 256; ++code) {
            const PieceShape* shape = pieceShape(std::uint8_t(code));
            if (!shape)
                continue;
            for (int f = 0; f < 4; ++f) {
                const int r = (f + 1) & 3;
                PieceReach& p = reach[std::size_t(code)][std::size_t(f)];
                bool first = true;
                for (const PieceBlock& b : pieceBlocks(*shape)) {
                    const int x = b.forward * StepX[f] + b.right * StepX[r];
                    const int y = b.forward * StepY[f] + b.right * StepY[r];
                    if (first)
                        p = {x, x, y, y, b.z, b.z};
                    first = false;
                    p = {std::min(p.minX, x), std::max(p.maxX, x), std::min(p.minY, y),
                         std::max(p.maxY, y), std::min<int>(p.minZ, b.z), std::max<int>(p.maxZ, b.z)};
                }
            }
        }
        return reach;
    }();
    return table[code][std::size_t(forward)];
}

// The walk, keeping every piece and tile or, for a measure alone, none:
// their vectors cost more than the walk itself. Either way the box, the
// heights and the station tiles are those of every tile laid.
struct WalkCounts {
    std::size_t pieces = 0;
    bool anyTile = false;
};

template <bool KeepTiles, typename Elements>
TrackWalk walk(const Elements& elements, WalkCounts* counts = nullptr)
{
    TrackWalk w;
    bool anyTile = false;
    const auto lay = [&](const PlanTile& t) {
        if (!anyTile) {
            w.minX = w.maxX = t.x;
            w.minY = w.maxY = t.y;
            w.minHeight = w.maxHeight = t.z;
            anyTile = true;
        }
        w.minX = std::min(w.minX, t.x);
        w.maxX = std::max(w.maxX, t.x);
        w.minY = std::min(w.minY, t.y);
        w.maxY = std::max(w.maxY, t.y);
        w.minHeight = std::min(w.minHeight, t.z);
        w.maxHeight = std::max(w.maxHeight, t.z);
        w.stationTiles += t.station;
        if constexpr (KeepTiles)
            w.tiles.push_back(t);
    };
    int x = 0, y = 0, z = 0;
    int heading = 0;
    std::size_t index = 0;
    bool stopped = false;
    for (const TrackElement element : elements) {
        const PieceShape* shape = pieceShape(element.code);
        if (!shape) {
            w.problem = pieceAt(index, element.code) + " has no known shape";
            stopped = true;
            break;
        }
        const bool pieceDiagonal = shape->startHeading >= 4;
        if (pieceDiagonal != (heading >= 4)) {
            w.problem = pieceAt(index, element.code)
                      + (pieceDiagonal ? " starts on a diagonal, but the track before it does not"
                                       : " starts square to the grid, but the track before it is on a diagonal");
            stopped = true;
            break;
        }

        const int forward = heading & 3;
        const int right = (forward + 1) & 3;
        const int base = z - shape->zStart;
        const bool station = isStation(element.code);
        if constexpr (KeepTiles) {
            w.pieces.push_back({element.code, index, std::uint8_t(heading), w.tiles.size(), shape->blockCount});
            for (const PieceBlock& b : pieceBlocks(*shape)) {
                lay({x + b.forward * StepX[forward] + b.right * StepX[right],
                     y + b.forward * StepY[forward] + b.right * StepY[right], base + b.z, station});
            }
        } else if (shape->blockCount > 0) {
            // The box's two corners and the height range stand for its tiles.
            const PieceReach& r = pieceReach(element.code, forward);
            lay({x + r.minX, y + r.minY, base + r.minZ, false});
            lay({x + r.maxX, y + r.maxY, base + r.maxZ, false});
            w.stationTiles += station ? shape->blockCount : 0;
        }

        x += shape->lastForward * StepX[forward] + shape->lastRight * StepX[right];
        y += shape->lastForward * StepY[forward] + shape->lastRight * StepY[right];
        heading = ((heading + shape->endHeading - shape->startHeading) & 3) | (shape->endHeading & 4);
        z = base + shape->zEnd;
        if (shape->exitStep) {
            x += StepX[heading & 3];
            y += StepY[heading & 3];
        }
        ++index;
    }

    if (counts)
        *counts = {index, anyTile};
    w.endX = x;
    w.endY = y;
    w.endZ = z;
    w.endHeading = heading;
    w.reachedEnd = !stopped;
    if (!stopped) {
        if (index == 0)
            w.problem = "the design has no track";
        else
            w.problem = endProblem(x, y, z, heading);
        w.closed = w.problem.empty();
    }
    return w;
}

} // namespace

TrackWalk walkTrack(DesignView design) { return walk<true>(design.elements()); }

TrackWalk walkTrack(std::span<const TrackElement> elements) { return walk<true>(elements); }

namespace {

// All a measure needs of a piece laid at one of the four square headings,
// worked out once: where its box reaches, where the next piece starts and
// the heading it starts at. A measure is then a few additions a piece; the
// shape's fields, read and combined piece after piece, were most of what a
// listing of a collection did with each track.
struct PieceStep {
    bool known = false;
    bool diagonal = false; // starts on a diagonal
    bool tiles = false;
    std::uint8_t next = 0; // the heading after it, 0 to 7
    std::int16_t zStart = 0, zEnd = 0;
    int dx = 0, dy = 0;
    PieceReach reach{};
};

using PieceSteps = std::array<std::array<PieceStep, 4>, 256>;

const PieceSteps& pieceSteps()
{
    static const PieceSteps table = [] {
        std::array<std::array<PieceStep, 4>, 256> steps{};
        for (int code = 0; code < 256; ++code) {
            const PieceShape* shape = pieceShape(std::uint8_t(code));
            if (!shape)
                continue;
            for (int f = 0; f < 4; ++f) {
                const int r = (f + 1) & 3;
                PieceStep& s = steps[std::size_t(code)][std::size_t(f)];
                s.known = true;
                s.diagonal = shape->startHeading >= 4;
                s.tiles = shape->blockCount > 0;
                s.next = std::uint8_t(((f + shape->endHeading - shape->startHeading) & 3) | (shape->endHeading & 4));
                s.zStart = shape->zStart;
                s.zEnd = shape->zEnd;
                s.dx = shape->lastForward * StepX[f] + shape->lastRight * StepX[r];
                s.dy = shape->lastForward * StepY[f] + shape->lastRight * StepY[r];
                if (shape->exitStep) {
                    s.dx += StepX[s.next & 3];
                    s.dy += StepY[s.next & 3];
                }
                if (s.tiles)
                    s.reach = pieceReach(std::uint8_t(code), f);
            }
        }
        return steps;
    }();
    return table;
}

} // namespace

// The walk's steps without its pieces and tiles; the walk is the reference
// this must agree with, and stops with the same words.
TrackExtent measureTrack(DesignView design)
{
    const PieceSteps& steps = pieceSteps();
    const std::span<const std::uint8_t> bytes = design.bytes();
    int x = 0, y = 0, z = 0, heading = 0;
    // No tile yet while the minimum is above the maximum.
    constexpr int Far = std::numeric_limits<int>::max();
    int minX = Far, maxX = -Far, minY = Far, maxY = -Far, minZ = Far, maxZ = -Far;
    std::size_t at = design.trackDataStart();
    const std::size_t start = at;
    bool stopped = false;
    for (; at + 2 <= bytes.size() && bytes[at] != TrackEndMarker; at += 2) {
        const PieceStep& s = steps[bytes[at]][std::size_t(heading & 3)];
        if (!s.known || s.diagonal != (heading >= 4)) {
            stopped = true;
            break;
        }
        const int base = z - s.zStart;
        if (s.tiles) {
            minX = std::min(minX, x + s.reach.minX);
            maxX = std::max(maxX, x + s.reach.maxX);
            minY = std::min(minY, y + s.reach.minY);
            maxY = std::max(maxY, y + s.reach.maxY);
            minZ = std::min(minZ, base + s.reach.minZ);
            maxZ = std::max(maxZ, base + s.reach.maxZ);
        }
        x += s.dx;
        y += s.dy;
        heading = s.next;
        z = base + s.zEnd;
    }
    TrackExtent e;
    e.pieceCount = at > start ? (std::min(at, bytes.size()) - start) / 2 : 0;
    if (stopped) {
        // The walk words why it stopped.
        e.problem = walk<false>(design.elements()).problem;
    } else {
        e.problem = e.pieceCount == 0 ? "the design has no track" : endProblem(x, y, z, heading);
        e.closed = e.problem.empty();
    }
    if (minX <= maxX) {
        e.width = maxX - minX + 1;
        e.length = maxY - minY + 1;
        e.minHeight = minZ;
        e.maxHeight = maxZ;
    }
    return e;
}

bool isShuttleTrack(const TrackWalk& walk, bool trainRunsBack)
{
    return trainRunsBack && walk.reachedEnd && !walk.closed && walk.pieceCount() > 0;
}

std::string circuitSummary(const TrackWalk& walk, bool trainRunsBack)
{
    const bool shuttle = isShuttleTrack(walk, trainRunsBack);
    if (!walk.closed && !shuttle)
        return "the track does not return to its start (" + walk.problem + ")";
    const std::string box = std::string(shuttle ? "shuttle track, " : "closed circuit, ")
                          + std::to_string(walk.width()) + " x " + std::to_string(walk.length()) + " tiles, ";
    if (walk.minHeight == walk.maxHeight)
        return box + "level";
    return box + landStepsText(walk.minHeight) + " to " + landStepsText(walk.maxHeight) + " land steps";
}

std::string landStepsText(int height)
{
    if (height == 0)
        return "0";
    const int halves = std::abs(height) / 8;
    std::string text(1, height < 0 ? '-' : '+');
    text += std::to_string(halves / 2);
    if (halves % 2)
        text += ".5";
    return text;
}

} // namespace rw
