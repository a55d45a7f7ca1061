#include "session/opening_rules.h"

#include <algorithm>
#include <span>

#include "design/design_view.h"
#include "rules/game_codes.h"
#include "rules/game_editions.h"
#include "rules/ride_type_choices.h"
#include "rules/vehicle_mode_choices.h"

namespace rw {

namespace {

// Writes the rules' list into the front's, behind the own entry when there
// is one; an own code the rules offer after all needs no entry of its own.
template <std::size_t Slots, std::size_t RuleSlots>
void compose(std::array<std::uint8_t, Slots>& shown, const std::array<std::uint8_t, RuleSlots>& rules,
             std::optional<std::uint8_t>& own)
{
    static_assert(Slots == RuleSlots + 1);
    if (own && isListed(rules, *own))
        own.reset();
    shown.fill(NoChoice);
    std::size_t at = 0;
    if (own)
        shown[at++] = *own;
    for (const std::uint8_t code : listedCodes(rules))
        shown[at++] = code;
}

// Takes the own entry out of the front's list, which holds it in slot 0.
template <std::size_t Slots>
void dropOwn(std::array<std::uint8_t, Slots>& shown, std::optional<std::uint8_t>& own)
{
    std::copy(shown.begin() + 1, shown.end(), shown.begin());
    shown.back() = NoChoice;
    own.reset();
}

// Whether a maze keeps the vehicle byte it has. The game saved the byte of a
// maze it opens, and that is kept as any code of the game's is; a maze the
// player picks has no vehicle, and the byte becomes 0 as the rule says, so
// that a ride picked after it starts from no vehicle either.
enum class MazeVehicle { Kept, Cleared };

void buildVehicles(MemoryStream& design, ChoiceLists& lists, MazeVehicle maze)
{
    VehicleChoiceList rules;
    buildVehicleChoices(design, rules);
    compose(lists.vehicles, rules, lists.ownVehicle);
    const std::uint8_t current = DesignView(design).vehicleType();
    const bool keep = lists.ownVehicle == current
                   || (maze == MazeVehicle::Kept && DesignView(design).rideType() == ride::HedgeMaze
                       && vehicleEdition(current));
    // Written back either way, as the rule does, so a design too short to
    // hold the byte reads the same afterwards.
    setVehicleType(design, keep ? current : listedOrFirst(lists.vehicles, current));
}

void buildModes(MemoryStream& design, ChoiceLists& lists)
{
    OpModeChoiceList rules;
    buildOpModeChoices(design, rules);
    compose(lists.modes, rules, lists.ownMode);
    const std::uint8_t current = DesignView(design).operatingMode();
    setOperatingMode(design, lists.ownMode == current ? current : listedOrFirst(lists.modes, current));
}

} // namespace

std::vector<std::string> flatGroundNotice(const ChoiceLists& lists)
{
    if (!lists.flatGround)
        return {};
    std::vector<std::string> lines{"This ride can not be built on flat ground."};
    for (std::string& line : blockingLines(lists.blocking))
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> flatGroundNotice(DesignView design, DesignOrigin origin)
{
    if (origin == DesignOrigin::SavedByGame)
        return {};
    RideTypeChoiceList rideTypes;
    buildRideTypeChoices(design, rideTypes);
    if (rideTypes[0] != NoChoice)
        return {};
    ChoiceLists lists;
    lists.flatGround = true;
    lists.blocking = findBlockingPieces(design);
    return flatGroundNotice(lists);
}

std::string unlistedLine(const ChoiceLists& lists) { return unlistedLine(lists.unlisted); }

ChoiceLists applyOpeningRules(MemoryStream& design, DesignOrigin origin)
{
    ChoiceLists lists;
    const DesignView view(design);
    RideTypeChoiceList rideTypes;
    buildRideTypeChoices(design, rideTypes);
    const std::uint8_t rideType = view.rideType();
    const bool byGame = origin == DesignOrigin::SavedByGame;
    // What stood in the way is the same finding either way; only a design
    // the game saved is let past it.
    if (rideTypes[0] == NoChoice)
        (byGame ? lists.unlisted : lists.blocking) = findBlockingPieces(view);
    if (byGame)
        admitOwnRideType(view, rideTypes);
    lists.flatGround = rideTypes[0] == NoChoice && !byGame;
    if (rideTypes[0] == NoChoice || (!isListed(rideTypes, rideType) && rideTypeEdition(rideType)))
        lists.ownRideType = rideType;
    compose(lists.rideTypes, rideTypes, lists.ownRideType);
    applyCodeRules(design, lists);
    return lists;
}

void applyCodeRules(MemoryStream& design, ChoiceLists& lists)
{
    const DesignView view(design);
    const std::uint8_t vehicle = view.vehicleType();
    if (vehicleEdition(vehicle) && view.rideType() != ride::HedgeMaze)
        lists.ownVehicle = vehicle;
    const std::uint8_t mode = view.operatingMode();
    if (isGameMode(mode))
        lists.ownMode = mode;
    buildVehicles(design, lists, MazeVehicle::Kept);
    buildModes(design, lists);
}

void applyVehicleAndModeRules(MemoryStream& design, ChoiceLists& lists)
{
    lists.ownVehicle.reset();
    lists.ownMode.reset();
    buildVehicles(design, lists, MazeVehicle::Cleared);
    buildModes(design, lists);
}

OwnEntriesDropped keepOnlyOriginalOwnEntries(ChoiceLists& lists)
{
    OwnEntriesDropped dropped;
    if (lists.ownRideType && rideTypeEdition(*lists.ownRideType) != GameEdition::Original) {
        dropOwn(lists.rideTypes, lists.ownRideType);
        dropped.rideType = true;
    }
    if (lists.ownVehicle && vehicleEdition(*lists.ownVehicle) != GameEdition::Original) {
        dropOwn(lists.vehicles, lists.ownVehicle);
        dropped.vehicle = true;
    }
    return dropped;
}

void applyVehicleRule(MemoryStream& design, ChoiceLists& lists) { buildVehicles(design, lists, MazeVehicle::Kept); }

void applyModeRule(MemoryStream& design, ChoiceLists& lists) { buildModes(design, lists); }

} // namespace rw
