#include "plan/track_colours.h"

namespace rw {

TrackColours trackColoursOf(DesignView design)
{
    // The bytes' high bits carry nothing the track's colour depends on.
    auto code = [&](std::size_t at) { return std::uint8_t(design.byte(at) & 0x1F); };
    if (design.isExpansionLayout())
        return {code(0x38), code(0x3C), code(0x40)};
    return {code(0x20), code(0x21), code(0x22)};
}

} // namespace rw
