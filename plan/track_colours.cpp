/*
 * Picks colour codes out of a design's bytes, each cut to 0 to 31; the whole-track colours are
 * scheme 0 of the full set, so the layout is decided in one place.
 */
#include "plan/track_colours.h"

namespace rw {

namespace {

// The bytes' high bits carry nothing the track's colour depends on.
std::uint8_t code(DesignView design, std::size_t at) { return std::uint8_t(design.byte(at) & 0x1F); }

} // namespace

TrackColours trackColoursOf(DesignView design) { return trackSchemesOf(design)[0]; }

std::array<TrackColours, TrackSchemeCount> trackSchemesOf(DesignView design)
{
    std::array<TrackColours, TrackSchemeCount> schemes{};
    // Scheme 2 of the expansion layout reads 0x3A, 0x3E and 0x42; the original layout fills all
    // four entries alike, so whichever scheme a piece's flags pick is valid.
    for (std::size_t i = 0; i < schemes.size(); ++i)
        schemes[i] = design.isExpansionLayout()
                         ? TrackColours{code(design, 0x38 + i), code(design, 0x3C + i), code(design, 0x40 + i)}
                         : TrackColours{code(design, 0x20), code(design, 0x21), code(design, 0x22)};
    return schemes;
}

CarColours carColoursOf(DesignView design) { return {code(design, 0x08), code(design, 0x09)}; }

} // namespace rw
