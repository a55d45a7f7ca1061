#pragma once

// The colours a design gives its track and its train: the game's colour
// codes (0 to 31) of the spine, the rails and the supports, of each colour
// scheme a piece may pick, and of the cars.

#include <array>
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

// The four schemes a piece picks from with bits 4 and 5 of its flags: the
// expansion layout's scheme i at 0x38 + i, 0x3C + i and 0x40 + i; the
// original layout has one, which every piece wears.
inline constexpr int TrackSchemeCount = 4;
std::array<TrackColours, TrackSchemeCount> trackSchemesOf(DesignView design);

// Which scheme an element's flags pick.
inline constexpr int trackSchemeOf(std::uint8_t flags) { return (flags >> 4) & 3; }

// The first train's colours: its body and its trim, the first of the
// design's pairs at 0x08.
struct CarColours {
    std::uint8_t body = 0;
    std::uint8_t trim = 0;

    bool operator==(const CarColours&) const = default;
};
CarColours carColoursOf(DesignView design);

} // namespace rw
