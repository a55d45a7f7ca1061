#pragma once

// The path a car takes along a walked track, in three dimensions, as the game
// moves it: every piece's steps from the game's own tables, turned to the
// piece's heading and put on its tile and height. The pictures, the model and
// the editor draw the track along it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "track/track_walk.h"

namespace rw {

// x, y in tiles in the walk's frame (tile (x, y) spans x - 0.5 to x + 0.5);
// heights in the walk's units (16 a land step; a tile is 32 wide).
struct CarPathPoint {
    double x = 0.0;
    double y = 0.0;
    // Where the car is.
    double carZ = 0.0;
    // Where the track is. The game moves a car that hangs upside down under
    // the track 16 units below the track's height, so the track is lifted
    // back above it there (by 16 times how far the car's up points down).
    double z = 0.0;
    // Degrees. Yaw clockwise from the walk's heading 0 (0 to 360); pitch up
    // from the level, past 90 over the top (180 upside down, travelling the
    // other way from the yaw); roll to the right, negative to the left,
    // +-180 upside down.
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
};

struct CarPathPiece {
    std::uint8_t code = 0;
    std::size_t element = 0;    // index in the design's element list, from 0
    std::size_t firstPoint = 0; // into CarPath::points
    std::size_t pointCount = 0;
    // false: the game moves no car along the piece (a hole of a golf course),
    // and its path is a straight line from where it is entered to where it
    // is left, from its shape.
    bool fromGame = true;
};

struct CarPath {
    std::vector<CarPathPoint> points;
    std::vector<CarPathPiece> pieces; // one per walked piece, in order

    std::span<const CarPathPoint> pointsOf(const CarPathPiece& piece) const
    {
        return std::span<const CarPathPoint>(points).subspan(piece.firstPoint, piece.pointCount);
    }
};

// The path along every piece the walk laid, in the walk's order. A walk the
// track stopped has the path of the pieces before the stop.
CarPath carPath(const TrackWalk& walk);

// One piece of carPath's path (exactly the points carPath gives it), for a
// drawing that takes a long track a piece at a time rather than hold its
// path whole; false, and out empty, for a piece carPath leaves out.
//
// The game's paths through a piece and through its mirror image differ by
// a step here and there (a left quarter turn takes a step more than the
// right one). With Mirrored, the one of a pair of pieces entered square to
// the grid that has the higher code takes the path of the other turned
// over, so that a track and its mirror image have paths that are mirror
// images to the last bit; pieces entered on a diagonal keep their own.
enum class CarPathSides { Game, Mirrored };
bool pieceCarPath(const TrackWalk& walk, const WalkedPiece& piece, std::vector<CarPathPoint>& out,
                  CarPathSides sides = CarPathSides::Game);

// The game's named car angles in degrees. A pitch name can carry a turn of
// the yaw and a roll too (the steps of a corkscrew); nullopt for a name this
// program does not know.
struct CarAngles {
    double yawOffset = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
};
std::optional<CarAngles> carPitchAngles(std::string_view name);
std::optional<double> carRollAngle(std::string_view name);

} // namespace rw
