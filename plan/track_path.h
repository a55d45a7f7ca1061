#pragma once

// The line a train follows along a walked track, in three dimensions: for
// every piece a run of points from where it is entered to where it is left,
// and the places under the track where supports stand.

#include <cstddef>
#include <vector>

#include "track/track_walk.h"

namespace rw {

// x, y in tiles in the walk's frame (tile (x, y) spans x - 0.5 to x + 0.5);
// z in the walk's height units (16 a land step; a tile is 32 wide).
struct PathPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Unit vector across the track on the level, for placing the rails; it
    // keeps its side through a loop, as the rails do.
    double sideX = 0.0;
    double sideY = 1.0;
};

struct PathPiece {
    std::size_t firstPoint = 0; // into TrackPath::points; runs of two or more
    std::size_t pointCount = 0;
    bool station = false;
};

struct TrackPath {
    std::vector<PathPoint> points;
    std::vector<PathPiece> pieces; // one per walked piece, in order
    std::vector<PathPoint> supports; // track points that stand on a support
    double lowest = 0.0;  // the lowest point of the track, where the ground is
    double highest = 0.0;
};

TrackPath trackPath(const TrackWalk& walk);

// One piece of trackPath's path, for a drawing that takes the track a piece
// at a time rather than hold the points of a long one all at once.
struct PiecePath {
    std::vector<PathPoint> points;
    // Where supports may stand; those standsOnSupport leaves out are not.
    std::vector<PathPoint> supports;
    bool station = false;
};

// Fills out with the piece's points (exactly those trackPath gives it) and
// returns true; false for a piece trackPath leaves out.
bool piecePath(const TrackWalk& walk, const WalkedPiece& piece, PiecePath& out);

// Track lying on the ground needs nothing under it.
bool standsOnSupport(const PathPoint& support, double lowest);

} // namespace rw
