#pragma once

#include <span>

#include "design/design_view.h"

namespace rw {

// The walk never follows more elements than this, so a list without an end
// marker still ends.
inline constexpr int MaxHeightWalkElements = 5001;

// The height range of the track, in the units of the ride types' height
// limits: the track starts at height 0, each element adds its rise, and the
// highest and lowest levels reached (with the clearance some elements need
// above or below) are kept.
//
// The walk stops at the end marker, after MaxHeightWalkElements elements, or
// at the end of the design, whichever comes first; a code byte without its
// flags byte at the very end is not an element.
int trackHeightRange(DesignView design);
// The same for a list of elements held apart from a design.
int trackHeightRange(std::span<const TrackElement> elements);

} // namespace rw
