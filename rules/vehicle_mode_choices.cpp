#include "rules/vehicle_mode_choices.h"

#include <algorithm>
#include <span>

#include "design/track_design.h"
#include "rules/op_mode_classes.h"
#include "rules/ride_type_table.h"
#include "rules/vehicle_classes.h"

namespace rw {

namespace {

// Ride types whose vehicles and modes are fixed or narrowed by the rules.
constexpr std::uint8_t WhoaBelly = 12;
constexpr std::uint8_t ObservationTower = 14;
constexpr std::uint8_t MiniatureGolf = 67;
constexpr std::uint8_t RotoDrop = 69;

constexpr std::uint8_t Golfers = 68;
constexpr std::uint8_t MazeMode = 11;
constexpr std::uint8_t ContinuousCircuitMode = 1;
constexpr std::uint8_t TowerRideModes[] = {6, 7, 31, 33};

// The number of slots the mode rule fills; the list's last slot is never used.
constexpr std::size_t OpModeSlots = OpModeClass.size();
static_assert(OpModeSlots < std::tuple_size_v<OpModeChoiceList>);
static_assert(VehicleClass.size() == std::tuple_size_v<VehicleChoiceList>);

bool isTowerRide(std::uint8_t rideType)
{
    return rideType == WhoaBelly || rideType == ObservationTower || rideType == RotoDrop;
}

// Appends code at the next free slot and returns the count after it.
template <typename List>
std::size_t append(List& list, std::size_t count, std::uint8_t code)
{
    list[count] = code;
    return count + 1;
}

// The first code of the packed list when value is not among its first count
// codes; the list is never empty when this is asked.
std::uint8_t allowedOrFirst(std::span<const std::uint8_t> list, std::size_t count, std::uint8_t value)
{
    const auto codes = list.first(count);
    return std::find(codes.begin(), codes.end(), value) != codes.end() ? value : codes.front();
}

} // namespace

void buildVehicleChoices(MemoryStream& design, VehicleChoiceList& list)
{
    const std::uint8_t rideType = getRideType(design);
    std::uint8_t vehicle = getVehicleType(design);
    list.fill(NoChoice);

    if (rideType == HedgeMaze) {
        vehicle = 0;
    } else if (rideType == MiniatureGolf) {
        list[0] = Golfers;
        vehicle = Golfers;
    } else {
        const bool towerRide = isTowerRide(rideType);
        std::size_t count = 0;
        for (std::size_t code = 0; code < VehicleClass.size(); ++code) {
            const std::uint8_t c = VehicleClass[code];
            if (c == VehicleForAnyRide || (c == VehicleForTrackRides && !towerRide))
                count = append(list, count, std::uint8_t(code));
        }
        vehicle = allowedOrFirst(list, count, vehicle);
    }
    setVehicleType(design, vehicle);
}

void buildOpModeChoices(MemoryStream& design, OpModeChoiceList& list)
{
    const std::uint8_t rideType = getRideType(design);
    const std::uint8_t vehicle = getVehicleType(design);
    std::uint8_t mode = getOperatingMode(design);
    std::fill_n(list.begin(), OpModeSlots, NoChoice);

    if (rideType == MiniatureGolf) {
        list[0] = ContinuousCircuitMode;
        mode = ContinuousCircuitMode;
    } else if (rideType == HedgeMaze) {
        list[0] = MazeMode;
        mode = MazeMode;
    } else {
        std::size_t count = 0;
        if (isTowerRide(rideType)) {
            for (const std::uint8_t code : TowerRideModes)
                count = append(list, count, code);
        } else {
            // The vehicle rule normally runs first, but nothing stops a caller
            // from asking with a vehicle code past the class table.
            const bool shuttleVehicle = vehicleClassOf(vehicle) == VehicleForTrackRides;
            for (std::size_t code = 0; code < OpModeClass.size(); ++code) {
                const std::uint8_t c = OpModeClass[code];
                if (c == OpModeAlwaysOffered || (c == OpModeShuttle && shuttleVehicle))
                    count = append(list, count, std::uint8_t(code));
            }
        }
        mode = allowedOrFirst(list, count, mode);
    }
    setOperatingMode(design, mode);
}

} // namespace rw
