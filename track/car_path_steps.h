#pragma once

// The game's own path of a car through each piece, as it stands in the
// game's tables: where the car is at each step when the piece starts at
// heading 0 on its first tile, and how it is turned there.

#include <cstdint>
#include <span>
#include <string_view>

namespace rw {

// One step of a car along a piece, in the piece's frame: forward along its
// start heading and to the right, in 32nds of a tile from the centre of the
// first tile; z in height units (16 a land step) above the first tile's
// height; yaw in 32nds of a turn clockwise from the start heading; pitch and
// roll as the game names them (carPitchName, carRollName).
struct CarPathStep {
    std::int16_t forward;
    std::int16_t right;
    std::int16_t z;
    std::uint8_t yaw;
    std::uint8_t pitch;
    std::uint8_t roll;
};

struct CarPathSpan {
    std::uint16_t first;
    std::uint16_t count;
};

// The steps of an element code; empty for a code the game moves no car along
// (the holes of a golf course, the maze, the end marker).
std::span<const CarPathStep> carPathSteps(std::uint8_t code);

std::string_view carPitchName(std::uint8_t pitch);
std::string_view carRollName(std::uint8_t roll);

} // namespace rw
