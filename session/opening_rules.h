#pragma once

// The order in which the choice rules run on a design, and what each step
// corrects. Opening a design runs all three; the commands that change one of
// the three values run the steps after it. Every front goes through here, so
// the order is written once.
//
// A ride type, vehicle or mode that the game itself writes is never replaced
// on opening, even where the rules would not offer it: the design came from
// the game, and replacing the player's train would lose it. Such a code is
// the design's own entry, shown first in its list; only a code that no
// edition of the game has is corrected.
//
// A design the game saved (design/design_file.h) was built by the game as
// its own ride type, so that ride type qualifies whatever the tables say of
// its pieces and height: the tables do not list everything the game builds
// (the second pack's inverted coasters take large half loops the tables list
// for the twister alone). A file edited by hand has no such warrant and is
// judged by the tables alone.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_file.h"
#include "design/design_view.h"
#include "platform/memory_stream.h"
#include "rules/blocking_pieces.h"
#include "rules/choice_lists.h"

namespace rw {

// What follows the name of the design's own entry wherever a list is shown.
inline constexpr std::string_view OwnEntryMark = " (this design's)";

struct ChoiceLists {
    ChoiceLists()
    {
        rideTypes.fill(NoChoice);
        vehicles.fill(NoChoice);
        modes.fill(NoChoice);
    }

    // Packed as the rules' lists are, with a slot more for the own entry.
    std::array<std::uint8_t, std::tuple_size_v<RideTypeChoiceList> + 1> rideTypes;
    std::array<std::uint8_t, std::tuple_size_v<VehicleChoiceList> + 1> vehicles;
    std::array<std::uint8_t, std::tuple_size_v<OpModeChoiceList> + 1> modes;
    // The design's own entries: set when slot 0 of the list holds a code the
    // rules do not offer, kept because the design came with it.
    std::optional<std::uint8_t> ownRideType;
    std::optional<std::uint8_t> ownVehicle;
    std::optional<std::uint8_t> ownMode;
    // No ride type accepts the track: the list offers the design's own ride
    // type alone, so that its vehicle and mode can still be changed, and
    // blocking says why.
    bool flatGround = false;
    BlockingPieces blocking;
    // A design the game saved is never on flat ground: its own ride type
    // qualifies. When the tables alone would have offered no ride type,
    // unlisted says why they offer no other.
    BlockingPieces unlisted;

    // The modes the rules offer, without the design's own entry: what
    // decides whether the ride may be switched to another mode by a command.
    std::span<const std::uint8_t> ruleModes() const
    {
        return listedCodes(modes).subspan(ownMode ? 1 : 0);
    }
};

// What the player is told when no ride type accepts the track: "This ride
// can not be built on flat ground." and the lines that say why. Empty when
// some ride type does.
[[nodiscard]] std::vector<std::string> flatGroundNotice(const ChoiceLists& lists);
// The same for a design that is not being opened: the ride type list alone.
[[nodiscard]] std::vector<std::string> flatGroundNotice(DesignView design,
                                                        DesignOrigin origin = DesignOrigin::EditedByHand);

// The line that says what the tables do not list of a design the game saved
// (see ChoiceLists::unlisted); empty when there is nothing to say.
[[nodiscard]] std::string unlistedLine(const ChoiceLists& lists);

// Ride types, then vehicles, then modes, each on the design as the step
// before left it. Corrects in place only the codes no edition has. A design
// the game saved keeps its own ride type among those that qualify.
[[nodiscard]] ChoiceLists applyOpeningRules(MemoryStream& design, DesignOrigin origin = DesignOrigin::EditedByHand);

// The vehicle and mode steps of opening alone, with the design's own
// entries: which ride types the track allows has no say in them, so a front
// that only needs opening's corrections (to word its notices) skips the walk
// over the track.
void applyCodeRules(MemoryStream& design, ChoiceLists& lists);

// After a ride type change: the vehicles, then the modes, by the rules alone;
// the design's own vehicle and mode entries are dropped, and a maze's vehicle
// byte becomes 0.
void applyVehicleAndModeRules(MemoryStream& design, ChoiceLists& lists);

// After a vehicle change: the modes only. The own mode entry stays.
void applyModeRule(MemoryStream& design, ChoiceLists& lists);

// Which lists keepOnlyOriginalOwnEntries changed.
struct [[nodiscard]] OwnEntriesDropped {
    bool rideType = false;
    bool vehicle = false;
};

// For a design just put in the original game's layout: an own ride type or
// vehicle entry of a later edition goes from its list, so that it cannot be
// picked back into a file the original game is to load. Modes are not told
// apart by edition, so an own mode stays.
OwnEntriesDropped keepOnlyOriginalOwnEntries(ChoiceLists& lists);

// The vehicle list and its correction alone, as "Make High Speed" runs it:
// the mode it has just set is kept and its list is not rebuilt. The own
// vehicle entry stays.
void applyVehicleRule(MemoryStream& design, ChoiceLists& lists);

} // namespace rw
