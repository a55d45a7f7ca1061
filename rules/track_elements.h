#pragma once

// Reading the track element list one pair at a time, for the walks over it.
//
// The game always ends the list with the end marker, but a truncated design
// need not have one. The walks here then stop at the end of the design: only
// whole pairs are elements, so a code byte without its flags byte at the very
// end is not one.

#include <cstdint>
#include <optional>

#include "design/track_design.h"

namespace rw {

struct TrackElement {
    std::uint8_t code = 0;
    std::uint8_t flags = 0;
};

// The pair at the design's position, which then stands behind it; nothing
// when no whole pair is left.
inline std::optional<TrackElement> readTrackElement(MemoryStream& design)
{
    std::uint8_t pair[2];
    if (design.read(pair, sizeof pair) < sizeof pair)
        return std::nullopt;
    return TrackElement{pair[0], pair[1]};
}

// Positions the design at its first element.
inline void seekTrackData(MemoryStream& design)
{
    design.setPosition(std::size_t(trackDataStart(design)));
}

} // namespace rw
