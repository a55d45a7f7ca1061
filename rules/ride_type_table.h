#pragma once

// The ride types a design may be changed to, in the order the ride type list
// shows them, with the largest height range each accepts and the track
// elements each can be built from. Every other ride type code (the flat
// rides, the stalls, the reserved codes) is never offered.
//
// Each row gives the elements allowed only when bit 7 of their flags is
// clear, then those allowed either way; an element in neither list rules the
// ride type out. The matrix built from these rows is in
// rules/element_ride_type_matrix.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/game_codes.h"

namespace rw {

inline constexpr std::size_t RideTypePositions = 41;

struct RideTypeRow {
    std::uint8_t code;
    std::string_view name;
    std::uint8_t heightLimit;
    std::string_view unflaggedElements; // allowed while bit 7 of the flags is clear
    std::string_view anyElements;       // allowed whatever the flags
};

inline constexpr std::array<RideTypeRow, RideTypePositions> RideTypeRows = {{
    // code, name, height limit,
    //  elements allowed unflagged,
    //  elements allowed flagged or not
    {0, "Wooden Roller Coaster", 23, // position 0
     "1-3, 5, 7-8, 16-49, 99, 114, 117, 133-140, 143, 145-146, 149, 151-152, 158-171",
     "0, 4, 6, 9-15, 141-142, 144, 147-148, 150, 153"},
    {1, "Stand-Up Steel Roller Coaster", 29, // position 1
     "1-3, 5, 7-8, 16-49, 56-61, 99, 114, 133-140, 143, 145-146, 149, 151-152, 158-171",
     "0, 4, 6, 9-15, 141-142, 144, 147-148, 150, 153"},
    {2, "Suspended Roller Coaster", 22, // position 2
     "1-3, 5, 7-8, 11, 13-14, 16-17, 34-39, 42-43, 46-49, 99, 106-109, 133-136, 143, 145-146, 149, 151-152",
     "0, 4, 6, 9-10, 12, 15, 141-142, 144, 147-148, 150, 153"},
    {3, "Inverted Roller Coaster", 25, // position 3
     "1-3, 5, 7-8, 11, 13-14, 16-49, 52-61, 99, 102-105, 114, 133-140, 143, 145-146, 149, 151-152, 158-171",
     "0, 4, 6, 9-10, 12, 15, 141-142, 144, 147-148, 150, 153"},
    {4, "Steel Mini Roller Coaster", 14, // position 4
     "1-3, 5, 7-8, 16-17, 38-39, 42-43, 62-63, 99, 133-136, 143, 145-146, 154-155",
     "0, 4, 6, 9-15, 34-37, 46-49, 64-65, 141-142, 144, 147-153, 156-157"},
    {5, "Miniature Railroad", 5, // position 5
     "0-4, 6, 9-10, 12, 15-17, 38-39, 42-43, 133-136, 141-142, 144, 147-148, 150, 153",
     "none"},
    {6, "Monorail", 6, // position 6
     "0-4, 6, 9-10, 12, 15-17, 38-39, 42-43, 133-136, 141-142, 144, 147-148, 150, 153",
     "none"},
    {7, "Suspended Single-Rail Roller Coaster", 9, // position 7
     "1-3, 16-17, 38-39, 42-43",
     "0, 4, 6, 9-10, 12, 15"},
    {8, "Boat Hire", 0, // position 8
     "0-3, 50-51",
     "none"},
    {9, "Wooden Crazy Rodent Roller Coaster", 13, // position 9
     "1-3, 50-51",
     "0, 4-15, 62-65"},
    {10, "Single-Rail Roller Coaster", 13, // position 10
     "1-3, 16-17, 38-39, 42-43",
     "0, 4, 6, 9-10, 12, 15"},
    {11, "Car Ride", 5, // position 11
     "0-4, 6, 9-10, 12, 15, 50-51",
     "none"},
    {12, "Whoa Belly", 60, // position 12
     "66-67",
     "none"},
    {13, "Bobsled Roller Coaster", 17, // position 13
     "1-3, 16-33, 38-39, 42-45, 87-94",
     "0, 4, 6, 9-10, 12, 15"},
    {14, "Observation Tower", 60, // position 14
     "66-67",
     "none"},
    {15, "Steel Roller Coaster", 34, // position 15
     "1-3, 5, 7-8, 16-49, 87-100, 114, 133-140, 143, 145-146, 158-171",
     "0, 4, 6, 9-15, 141-142, 144, 147-153"},
    {16, "Water Slide", 14, // position 16
     "1-3, 5, 7-8, 11, 13-14, 16-17, 38-39, 42-43, 68-86",
     "0, 4, 6, 9-10, 12, 15"},
    {17, "Mine Train Roller Coaster", 15, // position 17
     "1-3, 5, 7-8, 11, 13-14, 16-39, 42-49, 87-94, 99, 114, 133-140, 143, 145-146, 149, 151-152, 158-171",
     "0, 4, 6, 9-10, 12, 15, 141-142, 144, 147-148, 150, 153"},
    {18, "Chairlift", 38, // position 18
     "0-4, 6, 9-10, 12, 15, 50-51",
     "none"},
    {19, "Steel Corkscrew Roller Coaster", 54, // position 19
     "1-3, 5, 7-8, 16-49, 56-61, 87-100, 114, 133-140, 143, 145-146, 158-171",
     "0, 4, 6, 9-15, 141-142, 144, 147-153"},
    {20, "Hedge Maze", 4, // position 20
     "none",
     "none"},
    {22, "Go Karts", 6, // position 21
     "0-4, 6, 9-10, 12, 15-17, 50-51",
     "none"},
    {23, "Log Flume", 8, // position 22
     "0-4, 6, 9-10, 12, 15-17, 38-39, 42-43, 172",
     "none"},
    {24, "River Rapids", 7, // position 23
     "0-4, 6, 9-10, 12, 15-17, 50-51, 112-113, 120",
     "none"},
    {42, "Reverse Whoa Belly Roller Coaster", 57, // position 24
     "0-3, 124-125",
     "none"},
    {44, "Vertical Roller Coaster", 54, // position 25
     "1-3, 16-49, 87-99, 114, 126-140, 158-171",
     "0, 4-15, 62-65, 141-157"},
    {50, "Ghost Train", 7, // position 26
     "0-4, 6, 9-10, 12, 15, 42-43, 50-51, 99, 173",
     "none"},
    {51, "Steel Twister Roller Coaster", 60, // position 27
     "1-3, 5, 7-8, 16-49, 56-61, 87-99, 114, 133-140, 143, 145-146, 158-171, 174-186",
     "0, 4, 6, 9-15, 141-142, 144, 147-153"},
    {52, "Wooden Twister Roller Coaster", 23, // position 28
     "1-3, 5, 7-8, 16-39, 42-49, 87-99, 114, 133-140, 143, 145-146, 149, 151-152",
     "0, 4, 6, 9-15, 141-142, 144, 147-148, 150, 153"},
    {53, "Wooden Side-Friction Roller Coaster", 17, // position 29
     "1-3, 16-17, 38-39, 42-43, 99, 133-136",
     "0, 4, 6, 9-10, 12, 15, 141-142, 144, 147-148, 150, 153"},
    {54, "Steel Wild Mouse Roller Coaster", 15, // position 30
     "1-3, 42-43, 46-51, 99",
     "0, 4-15, 62-65"},
    {59, "Virginia Reel", 13, // position 31
     "1-3, 42-43, 50-51",
     "0, 4, 6, 9-10, 12, 15"},
    {60, "River Ride", 15, // position 32
     "0-4, 6, 9-10, 12, 15-17, 38-39",
     "none"},
    {61, "Cycle Monorail", 6, // position 33
     "0-4, 6, 9-10, 12, 15, 42-43, 50-51",
     "none"},
    {62, "Flying Roller Coaster", 25, // position 34
     "1-3, 5, 7-8, 16-49, 58-61, 87-99, 114, 133-140, 143, 145-146, 158-171, 187-196",
     "0, 4, 6, 9-15, 141-142, 144, 147-153"},
    {63, "Suspended Monorail", 10, // position 35
     "0-4, 6, 9-10, 12, 15-17, 38-39, 42-43, 133-136, 141-142, 144, 147-148, 150, 153",
     "none"},
    {65, "Wooden Reverser Roller Coaster", 17, // position 36
     "1-3, 16-17, 38-39, 42-43, 99, 211-212",
     "0, 4, 6, 9-10, 12, 15"},
    {66, "Heartline Twister Roller Coaster", 21, // position 37
     "1-3, 197-200",
     "0, 4-15"},
    {67, "Miniature Golf", 5, // position 38
     "0-4, 6, 9-10, 12, 15, 50-51, 201-204",
     "none"},
    {69, "Roto-Drop", 60, // position 39
     "66-67",
     "none"},
    {72, "Cycle Railway", 4, // position 40
     "0-3, 16-17, 38-39, 42-43",
     "none"},
}};

namespace detail {

template <typename Field>
constexpr std::array<std::uint8_t, RideTypePositions> rideTypeColumn(Field field)
{
    std::array<std::uint8_t, RideTypePositions> column{};
    for (std::size_t p = 0; p < RideTypePositions; ++p)
        column[p] = RideTypeRows[p].*field;
    return column;
}

} // namespace detail

// The ride type code at each position of the list.
inline constexpr std::array<std::uint8_t, RideTypePositions> RideTypeList =
    detail::rideTypeColumn(&RideTypeRow::code);
// The largest height range each position accepts; a range equal to it is accepted.
inline constexpr std::array<std::uint8_t, RideTypePositions> RideTypeHeightLimit =
    detail::rideTypeColumn(&RideTypeRow::heightLimit);

inline constexpr std::size_t MazePosition = 20;
static_assert(RideTypeList[MazePosition] == ride::HedgeMaze);

} // namespace rw
