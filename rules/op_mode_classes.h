#pragma once

// Which operating modes the general choice rule may offer, by mode code 0 to 33.

#include <array>
#include <cstdint>

#include "rules/code_lists.h"

namespace rw {

// Never offered by the general rule (Maze Mode comes only with the maze).
inline constexpr std::uint8_t OpModeNeverOffered = 0;
inline constexpr std::uint8_t OpModeAlwaysOffered = 1;
// The fixed list of the tower rides; never offered by the general rule.
inline constexpr std::uint8_t OpModeTowerRide = 2;
// Offered only when the vehicle is of class VehicleForTrackRides.
inline constexpr std::uint8_t OpModeShuttle = 3;

inline constexpr std::array<std::uint8_t, 34> OpModeClass = codes::classTable<34>({
    {OpModeNeverOffered, "0, 9, 10, 11, 13-22, 24-30, 32"},
    {OpModeAlwaysOffered, "1, 2, 3, 5, 8, 12, 23"},
    {OpModeTowerRide, "6, 7, 31, 33"},
    {OpModeShuttle, "4"},
});

} // namespace rw
