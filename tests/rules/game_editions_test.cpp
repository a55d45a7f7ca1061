// Which edition of the game each code came with, what a design needs, and
// why no ride type takes a track.

#include <gtest/gtest.h>

#include "rules/blocking_pieces.h"
#include "rules/game_editions.h"
#include "rules/ride_names.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;
using E = GameEdition;

// Two checks back each other up here: a table pins the first and last code of the editions'
// ranges, then a sweep over the 256 byte values ties the edition lookups to the name tables. A
// code added to one table but forgotten in the other fails the sweep even when no boundary case
// covers it.
TEST(GameEditions, EveryNamedCodeHasAnEditionAndEveryOtherNone)
{
    // The boundaries of each edition's codes, and the reserved slots in
    // between, which the game never writes.
    const struct {
        // A pointer to the lookup lets ride type and vehicle cases share one table. The parameter
        // is a byte, so the sweep below has to cast its wider loop counter.
        std::optional<E> (*lookup)(std::uint8_t);
        std::uint8_t code;
        std::optional<E> edition;
    } cases[] = {
        {rideTypeEdition, 0, E::Original},          {rideTypeEdition, 48, E::Original},
        {rideTypeEdition, 49, E::AddedAttractions}, {rideTypeEdition, 64, std::nullopt},
        {rideTypeEdition, 68, std::nullopt},        {rideTypeEdition, 72, E::AddedAttractions},
        {rideTypeEdition, 73, E::LoopyLandscapes},  {rideTypeEdition, 84, E::LoopyLandscapes},
        {rideTypeEdition, 85, std::nullopt},        {rideTypeEdition, 255, std::nullopt},
        {vehicleEdition, 52, E::Original},          {vehicleEdition, 53, E::AddedAttractions},
        {vehicleEdition, 74, std::nullopt},         {vehicleEdition, 78, E::AddedAttractions},
        {vehicleEdition, 79, E::LoopyLandscapes},   {vehicleEdition, 88, E::LoopyLandscapes},
        {vehicleEdition, 89, std::nullopt},
    };
    // The code is printed as an int because a uint8_t would be streamed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(c.code), c.edition) << int(c.code);

    // A code has a name of its own exactly when an edition has it (the
    // reserved slots keep their "(reserved)").
    for (unsigned code = 0; code < 256; ++code) {
        // Slots 64 and 68 are named "(reserved)", which differs from "ERROR!", while their edition
        // is empty. The equality below would compare true with false, so they are left out, as is
        // vehicle 74 further down.
        if (code != 64 && code != 68) {
            EXPECT_EQ(rideTypeName(code) != "ERROR!", rideTypeEdition(std::uint8_t(code)).has_value()) << code;
        }
        if (code != 74) {
            EXPECT_EQ(vehicleName(code) != "ERROR!", vehicleEdition(std::uint8_t(code)).has_value()) << code;
        }
    }
    // Mode codes end at 33, so 33 and 34 are the two sides of that boundary.
    EXPECT_TRUE(isGameMode(33));
    EXPECT_FALSE(isGameMode(34));
}

