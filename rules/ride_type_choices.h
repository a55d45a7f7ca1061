#pragma once

#include "platform/memory_stream.h"
#include "rules/choice_lists.h"

namespace rw {

// The ride types the design's track can be. Reads the design only; never
// changes the ride type. An empty list means none qualifies: the caller
// decides what to offer then.
void buildRideTypeChoices(MemoryStream& design, RideTypeChoiceList& list);

} // namespace rw
