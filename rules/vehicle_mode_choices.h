#pragma once

// Which vehicles and operating modes a design may use. Each rule builds its
// list, replaces a value it does not allow with the first allowed one, and
// writes the (possibly unchanged) value back. Corrections are silent.
// The vehicle rule runs first whenever both run: the mode rule depends on it.

#include "platform/memory_stream.h"
#include "rules/choice_lists.h"

namespace rw {

void buildVehicleChoices(MemoryStream& design, VehicleChoiceList& list);
// Fills slots 0 to 33; the last slot is left as it is. A vehicle code past
// the class table (possible when the vehicle rule has not run first) counts
// as one that is never offered.
void buildOpModeChoices(MemoryStream& design, OpModeChoiceList& list);

} // namespace rw
