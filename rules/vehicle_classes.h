#pragma once

// Which vehicles the choice rule may offer, by vehicle code 0 to 79.

#include <array>
#include <cstdint>

#include "rules/code_lists.h"

namespace rw {

inline constexpr std::uint8_t VehicleNeverOffered = 0;
// Offered to every ride that has a vehicle choice, the tower rides included.
inline constexpr std::uint8_t VehicleForAnyRide = 1;
// Offered to every such ride except the tower rides; a ride with one of
// these may also run Shuttle Mode.
inline constexpr std::uint8_t VehicleForTrackRides = 2;

inline constexpr std::array<std::uint8_t, 80> VehicleClass = codes::classTable<80>({
    // Flat rides' own buildings and machines, the reserved slot, and 79,
    // which has no name. Golfers (68) reach Miniature Golf only because the
    // rule forces them there.
    {VehicleNeverOffered, "38, 39, 40, 41, 42, 43, 44, 45, 46, 50, 51, 53, 68, 74, 76, 77, 79"},
    {VehicleForAnyRide, "0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 16, 17, 18, 20, 21, 22, 26, 27, 28, 29, 30, "
                        "31, 32, 47, 48, 52, 55, 56, 57, 60, 61, 62, 63, 66, 67, 70, 71, 72, 73"},
    {VehicleForTrackRides, "9, 10, 11, 12, 13, 15, 19, 23, 24, 25, 33, 34, 35, 36, 37, 49, 54, 58, "
                           "59, 64, 65, 69, 75, 78"},
});

// The class of any byte: codes past the table are never offered.
constexpr std::uint8_t vehicleClassOf(std::uint8_t vehicle)
{
    return vehicle < VehicleClass.size() ? VehicleClass[vehicle] : VehicleNeverOffered;
}

} // namespace rw