// The judgement is the latest edition that something in the design calls for. Vehicle 80 in the
// expansion layout gives LoopyLandscapes, although the layout alone would give AddedAttractions.
TEST(GameEditions, TheEarliestEditionIsDecidedByRideTypeVehicleAndLayoutNeverTheChecksum)
{
    // The layout shows in two places that have to agree: the length, 8198 or 8058 bytes, and the
    // value 0x04 or 0 in byte 7. The rest stays zero, since the verdict needs no track.
    const auto design = [](std::uint8_t rideType, std::uint8_t vehicle, bool expansion) {
        Bytes d(expansion ? 8198 : 8058, 0);
        d[0] = rideType;
        d[1] = vehicle;
        d[7] = expansion ? 0x04 : 0x00;
        return d;
    };
    // Ride type 74 and vehicle 81 both need the second pack, and the reason names the ride type,
    // which fixes the order of the checks. Vehicle 80 on the maze, ride type 20, must not raise
    // the edition.
    const struct {
        const char* name;
        Bytes design;
        E edition;
        const char* reason;
    } cases[] = {
        {"original codes, original layout", design(0, 2, false), E::Original,
         "it uses only the original game's ride type, vehicle and layout"},
        {"original codes, expansion layout", design(0, 2, true), E::AddedAttractions,
         "the expansion layout came with the first expansion pack"},
        {"a first-pack vehicle in the original layout", design(15, 70, false), E::AddedAttractions,
         "the vehicle Flying Roller Coaster Train came with the first expansion pack"},
        {"the 4-across train", design(3, 80, true), E::LoopyLandscapes,
         "the vehicle 4-Across Inverted Coaster Train came with the second expansion pack"},
        {"the ride type is named before the vehicle", design(74, 81, true), E::LoopyLandscapes,
         "the ride type Water Coaster came with the second expansion pack"},
        {"a maze's vehicle byte is no vehicle", design(20, 80, false), E::Original,
         "it uses only the original game's ride type, vehicle and layout"},
        {"codes no edition has are not judged", design(100, 200, false), E::Original,
         "it uses only the original game's ride type, vehicle and layout"},
    };
    for (const auto& c : cases) {
        const EditionJudgement judged = earliestEdition(DesignView(c.design));
        EXPECT_EQ(judged.edition, c.edition) << c.name;
        EXPECT_EQ(judged.reason, c.reason) << c.name;
    }
    // The ids have to survive a round trip, and an unknown id gives an empty result instead of a
    // default edition.
    for (const E e : {E::Original, E::AddedAttractions, E::LoopyLandscapes})
        EXPECT_EQ(editionFromId(editionId(e)), e);
    EXPECT_FALSE(editionFromId("deluxe"));
}

TEST(GameEditions, TheOriginalVehicleForARideIsTheOneMadeForItElseTheFirstOriginalOne)
{
    // The list mixes original vehicles with later ones. Ride type 3 gets vehicle 3 although 0
    // stands before it, so a vehicle made for the ride beats list order. For ride type 51 the
    // twister's own train, 55, is too new, and the choice falls back to 0, the first original code
    // in the list.
    const std::uint8_t general[] = {0, 1, 2, 3, 31, 55, 79, 80};
    EXPECT_EQ(originalVehicleFor(3, general), 3) << "the inverted coaster's own train";
    EXPECT_EQ(originalVehicleFor(19, general), 31) << "the corkscrew coaster's train";
    EXPECT_EQ(originalVehicleFor(51, general), 0) << "no original train was made for the twister";
    // None of these three came with the original game, so there is nothing to fall back on and the
    // result is empty.
    const std::uint8_t later[] = {55, 79, 80};
    EXPECT_EQ(originalVehicleFor(3, later), std::nullopt);
}

// A design in the original layout with the given elements (code, flags).
Bytes trackDesign(std::uint8_t rideType, std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> track)
{
    // In this layout the track starts at byte 56, with two bytes for an element: its code, then
    // its flags. Vehicle and layout byte stay zero.
    Bytes d(8058, 0);
    d[0] = rideType;
    std::size_t at = 56;
    for (const auto& [code, flags] : track) {
        d[at++] = code;
        d[at++] = flags;
    }
    // The code 255 ends the track. Without it the zeros that follow would read as more flat pieces
    // of code 0.
    d[at] = 255;
    return d;
}

