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

// For a design the game itself saved: the game built its track as its own
// ride type, so that ride type qualifies whatever the tables hold for its
// pieces and height. It takes its place in the list's order, as any ride
// type that qualifies does. A ride type without a place in the list (one the
// list never offers) is left for the caller, as it is when nothing
// qualifies.
void admitOwnRideType(DesignView design, RideTypeChoiceList& list);

} // namespace rw
