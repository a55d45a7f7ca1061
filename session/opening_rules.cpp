#include "session/opening_rules.h"

#include "design/design_view.h"
#include "rules/ride_type_choices.h"
#include "rules/vehicle_mode_choices.h"

namespace rw {

ChoiceLists applyOpeningRules(MemoryStream& design)
{
    ChoiceLists lists;
    buildRideTypeChoices(design, lists.rideTypes);
    if (lists.rideTypes[0] == NoChoice) {
        lists.flatGround = true;
        lists.rideTypes[0] = DesignView(design).rideType();
    }
    applyVehicleAndModeRules(design, lists);
    return lists;
}

void applyVehicleAndModeRules(MemoryStream& design, ChoiceLists& lists)
{
    applyVehicleRule(design, lists);
    applyModeRule(design, lists);
}

void applyVehicleRule(MemoryStream& design, ChoiceLists& lists)
{
    buildVehicleChoices(design, lists.vehicles);
    setVehicleType(design, listedOrFirst(lists.vehicles, DesignView(design).vehicleType()));
}

void applyModeRule(MemoryStream& design, ChoiceLists& lists)
{
    buildOpModeChoices(design, lists.modes);
    setOperatingMode(design, listedOrFirst(lists.modes, DesignView(design).operatingMode()));
}

} // namespace rw
