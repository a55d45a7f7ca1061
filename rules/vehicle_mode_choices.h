#pragma once

// Which vehicles and operating modes a design may use. Each rule only reads
// the design and fills the whole of its list; the value the design must then
// hold is listedOrFirst() of that list (rules/choice_lists.h). The vehicle
// rule runs first whenever both run: the mode rule depends on the vehicle.

#include "design/design_view.h"
#include "rules/choice_lists.h"

namespace rw {

void buildVehicleChoices(DesignView design, VehicleChoiceList& list);

// The list's last slot always stays empty: there are 34 modes. A vehicle code
// past the class table (possible when the vehicle has not been corrected
// first) counts as one that is never offered.
void buildOpModeChoices(DesignView design, OpModeChoiceList& list);

} // namespace rw
