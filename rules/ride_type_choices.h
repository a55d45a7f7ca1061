#pragma once

#include "design/design_view.h"
#include "rules/choice_lists.h"

namespace rw {

// The ride types the design's track can be: every element must be allowed
// for the ride type (elements with bit 7 of their flags set more strictly),
// and the track's height range must not exceed the ride type's limit. A maze
// can only stay a maze, whatever its element list holds.
//
// The element scan stops at the end marker, or at the end of the design when
// there is none. An empty list means none qualifies: the caller decides what
// to offer then.
void buildRideTypeChoices(DesignView design, RideTypeChoiceList& list);

} // namespace rw
