#pragma once

// The three choice lists: the codes a design may take, packed from slot 0 in
// display order, 255 in every slot after the last code. Slot i is item i of
// the matching drop-down list.

#include <array>
#include <cstdint>

namespace rw {

inline constexpr std::uint8_t NoChoice = 255;

using RideTypeChoiceList = std::array<std::uint8_t, 41>;
using VehicleChoiceList = std::array<std::uint8_t, 80>;
using OpModeChoiceList = std::array<std::uint8_t, 35>;

} // namespace rw
