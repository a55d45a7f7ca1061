#pragma once

// The order in which the choice rules run on a design, and what each step
// corrects. Opening a design runs all three; the commands that change one of
// the three values run the steps after it. Every front goes through here, so
// the order is written once.

#include <cstdint>

#include "platform/memory_stream.h"
#include "rules/choice_lists.h"

namespace rw {

struct ChoiceLists {
    ChoiceLists()
    {
        rideTypes.fill(NoChoice);
        vehicles.fill(NoChoice);
        modes.fill(NoChoice);
    }

    RideTypeChoiceList rideTypes;
    VehicleChoiceList vehicles;
    OpModeChoiceList modes;
    // No ride type accepts the track: the list offers the design's own ride
    // type alone, so that its vehicle and mode can still be changed.
    bool flatGround = false;
};

// Ride types, then vehicles, then modes, each on the design as the step
// before left it. Corrects the vehicle and the mode in place.
ChoiceLists applyOpeningRules(MemoryStream& design);

// After a ride type change: the vehicles, then the modes.
void applyVehicleAndModeRules(MemoryStream& design, ChoiceLists& lists);

// After a vehicle change: the modes only.
void applyModeRule(MemoryStream& design, ChoiceLists& lists);

// The vehicle list and its correction alone, as "Make High Speed" runs it:
// the mode it has just set is kept and its list is not rebuilt.
void applyVehicleRule(MemoryStream& design, ChoiceLists& lists);

} // namespace rw
