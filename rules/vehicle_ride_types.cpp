#include "rules/vehicle_ride_types.h"

#include <array>

namespace rw {

namespace {

// Public facts about the game, as the open-source engine OpenRCT2 pairs its
// vehicles with ride types. The inverted coaster's train (3) also serves the
// second pack's suspended looping coaster; the ride it came with is the
// inverted coaster.
constexpr std::uint8_t NoRide = 0xFF;

constexpr std::array<std::uint8_t, 89> MadeFor = {
    15, 15, 0,  3,  2,  4,  1,  4,  7,  8,  //  0-9
    6,  8,  8,  5,  9,  8,  0,  4,  10, 11, // 10-19
    7,  9,  2,  6,  8,  12, 13, 16, 14, 17, // 20-29
    18, 19, 10, 11, 11, 22, 24, 23, 25, 26, // 30-39
    27, 33, 37, 38, 39, 40, 41, 42, 44, 11, // 40-49
    46, 47, 4,  49, 50, 51, 52, 53, 11, 5,  // 50-59
    51, 51, 54, 18, 63, 61, 59, 65, 67, 60, // 60-69
    62, 51, 66, 66, NoRide, 69, 70, 71, 72, 19, // 70-79
    3,  74, 73, 77, 79, 5,  75, 76, 81,     // 80-88
};

} // namespace

std::optional<std::uint8_t> vehicleMadeFor(std::uint8_t vehicle)
{
    if (vehicle >= MadeFor.size() || MadeFor[vehicle] == NoRide)
        return std::nullopt;
    return MadeFor[vehicle];
}

} // namespace rw
