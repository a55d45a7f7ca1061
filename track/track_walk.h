#pragma once

// A design's track laid out on the map: every piece put on its tiles by
// following the pieces' shapes from the start, and whether the track comes
// back to where it began.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "design/design_view.h"

namespace rw {

// Tile (x, y) with x along the start's heading and y to its right; height in
// units of 8 (16 is one land step), 0 at the start.
struct PlanTile {
    int x = 0;
    int y = 0;
    int z = 0;
    bool station = false;

    bool operator==(const PlanTile&) const = default;
};

struct WalkedPiece {
    std::uint8_t code = 0;
    std::size_t element = 0;     // index in the design's element list, from 0
    std::uint8_t heading = 0;    // at the piece's start, 0 to 7
    std::size_t firstTile = 0;   // into TrackWalk::tiles
    std::size_t tileCount = 0;
};

struct TrackWalk {
    std::vector<WalkedPiece> pieces;
    std::vector<PlanTile> tiles; // every piece's tiles, piece after piece
    // Back on tile (0, 0) at heading 0 and height 0 after the last piece.
    bool closed = false;
    // Every element was laid: no piece stopped the walk, closed or not.
    bool reachedEnd = false;
    // Empty when closed; otherwise the first reason it is not, as a sentence
    // for the player. A walk stopped by a piece keeps what came before it.
    std::string problem;
    // Where the walk stopped: the tile and height the next piece would start
    // on and the heading it would start at, in the start's frame.
    int endX = 0, endY = 0, endZ = 0, endHeading = 0;

    int minX = 0, maxX = 0, minY = 0, maxY = 0; // all 0 without tiles
    int minHeight = 0, maxHeight = 0;
    std::size_t stationTiles = 0;

    int width() const { return tiles.empty() ? 0 : maxX - minX + 1; }
    int length() const { return tiles.empty() ? 0 : maxY - minY + 1; }
    std::size_t pieceCount() const { return pieces.size(); }
    std::span<const PlanTile> tilesOf(const WalkedPiece& piece) const
    {
        return std::span<const PlanTile>(tiles).subspan(piece.firstTile, piece.tileCount);
    }
};

TrackWalk walkTrack(DesignView design);

// What a walk finds without the pieces and tiles it lays: whether the track
// closes, its box and its heights, for records of many designs.
struct TrackExtent {
    bool closed = false;
    std::string problem;
    int width = 0, length = 0; // 0 without tiles, as TrackWalk's
    int minHeight = 0, maxHeight = 0;
    std::size_t pieceCount = 0;
};
TrackExtent measureTrack(DesignView design);

// A track laid whole that ends away from its start, or facing another way,
// or at another height: all a train needs that goes out along it and comes
// back the way it came (trainRunsBack, as the design's mode says:
// modeRunsTrainBack in rules/game_codes.h).
bool isShuttleTrack(const TrackWalk& walk, bool trainRunsBack);

// The walk in a few words for the player: "closed circuit, W x L tiles, -5
// to +17.5 land steps" (or "level" for a flat track), "shuttle track, ..."
// the same way, or "the track does not return to its start (REASON)".
// Heights are counted in land steps, as a player counts them in the game;
// records keep the walk's own units.
std::string circuitSummary(const TrackWalk& walk, bool trainRunsBack);

// A height of the walk in land steps from the start's, signed unless it is
// 0: "+17.5", "-5", "0". Slopes climb by half steps.
std::string landStepsText(int height);
TrackWalk walkTrack(std::span<const TrackElement> elements);

} // namespace rw
