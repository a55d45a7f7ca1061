#pragma once

// The three choice lists: the codes a design may take, packed from slot 0 in
// display order, 255 in every slot after the last code. Slot i is item i of
// the matching drop-down list.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace rw {

inline constexpr std::uint8_t NoChoice = 255;

using RideTypeChoiceList = std::array<std::uint8_t, 41>;
using VehicleChoiceList = std::array<std::uint8_t, 80>;
using OpModeChoiceList = std::array<std::uint8_t, 35>;

// The codes of a packed list, without the empty slots behind them.
inline std::span<const std::uint8_t> listedCodes(std::span<const std::uint8_t> list)
{
    return list.first(std::size_t(std::find(list.begin(), list.end(), NoChoice) - list.begin()));
}

inline bool isListed(std::span<const std::uint8_t> list, std::uint8_t code)
{
    const auto codes = listedCodes(list);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The value a design must hold once its list is known: its own when the list
// offers it, else the list's first code, else 0 (a list the rules leave
// empty, as the maze's vehicles).
inline std::uint8_t listedOrFirst(std::span<const std::uint8_t> list, std::uint8_t current)
{
    const auto codes = listedCodes(list);
    if (codes.empty())
        return 0;
    return isListed(codes, current) ? current : codes.front();
}

} // namespace rw
