/*
 * Sorts ride type and vehicle codes by the edition that brought them, and from that judges which
 * edition a design needs. Two tables, filled while compiling, hold one edition byte per code, and
 * both are read through editionIn, which turns reserved and out-of-range codes into an empty
 * result. earliestEdition feeds a design's parts through these lookups and keeps the latest
 * edition found, together with the words for it. The enum's numeric order carries the whole
 * scheme: it ranks editions, fills the tables and indexes the array of phrases.
 */
#include "rules/game_editions.h"

#include <algorithm>
#include <array>

#include "rules/code_lists.h"
#include "rules/game_codes.h"
#include "rules/ride_names.h"
#include "rules/vehicle_ride_types.h"

namespace rw {

namespace {

// The code tables below are public facts about the game, as the open-source
// engine OpenRCT2 records them (its rct1 tables and the source game of each
// of its ride objects).
constexpr std::uint8_t NoEdition = 0xFF;
// The enumerators as bytes (0, 1 and 2), so that a table entry casts straight back to GameEdition.
// NoEdition, 0xFF, lies outside them and must be filtered out before any such cast.
constexpr std::uint8_t OriginalGame = std::uint8_t(GameEdition::Original);
constexpr std::uint8_t FirstPack = std::uint8_t(GameEdition::AddedAttractions);
constexpr std::uint8_t SecondPack = std::uint8_t(GameEdition::LoopyLandscapes);

// The rows together name each code from 0 to 84 once, reserved slots included, so none rests on a
// default.
constexpr auto RideTypeEditions = codes::classTable<85>({
    {OriginalGame, "0-48"},
    {FirstPack, "49-63, 65-67, 69-72"},
    {SecondPack, "73-84"},
    {NoEdition, "64, 68"},
});

constexpr auto VehicleEditions = codes::classTable<89>({
    {OriginalGame, "0-52"},
    {FirstPack, "53-73, 75-78"},
    {SecondPack, "79-88"},
    {NoEdition, "74"},
});

// Tied to the mode name table in rules/ride_names.cpp, whose 34 entries end at code 33.
constexpr std::uint8_t LastGameMode = 33;

template <std::size_t N>
std::optional<GameEdition> editionIn(const std::array<std::uint8_t, N>& table, std::uint8_t code)
{
    // The range test has to come first, as it keeps the table from being read past its end. Ride
    // type 85 stops there, 64 stops at NoEdition, and 73 goes on to become LoopyLandscapes.
    if (code >= N || table[code] == NoEdition)
        return std::nullopt;
    return GameEdition(table[code]);
}

} // namespace

std::optional<GameEdition> rideTypeEdition(std::uint8_t code) { return editionIn(RideTypeEditions, code); }

std::optional<GameEdition> vehicleEdition(std::uint8_t code) { return editionIn(VehicleEditions, code); }

bool isGameMode(std::uint8_t code) { return code <= LastGameMode; }

namespace {

// Each edition's words, in release order.
struct EditionWords {
    std::string_view id;
    std::string_view pack;
    std::string_view game;
    std::string_view needs;
};
// Rows stand in enumerator order, because wordsOf and editionFromId convert between row index and
// GameEdition by a plain cast.
constexpr EditionWords Words[] = {
    {"original", "the original game", "RollerCoaster Tycoon, any edition", "loads in every edition"},
    {"added-attractions", "the first expansion pack",
     "RollerCoaster Tycoon with the first expansion pack (Added Attractions) or the Deluxe edition",
     "needs the first expansion pack"},
    {"loopy-landscapes", "the second expansion pack", "RollerCoaster Tycoon with both expansion packs (Deluxe)",
     "needs both expansion packs (Deluxe)"},
};

// The index is not checked, so the argument must be one of the three enumerators.
const EditionWords& wordsOf(GameEdition edition) { return Words[std::size_t(edition)]; }

} // namespace

std::string_view editionId(GameEdition edition) { return wordsOf(edition).id; }

std::optional<GameEdition> editionFromId(std::string_view id)
{
    // The match is exact and case-sensitive; an unknown or empty id gives none.
    for (std::size_t i = 0; i < std::size(Words); ++i)
        if (Words[i].id == id)
            return GameEdition(i);
    return std::nullopt;
}

std::string_view editionPackName(GameEdition edition) { return wordsOf(edition).pack; }

std::string_view editionGame(GameEdition edition) { return wordsOf(edition).game; }

std::string_view editionNeeds(GameEdition edition) { return wordsOf(edition).needs; }

EditionJudgement earliestEdition(DesignView design)
{
    EditionJudgement judged{.edition = GameEdition::Original,
                            .reason = "it uses only the original game's ride type, vehicle and layout"};
    // The comparison is strict, so on a tie the part considered first keeps the reason. Ride type
    // 51 raises the result to AddedAttractions; vehicle 55, of the same pack, then changes
    // nothing, while vehicle 80 raises it to LoopyLandscapes and takes over the reason.
    const auto consider = [&](std::optional<GameEdition> edition, const std::string& what) {
        if (edition && *edition > judged.edition)
            judged = {*edition, what + " came with " + std::string(editionPackName(*edition))};
    };
    consider(rideTypeEdition(design.rideType()), "the ride type " + rideTypeName(design.rideType()));
    if (design.rideType() != ride::HedgeMaze)
        consider(vehicleEdition(design.vehicleType()), "the vehicle " + vehicleName(design.vehicleType()));
    // Considered last, so a design already judged to need either pack keeps its more specific
    // reason.
    if (design.isExpansionLayout())
        consider(GameEdition::AddedAttractions, std::string("the expansion layout"));
    return judged;
}

std::optional<std::uint8_t> originalVehicleFor(std::uint8_t rideType, std::span<const std::uint8_t> offered)
{
    const auto isOriginal = [](std::uint8_t v) { return vehicleEdition(v) == GameEdition::Original; };
    // The order of the offered codes decides between several matches, so callers put the preferred
    // vehicle first.
    for (const std::uint8_t v : offered)
        if (originalVehicleMadeFor(v, rideType))
            return v;
    // Reached when nothing offered was made for this ride type. An empty list ends here too and
    // gives none.
    const auto first = std::find_if(offered.begin(), offered.end(), isOriginal);
    if (first == offered.end())
        return std::nullopt;
    return *first;
}

bool originalVehicleMadeFor(std::uint8_t vehicle, std::uint8_t rideType)
{
    // Both tests are needed: a later pack may bring a vehicle for a ride type of the original
    // game.
    return vehicleEdition(vehicle) == GameEdition::Original && vehicleMadeFor(vehicle) == rideType;
}

} // namespace rw
