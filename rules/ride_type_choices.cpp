#include "rules/ride_type_choices.h"

#include "rules/element_ride_type_matrix.h"
#include "rules/game_codes.h"
#include "rules/ride_type_table.h"
#include "rules/track_height_range.h"

namespace rw {

static_assert(std::tuple_size_v<RideTypeChoiceList> == RideTypePositions);

namespace {

using Candidates = std::array<bool, RideTypePositions>;

// Drops every position that one of the track's elements rules out.
void dropByElements(DesignView design, Candidates& candidates)
{
    for (const TrackElement element : design.elements()) {
        const bool flagged = (element.flags & ElementFlagBit7) != 0;
        const ElementRideTypeRow& row = ElementRideTypeMatrix[element.code];
        for (std::size_t p = 0; p < RideTypePositions; ++p) {
            if (row[p] == ElementNotAllowed || (flagged && row[p] < FlaggedElementMinimum))
                candidates[p] = false;
        }
    }
}

} // namespace

void buildRideTypeChoices(DesignView design, RideTypeChoiceList& list)
{
    Candidates candidates;
    candidates.fill(true);
    int heightRange = 0;
    // A maze has no track to measure: whatever its element list holds, it
    // can only stay a maze.
    if (design.rideType() == ride::HedgeMaze) {
        candidates.fill(false);
        candidates[MazePosition] = true;
    } else {
        dropByElements(design, candidates);
        heightRange = trackHeightRange(design);
    }

    list.fill(NoChoice);
    std::size_t count = 0;
    for (std::size_t p = 0; p < RideTypePositions; ++p) {
        if (candidates[p] && heightRange <= RideTypeHeightLimit[p])
            list[count++] = RideTypeList[p];
    }
}

} // namespace rw
