/*
 * Fills a design's vehicle list and mode list from its ride type, starting from slots that are all
 * NoChoice. Miniature golf and the maze get fixed answers before any table is read, the tower
 * rides a reduced set, and other rides whatever the class tables allow, in ascending code order.
 */
#include "rules/vehicle_mode_choices.h"

#include "rules/game_codes.h"
#include "rules/op_mode_classes.h"
#include "rules/vehicle_classes.h"

namespace rw {

namespace {

constexpr std::uint8_t TowerRideModes[] = {mode::UpwardLaunch, mode::RotatingLift, mode::DownwardLaunch,
                                           mode::FreefallDrop};

// The mode list is longer than its table and the vehicle list exactly as long, so count cannot run
// past the end of either, even if every code were offered.
static_assert(OpModeClass.size() < std::tuple_size_v<OpModeChoiceList>);
static_assert(VehicleClass.size() == std::tuple_size_v<VehicleChoiceList>);

bool isTowerRide(std::uint8_t rideType)
{
    return rideType == ride::WhoaBelly || rideType == ride::ObservationTower || rideType == ride::RotoDrop;
}

} // namespace

void buildVehicleChoices(DesignView design, VehicleChoiceList& list)
{
    const std::uint8_t rideType = design.rideType();
    list.fill(NoChoice);
    // A maze has no vehicles at all: its list stays empty.
    if (rideType == ride::HedgeMaze)
        return;
    if (rideType == ride::MiniatureGolf) {
        list[0] = vehicle::Golfers;
        return;
    }
    const bool towerRide = isTowerRide(rideType);
    std::size_t count = 0;
    for (std::size_t code = 0; code < VehicleClass.size(); ++code) {
        const std::uint8_t c = VehicleClass[code];
        if (c == VehicleForAnyRide || (c == VehicleForTrackRides && !towerRide))
            list[count++] = std::uint8_t(code);
    }
}

void buildOpModeChoices(DesignView design, OpModeChoiceList& list)
{
    const std::uint8_t rideType = design.rideType();
    list.fill(NoChoice);
    if (rideType == ride::MiniatureGolf) {
        list[0] = mode::ContinuousCircuit;
        return;
    }
    if (rideType == ride::HedgeMaze) {
        list[0] = mode::Maze;
        return;
    }
    std::size_t count = 0;
    if (isTowerRide(rideType)) {
        // These keep the order of the array above, while the loop over the class table lists modes
        // by code.
        for (const std::uint8_t code : TowerRideModes)
            list[count++] = code;
        return;
    }
    // Vehicle 9 is in the track ride class and brings in the shuttle modes; vehicle 0 is not, and
    // 200 lies past the table, so neither does.
    const bool shuttleVehicle = vehicleClassOf(design.vehicleType()) == VehicleForTrackRides;
    for (std::size_t code = 0; code < OpModeClass.size(); ++code) {
        const std::uint8_t c = OpModeClass[code];
        if (c == OpModeAlwaysOffered || (c == OpModeShuttle && shuttleVehicle))
            list[count++] = std::uint8_t(code);
    }
}

} // namespace rw
