#pragma once

// The colours a design gives its track: the game's colour codes (0 to 31) of
// the spine, the rails and the supports.

#include <cstdint>

#include "design/design_view.h"

namespace rw {

struct TrackColours {
    std::uint8_t spine = 0;
    std::uint8_t rails = 0;
    std::uint8_t supports = 0;

    bool operator==(const TrackColours&) const = default;
};

// The original layout keeps one colour of each at 0x20 to 0x22; the
// expansion layout keeps several schemes, of which the first (at 0x38, 0x3C
// and 0x40) is the one the whole track wears unless pieces pick another.
TrackColours trackColoursOf(DesignView design);

} // namespace rw
