#pragma once

// How each track element moves the track up or down, and how far it reaches
// above or below the track, by element code 0 to 255. Codes not listed are
// flat and reach neither above nor below; the end marker 255 is one of them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "rules/code_lists.h"

namespace rw {

// In half units: every height of the table is a multiple of one half, so the
// height walk can work in whole numbers and never rounds.
struct ElementHeight {
    std::int8_t rise = 0;  // change of track height from start to end
    std::int8_t above = 0; // reach above the track at the element
    std::int8_t below = 0; // reach below the track at the element
};

namespace codes {

struct HeightCodes {
    double value;
    std::string_view codes;
};

constexpr std::int8_t toHalfUnits(double value)
{
    const double halves = value * 2;
    const int whole = int(halves);
    if (whole != halves || whole < -128 || whole > 127)
        throw std::invalid_argument("element heights: not a multiple of one half");
    return std::int8_t(whole);
}

constexpr void setHeights(std::array<ElementHeight, 256>& table, std::initializer_list<HeightCodes> lists,
                          std::int8_t ElementHeight::*field)
{
    std::array<bool, 256> given{};
    for (const HeightCodes& list : lists) {
        forEachCode(list.codes, [&](std::uint8_t code) {
            if (given[code])
                throw std::invalid_argument("element heights: code given two values");
            given[code] = true;
            table[code].*field = toHalfUnits(list.value);
        });
    }
}

constexpr std::array<ElementHeight, 256> elementHeights(std::initializer_list<HeightCodes> rise,
                                                        std::initializer_list<HeightCodes> above,
                                                        std::initializer_list<HeightCodes> below)
{
    std::array<ElementHeight, 256> table{};
    setHeights(table, rise, &ElementHeight::rise);
    setHeights(table, above, &ElementHeight::above);
    setHeights(table, below, &ElementHeight::below);
    return table;
}

} // namespace codes

inline constexpr std::array<ElementHeight, 256> ElementHeightTable = codes::elementHeights(
    // Rise by value.
    {
        {+0.5, "6, 9, 24-27, 71, 74, 102, 103, 106, 107, 144, 147, 162-165"},
        {-0.5, "12, 15, 28-31, 77, 80, 104, 105, 108, 109, 150, 153, 166-169"},
        {+1, "4, 69, 87, 88, 91, 92, 142, 182, 189, 190"},
        {-1, "10, 75, 89, 90, 93, 94, 148, 187, 188"},
        {+1.5, "62, 63, 154, 155, 178, 179"},
        {-1.5, "64, 65, 132, 156, 157, 180, 181"},
        {+2, "7, 8, 46, 47, 67, 72, 73, 126, 145, 146, 197"},
        {-2, "13, 14, 48, 49, 78, 79, 127, 151, 152, 198"},
        {+3, "58, 59, 193, 194"},
        {-3, "60, 61, 195, 196"},
        {+3.5, "128, 130"},
        {-3.5, "129, 131"},
        {+4, "5, 34, 35, 70, 95, 96, 143"},
        {-4, "11, 36, 37, 76, 97, 98, 149"},
        {+5, "125"},
        {+7.5, "56, 191"},
        {-7.5, "57, 192"},
        {+15, "124"},
        {+15.5, "183, 184"},
        {-15.5, "185, 186"},
    },
    // Above.
    {
        {10, "40, 41"},
        {1, "112"},
        {2, "114"},
    },
    // Below.
    {
        {1, "117"},
    });

} // namespace rw