// The finding is checked in three forms: the cause with its places, the lines for a design judged
// by the tables, and the milder line for one the game saved. Places count from 0 and the texts
// from 1, so places {2, 3} read as "Pieces 3-4".
TEST(BlockingPieces, NamesThePiecesOrTheHeightThatLeaveNoRideType)
{
    using Cause = BlockingPieces::Cause;
    // The same six pieces give different places depending on the ride type. Type 3 is in the list
    // and is measured against its own row, which lacks the half loops at 2 and 3. Type 73 is not,
    // so the twister's row is used, and that lacks just the helix at 5.
    const struct {
        const char* name;
        Bytes design;
        Cause cause;
        std::vector<std::size_t> places;
        const char* line;
        // This form groups pieces by kind instead of naming them one by one. Codes 183 and 186 are
        // both large half loops, so six pieces make five kinds: three are named and "2 more kinds"
        // stands for the others.
        const char* unlisted; // the same finding of a design the game saved
    } cases[] = {
        {"a track some ride type takes", trackDesign(3, {{0, 0}, {2, 0}}), Cause::None, {}, nullptr, ""},
        {"large half loops on an inverted coaster: only the twister takes them, and not the rest",
         trackDesign(3, {{2, 0}, {0, 0}, {184, 0}, {186, 0}, {0, 0}, {102, 0}}), Cause::NotWithTheRest, {2, 3},
         "Pieces 3-4 (right large half loop up, right large half loop down) are listed for no ride type that "
         "also takes the rest of the track.",
         "Pieces 3-4 (large half loops) are not in Ridewright's tables for other ride types"},
        {"the same track on a ride type outside the list is measured against the twister, which takes most",
         trackDesign(73, {{2, 0}, {0, 0}, {184, 0}, {186, 0}, {0, 0}, {102, 0}}), Cause::NotWithTheRest, {5},
         "Piece 6 (left quarter banked helix large up) is listed for no ride type that also takes the rest of "
         "the track.",
         "Piece 6 (quarter helix) is not in Ridewright's tables for other ride types"},
        {"a piece no ride type is listed for", trackDesign(0, {{0, 0}, {213, 0}}), Cause::NoRideType, {1},
         "Piece 2 (air thrust top cap) is listed for no ride type.",
         "Piece 2 (air thrust piece) is not in Ridewright's tables for other ride types"},
        {"bit 7 rules out what the plain piece allows", trackDesign(0, {{1, 0x80}, {0, 0}, {1, 0x80}}),
         Cause::NoRideType, {0, 2}, "Pieces 1, 3 (end station) are listed for no ride type.",
         "Pieces 1, 3 (stations) are not in Ridewright's tables for other ride types"},
        {"kinds in the order the track meets them, one of each named alone, the fourth and on counted",
         trackDesign(3, {{2, 0}, {52, 0}, {183, 0}, {174, 0}, {186, 0}, {187, 0}, {197, 0}, {193, 0}}),
         Cause::NotWithTheRest, {2, 3, 4, 5, 6, 7},
         "Pieces 3-8 (left large half loop up, left barrel roll up to down, right large half loop down, left flyer "
         "twist up, heart line transfer up, left flyer corkscrew up) are listed for no ride type that also takes the "
         "rest of the track.",
         "Pieces 3-8 (large half loops, barrel roll, flyer twist and 2 more kinds) are not in Ridewright's tables "
         "for other ride types"},
        {"one kind more than are named", trackDesign(3, {{2, 0}, {52, 0}, {183, 0}, {174, 0}, {187, 0}, {197, 0}}),
         Cause::NotWithTheRest, {2, 3, 4, 5},
         "Pieces 3-6 (left large half loop up, left barrel roll up to down, left flyer twist up, heart line transfer "
         "up) are listed for no ride type that also takes the rest of the track.",
         "Pieces 3-6 (large half loop, barrel roll, flyer twist and 1 more kind) are not in Ridewright's tables for "
         "other ride types"},
    };
    for (const auto& c : cases) {
        const BlockingPieces found = findBlockingPieces(DesignView(c.design));
        EXPECT_EQ(found.cause, c.cause) << c.name;
        EXPECT_EQ(found.places, c.places) << c.name;
        const std::vector<std::string> lines = blockingLines(found);
        // A null line stands for no finding, where blockingLines must return an empty vector and
        // not a vector holding an empty string.
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(unlistedLine(found), c.unlisted) << c.name;
    }

    // 61 rises of one: every piece suits many ride types, none of them tall
    // enough; the tallest allows 60.
    Bytes tall(8058, 0);
    std::size_t at = 56;
    // The reported range is one more than the climb: 61 rises give 62, which exceeds the limit of
    // 60.
    for (int i = 0; i < 61; ++i) {
        tall[at++] = 4;
        tall[at++] = 0;
    }
    tall[at] = 255;
    // Since no single piece is at fault here, the cause must be Height, and both texts quote the
    // range and the limit in place of piece numbers.
    const BlockingPieces height = findBlockingPieces(DesignView(tall));
    EXPECT_EQ(height.cause, Cause::Height);
    EXPECT_EQ(blockingLines(height), std::vector<std::string>{
                                         "The track's height range (62) is more than any ride type that takes its "
                                         "pieces allows (at most 60)."});
    EXPECT_EQ(unlistedLine(height), "The track's height range (62) is more than Ridewright's tables allow other ride "
                                    "types that take its pieces (at most 60)");
}

} // namespace
} // namespace rw
