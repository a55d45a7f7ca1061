#pragma once

// For every element code and every position of the ride type list: whether a
// track holding that element can be that ride type. Expanded from the rows of
// rules/ride_type_table.h while compiling.

#include <array>
#include <cstdint>
#include <stdexcept>

#include "design/design_view.h"
#include "rules/code_lists.h"
#include "rules/ride_type_table.h"

namespace rw {

// The three values an entry can hold.
inline constexpr std::uint8_t ElementNotAllowed = 0;
inline constexpr std::uint8_t ElementAllowedUnflagged = 1; // only while bit 7 of the flags is clear
inline constexpr std::uint8_t ElementAllowedAlways = 5;

// An entry below this rules the ride type out when bit 7 of the flags is set.
inline constexpr std::uint8_t FlaggedElementMinimum = ElementAllowedAlways;
inline constexpr std::uint8_t ElementFlagBit7 = 0x80;

using ElementRideTypeRow = std::array<std::uint8_t, RideTypePositions>;

namespace detail {

constexpr std::array<ElementRideTypeRow, 256> expandElementRideTypeMatrix()
{
    std::array<ElementRideTypeRow, 256> matrix{};
    for (std::size_t p = 0; p < RideTypePositions; ++p) {
        auto set = [&](std::uint8_t value) {
            return [&matrix, p, value](std::uint8_t element) {
                if (matrix[element][p] != ElementNotAllowed)
                    throw std::invalid_argument("ride type row: element listed twice");
                matrix[element][p] = value;
            };
        };
        codes::forEachCode(RideTypeRows[p].unflaggedElements, set(ElementAllowedUnflagged));
        codes::forEachCode(RideTypeRows[p].anyElements, set(ElementAllowedAlways));
    }
    return matrix;
}

} // namespace detail

inline constexpr std::array<ElementRideTypeRow, 256> ElementRideTypeMatrix =
    detail::expandElementRideTypeMatrix();

// Whether the ride type at that position of the list may have the element,
// its flags read as the ride-type rule reads them.
constexpr bool rideTypeTakes(std::size_t position, TrackElement element)
{
    const std::uint8_t entry = ElementRideTypeMatrix[element.code][position];
    return entry != ElementNotAllowed && !((element.flags & ElementFlagBit7) && entry < FlaggedElementMinimum);
}

} // namespace rw
