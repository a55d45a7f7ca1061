#pragma once

// Why no ride type accepts a track, in terms a player can act on: which
// pieces stand in the way, or that the track climbs too far. The choice rule
// only says that none qualifies; this finds the cause the same way the rule
// decides, one element at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/design_view.h"

namespace rw {

struct BlockingPieces {
    enum class Cause {
        None,          // some ride type accepts the track
        NoRideType,    // pieces no ride type is listed for at all
        NotWithTheRest, // pieces the ride type the rest is measured against refuses
        Height,        // every piece suits some ride type that is not tall enough
    };
    Cause cause = Cause::None;
    // Places in the element list, counted from 0, and the code at each.
    std::vector<std::size_t> places;
    std::vector<std::uint8_t> codes;
    // Height: the track's range and the most that a ride type taking every
    // piece allows.
    int heightRange = 0;
    int heightLimit = 0;
};

// For a design that is not a maze (a maze always qualifies as one). The
// pieces in the way are those the design's own ride type refuses, or, for a
// ride type the list does not offer, those refused by the ride type that
// takes most of the track (the earlier in the list on a tie).
[[nodiscard]] BlockingPieces findBlockingPieces(DesignView design);

// The sentences that follow "This ride can not be built on flat ground.":
// "Pieces 3-4 (right large half loop up, right large half loop down) are
// listed for no ride type that also takes the rest of the track." Pieces are
// counted from 1, as a player counts them. Empty for Cause::None.
std::vector<std::string> blockingLines(const BlockingPieces& blocking);

// The same finding for a design the game saved, whose own ride type took the
// track whatever the tables say: no longer in the way, only why the tables
// offer no other ride type for it. "Pieces 47-48, 80, 83 (large half loops)
// are not in Ridewright's tables for other ride types". Empty for
// Cause::None.
std::string unlistedLine(const BlockingPieces& blocking);

} // namespace rw
