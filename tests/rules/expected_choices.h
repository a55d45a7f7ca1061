#pragma once

// Choice lists written out code by code, as a player would read them off the
// drop-down lists. They are deliberately not derived from the rule tables:
// the tests compare the tables and the rules against them.

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace rw::test {

using Codes = std::vector<int>;

// Every vehicle a ride with a vehicle choice may get: 0 to 79 without the
// flat rides' machines, the reserved slot, Golfers and code 79.
inline const Codes GeneralVehicles = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 47, 48, 49, 52,
    54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 69, 70, 71, 72, 73, 75, 78,
};

// The vehicles of the tower rides (Whoa Belly, Observation Tower, Roto-Drop).
inline const Codes TowerVehicles = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  14, 16, 17, 18, 20, 21, 22, 26, 27, 28, 29,
    30, 31, 32, 47, 48, 52, 55, 56, 57, 60, 61, 62, 63, 66, 67, 70, 71, 72, 73,
};

inline const Codes GeneralModes = {1, 2, 3, 5, 8, 12, 23};
inline const Codes ShuttleVehicleModes = {1, 2, 3, 4, 5, 8, 12, 23};
inline const Codes TowerModes = {6, 7, 31, 33};

inline const Codes AllRideTypes = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    22, 23, 24, 42, 44, 50, 51, 52, 53, 54, 59, 60, 61, 62, 63, 65, 66, 67, 69, 72,
};

inline Codes without(Codes codes, std::initializer_list<int> removed)
{
    std::erase_if(codes, [&](int c) { return std::find(removed.begin(), removed.end(), c) != removed.end(); });
    return codes;
}

} // namespace rw::test
