#pragma once

// The game's codes that rules and fronts single out by name. The full name
// tables are in rules/ride_names.cpp; the choice rules' tables are beside
// this file.

#include <algorithm>
#include <cstdint>
#include <span>

#include "design/track_design.h"

namespace rw {

namespace ride {
inline constexpr std::uint8_t WhoaBelly = 12;
inline constexpr std::uint8_t ObservationTower = 14;
inline constexpr std::uint8_t HedgeMaze = MazeRideType;
inline constexpr std::uint8_t SpiralSlide = 21;
inline constexpr std::uint8_t GoKarts = 22;
inline constexpr std::uint8_t MiniatureGolf = 67;
inline constexpr std::uint8_t RotoDrop = 69;
} // namespace ride

namespace vehicle {
inline constexpr std::uint8_t RollerCoasterTrain = 0;
inline constexpr std::uint8_t Golfers = 68;
} // namespace vehicle

namespace mode {
inline constexpr std::uint8_t ContinuousCircuit = 1;
inline constexpr std::uint8_t ReverseInclineShuttle = 2;
inline constexpr std::uint8_t PoweredLaunch = 3;
inline constexpr std::uint8_t Shuttle = 4;
inline constexpr std::uint8_t UpwardLaunch = 6;
inline constexpr std::uint8_t RotatingLift = 7;
inline constexpr std::uint8_t StationToStation = 8;
inline constexpr std::uint8_t Maze = 11;
inline constexpr std::uint8_t LimPoweredLaunch = 23;
inline constexpr std::uint8_t DownwardLaunch = 31;
inline constexpr std::uint8_t FreefallDrop = 33;
} // namespace mode

// The speed byte means something a player sets only in these modes, so only
// they show the speed field.
constexpr bool modeShowsSpeed(std::uint8_t operatingMode)
{
    return operatingMode == mode::PoweredLaunch || operatingMode == mode::UpwardLaunch
        || operatingMode == mode::StationToStation || operatingMode == mode::DownwardLaunch;
}

// Modes whose train goes out along the track and comes back the way it came:
// the launched shuttles, Shuttle Mode, a chairlift's station to station and
// the tower rides' lifts and drops. Their track need not come back to its
// start.
constexpr bool modeRunsTrainBack(std::uint8_t operatingMode)
{
    switch (operatingMode) {
    case mode::ReverseInclineShuttle:
    case mode::PoweredLaunch:
    case mode::Shuttle:
    case mode::UpwardLaunch:
    case mode::RotatingLift:
    case mode::StationToStation:
    case mode::LimPoweredLaunch:
    case mode::DownwardLaunch:
    case mode::FreefallDrop:
        return true;
    default:
        return false;
    }
}

// "Make High Speed" switches to powered launch, so it is offered only where
// the mode list lets the design run that mode.
inline bool offersHighSpeed(std::span<const std::uint8_t> modeChoices)
{
    return std::find(modeChoices.begin(), modeChoices.end(), mode::PoweredLaunch) != modeChoices.end();
}

} // namespace rw
