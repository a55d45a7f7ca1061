#include "rules/ride_type_choices.h"

#include <algorithm>
#include <cstddef>

#include "rules/element_ride_type_matrix.h"
#include "rules/game_codes.h"
#include "rules/ride_type_table.h"
#include "rules/track_height_range.h"

namespace rw {

static_assert(std::tuple_size_v<RideTypeChoiceList> == RideTypePositions);

namespace {

static_assert(RideTypePositions <= 64);

// Each element's row as two sets of positions, one bit a position: those
// that take it, and those that take it with bit 7 of its flags set. A track
// is then one AND an element, where a pass over every position an element
// cost more than the rest of opening.
struct AllowedPositions {
    std::array<std::uint64_t, 256> unflagged{};
    std::array<std::uint64_t, 256> flagged{};
};

constexpr AllowedPositions allowedPositions()
{
    AllowedPositions allowed;
    for (std::size_t code = 0; code < 256; ++code)
        for (std::size_t p = 0; p < RideTypePositions; ++p) {
            const std::uint8_t entry = ElementRideTypeMatrix[code][p];
            if (entry != ElementNotAllowed)
                allowed.unflagged[code] |= std::uint64_t(1) << p;
            if (entry >= FlaggedElementMinimum)
                allowed.flagged[code] |= std::uint64_t(1) << p;
        }
    return allowed;
}

constexpr AllowedPositions Allowed = allowedPositions();

// The positions that none of the track's elements rules out.
std::uint64_t positionsTakingElements(DesignView design)
{
    std::uint64_t candidates = (std::uint64_t(1) << RideTypePositions) - 1;
    for (const TrackElement element : design.elements()) {
        candidates &= (element.flags & ElementFlagBit7) ? Allowed.flagged[element.code] : Allowed.unflagged[element.code];
        if (!candidates)
            break;
    }
    return candidates;
}

} // namespace

void buildRideTypeChoices(DesignView design, RideTypeChoiceList& list)
{
    std::uint64_t candidates = 0;
    int heightRange = 0;
    // A maze has no track to measure: whatever its element list holds, it
    // can only stay a maze.
    if (design.rideType() == ride::HedgeMaze) {
        candidates = std::uint64_t(1) << MazePosition;
    } else {
        candidates = positionsTakingElements(design);
        // Nothing is left for the height to rule out.
        if (candidates)
            heightRange = trackHeightRange(design);
    }

    list.fill(NoChoice);
    std::size_t count = 0;
    for (std::size_t p = 0; p < RideTypePositions; ++p) {
        if ((candidates >> p & 1) && heightRange <= RideTypeHeightLimit[p])
            list[count++] = RideTypeList[p];
    }
}

void admitOwnRideType(DesignView design, RideTypeChoiceList& list)
{
    const std::uint8_t own = design.rideType();
    const auto at = std::find(RideTypeList.begin(), RideTypeList.end(), own);
    if (at == RideTypeList.end() || isListed(list, own))
        return;
    // The list is in position order, so the own ride type goes in before the
    // first code whose position is later than its own.
    const std::size_t ownPosition = std::size_t(at - RideTypeList.begin());
    const auto positionOf = [](std::uint8_t code) {
        return std::size_t(std::find(RideTypeList.begin(), RideTypeList.end(), code) - RideTypeList.begin());
    };
    const auto codes = listedCodes(list);
    const auto later = std::find_if(codes.begin(), codes.end(),
                                    [&](std::uint8_t code) { return positionOf(code) > ownPosition; });
    // Every position qualifies at most once, so a list that lacks one has a
    // slot to spare.
    const std::size_t from = std::size_t(later - codes.begin());
    std::copy_backward(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(codes.size()),
                       list.begin() + std::ptrdiff_t(codes.size() + 1));
    list[from] = own;
}

} // namespace rw
