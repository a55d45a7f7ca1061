#pragma once

// Which edition of the game each ride type and vehicle code came with, and so
// which edition a design needs. The game has three: the original, its first
// expansion pack (Added Attractions, which brought the expansion layout) and
// its second (Loopy Landscapes, which writes the same layout). The Deluxe
// edition sold today holds both packs.
//
// Only ride types, vehicles and the layout tell editions apart. No public
// source says which edition brought which operating mode or track piece, so
// neither is judged; the checksum constant is no guide either, as the Deluxe
// edition writes its own into designs that use nothing of the second pack.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/design_view.h"

namespace rw {

// In release order: a later edition loads everything an earlier one does.
enum class GameEdition : std::uint8_t { Original, AddedAttractions, LoopyLandscapes };

// None for codes no edition has: the reserved slots and everything past the
// last code the second pack wrote.
std::optional<GameEdition> rideTypeEdition(std::uint8_t code);
std::optional<GameEdition> vehicleEdition(std::uint8_t code);
// Modes are named for codes 0 to 33 and the game writes no others.
bool isGameMode(std::uint8_t code);

// "original", "added-attractions", "loopy-landscapes": the words of the
// tool's records and filters.
std::string_view editionId(GameEdition edition);
std::optional<GameEdition> editionFromId(std::string_view id);
// "the original game", "the first expansion pack", "the second expansion pack".
std::string_view editionPackName(GameEdition edition);
// The game a player needs, as a phrase: "RollerCoaster Tycoon with both
// expansion packs (Deluxe)".
std::string_view editionGame(GameEdition edition);
// The same in a few words for a status line: "needs both expansion packs (Deluxe)".
std::string_view editionNeeds(GameEdition edition);

struct EditionJudgement {
    GameEdition edition = GameEdition::Original;
    // Why, as a clause: "the vehicle 4-Across Inverted Coaster Train came
    // with the second expansion pack".
    std::string reason;
};

// The earliest edition that loads the design: its ride type first, then its
// vehicle (a maze has none), then its layout, the latest of them deciding.
// Codes no edition has are not judged; opening names them.
[[nodiscard]] EditionJudgement earliestEdition(DesignView design);

// The vehicle the original game would give a ride of this type, among the
// codes offered: the first one the original game made for it, else the first
// original vehicle at all. None when no offered vehicle is the original game's.
std::optional<std::uint8_t> originalVehicleFor(std::uint8_t rideType, std::span<const std::uint8_t> offered);
// Whether the original game made the vehicle for a ride of this type.
bool originalVehicleMadeFor(std::uint8_t vehicle, std::uint8_t rideType);

} // namespace rw
