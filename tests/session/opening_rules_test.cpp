// The three choice rules and the height walk, run in the order opening a
// design runs them, on small designs built here.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>

#include "design/track_design.h"
#include "support/expected_choices.h"
#include "rules/ride_type_choices.h"
#include "rules/track_height_range.h"
#include "rules/vehicle_mode_choices.h"
#include "session/opening_rules.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;
using test::Codes;
using test::without;

struct Element {
    std::uint8_t code;
    std::uint8_t flags = 0;
};
using Track = std::vector<Element>;

constexpr std::uint8_t Bit7 = 0x80;

Track repeat(std::uint8_t code, std::size_t count) { return Track(count, Element{code}); }

Track operator+(Track a, const Track& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Elements that no ride type allows and a steep rise: written after the end
// marker, they show a scan or a walk that reads too far.
const Bytes AfterTheEnd = {213, Bit7, 124, 0};

struct DesignSpec {
    std::uint8_t rideType = 0;
    std::uint8_t vehicle = 0;
    std::uint8_t mode = 1;
    bool expansion = false;
    Track track = {};
    bool endMarker = true;
    Bytes after = AfterTheEnd; // bytes behind the track (and its end marker)
};

// Every byte the rules have no business with gets a value of its own, so a
// stray read or write shows.
Bytes buildDesign(const DesignSpec& d)
{
    const std::size_t start = d.expansion ? 196 : 56;
    Bytes bytes(start);
    for (std::size_t i = 0; i < start; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    bytes[0] = d.rideType;
    bytes[1] = d.vehicle;
    bytes[6] = d.mode;
    // Only bit 2 tells the layouts apart.
    bytes[7] = d.expansion ? 0x04 : 0xFB;
    for (const Element& e : d.track) {
        bytes.push_back(e.code);
        bytes.push_back(e.flags);
    }
    if (d.endMarker) {
        bytes.push_back(255);
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), d.after.begin(), d.after.end());
    return bytes;
}

// The codes of a packed list; every slot after them must hold 255.
Codes packed(std::span<const std::uint8_t> list, std::size_t slots = std::size_t(-1))
{
    slots = std::min(slots, list.size());
    Codes codes;
    std::size_t i = 0;
    for (; i < slots && list[i] != 255; ++i)
        codes.push_back(list[i]);
    for (; i < slots; ++i)
        EXPECT_EQ(list[i], 255) << "slot " << i << " behind the last code";
    return codes;
}

Bytes contentOf(const MemoryStream& s) { return Bytes(s.bytes().begin(), s.bytes().end()); }

// The ride types that accept elements 4, 6, 9, 10 and 12 (gentle slopes) at
// any height up to 4: all but Boat Hire, the tower rides, the maze, the
// Reverse Whoa Belly coaster and the Cycle Railway.
const Codes SlopeRideTypes = without(test::AllRideTypes, {8, 12, 14, 20, 42, 69, 72});
const Codes FlatRideTypes = without(test::AllRideTypes, {12, 14, 20, 69});

struct RuleCase {
    const char* name;
    DesignSpec design;
    Codes rideTypes;
    int heightRange;
    Codes vehicles;
    std::uint8_t vehicle; // after the correction
    Codes modes;
    std::uint8_t mode; // after the rule's correction
    // After opening, which keeps every code an edition of the game has and
    // replaces only the others.
    std::uint8_t openedVehicle;
    std::uint8_t openedMode;
};

const RuleCase Cases[] = {
    {"end marker first: every ride type, the maze included",
     {.rideType = 0, .vehicle = 2, .mode = 1},
     test::AllRideTypes, 0, test::GeneralVehicles, 2, test::GeneralModes, 1, 2, 1},
    {"flat elements rule out the tower rides and the maze; flags without bit 7 do nothing",
     {.rideType = 5, .vehicle = 13, .mode = 4, .expansion = true,
      .track = {{0}, {1, 0x7F}, {2}, {3, 0x40}}},
     FlatRideTypes, 0, test::GeneralVehicles, 13, test::ShuttleVehicleModes, 4, 13, 4},
    {"a class-1 vehicle is not offered Shuttle Mode, but opening keeps the design's",
     {.rideType = 0, .vehicle = 0, .mode = 4, .track = {{0}, {1}}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 4},
    {"Normal Mode is never offered, but opening keeps the design's",
     {.rideType = 15, .vehicle = 31, .mode = 0, .track = {{0}}},
     FlatRideTypes, 0, test::GeneralVehicles, 31, test::GeneralModes, 1, 31, 0},
    {"a Ferris Wheel vehicle gives way to the first vehicle in the rule, not on opening",
     {.rideType = 15, .vehicle = 42, .mode = 3, .track = {{2}}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 3, 42, 3},
    {"vehicle 79 has a class but is never offered; opening keeps it",
     {.rideType = 15, .vehicle = 79, .mode = 23, .track = {{2}}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 23, 79, 23},
    {"the second pack's 4-across train (80) on an inverted coaster is kept",
     {.rideType = 3, .vehicle = 80, .mode = 1, .expansion = true, .track = {{0}, {2}}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 80, 1},
    {"a second-pack ride type (Water Coaster) and its boats (81) are both kept",
     {.rideType = 74, .vehicle = 81, .mode = 1, .expansion = true, .track = {{0}}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 81, 1},
    {"a vehicle code past the class table",
     {.rideType = 1, .vehicle = 200, .mode = 200, .track = {{3}}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"a ride type outside the list keeps its code and gets the general rules",
     {.rideType = 21, .vehicle = 59, .mode = 8, .track = {{0}, {1}, {2}, {3}}},
     FlatRideTypes, 0, test::GeneralVehicles, 59, test::ShuttleVehicleModes, 8, 59, 8},
    {"a maze stays a maze whatever its track, which is neither scanned nor measured",
     {.rideType = 20, .vehicle = 5, .mode = 3, .track = Track{{213}, {1, Bit7}} + repeat(4, 30)},
     {20}, 30, {}, 0, {11}, 11, 5, 3},
    {"Miniature Golf gets Golfers and Continuous Circuit Mode",
     {.rideType = 67, .vehicle = 5, .mode = 3, .track = {{201}, {202}, {203}, {204}, {0}}},
     {67}, 0, {68}, 68, {1}, 1, 5, 3},
    {"a tower ride with a class-2 vehicle and a general mode",
     {.rideType = 12, .vehicle = 75, .mode = 3, .track = {{66}, {67}}},
     {12, 14, 69}, 3, test::TowerVehicles, 0, test::TowerModes, 6, 75, 3},
    {"a tower ride keeps a tower vehicle and a tower mode",
     {.rideType = 69, .vehicle = 3, .mode = 31, .track = {{66}, {67}, {67}}},
     {12, 14, 69}, 5, test::TowerVehicles, 3, test::TowerModes, 31, 3, 31},
    {"a tower ride with the reserved vehicle, which no edition has",
     {.rideType = 14, .vehicle = 74, .mode = 33, .track = {{66}}},
     {12, 14, 69}, 0, test::TowerVehicles, 0, test::TowerModes, 33, 0, 33},
    {"element 0 with bit 7 keeps the ride types that allow it flagged",
     {.rideType = 0, .vehicle = 0, .mode = 1, .track = {{0, Bit7}}},
     {0, 1, 2, 3, 4, 7, 9, 10, 13, 15, 16, 17, 19, 44, 51, 52, 53, 54, 59, 62, 65, 66},
     0, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"element 1 with bit 7 drops every ride type",
     {.rideType = 0, .vehicle = 0, .mode = 1, .track = {{0}, {1, Bit7}}},
     {}, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"element 213 fits no ride type",
     {.rideType = 3, .vehicle = 0, .mode = 1, .track = {{0}, {213}}},
     {}, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"water elements",
     {.rideType = 8, .vehicle = 12, .mode = 5, .track = {{50}, {51}, {0}}},
     {8, 9, 11, 18, 22, 24, 50, 54, 59, 61, 67}, 0, test::GeneralVehicles, 12, test::ShuttleVehicleModes, 5, 12, 5},
    {"element 4 rises by one: range 2",
     {.rideType = 0, .track = {{4}}},
     SlopeRideTypes, 2, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"elements 6 and 9 rise by a half each: the level 1.0 does not raise the top of 1",
     {.rideType = 0, .track = {{6}, {9}}},
     SlopeRideTypes, 1, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"element 10 falls by one: range 2",
     {.rideType = 0, .expansion = true, .track = {{10}}},
     SlopeRideTypes, 2, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"12, 12, 12 fall by a half each: range 2",
     {.rideType = 0, .track = repeat(12, 3)},
     SlopeRideTypes, 2, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"element 40 reaches 10 above the track",
     {.rideType = 0, .track = {{40}}},
     {0, 1, 3, 15, 19, 44, 51, 62}, 11, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"element 117 reaches 1 below the track",
     {.rideType = 0, .track = {{117}}},
     {0}, 2, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"5, 5, 5, 5, 5, 4, 4, 4 reaches 23, not 24, and stays within the limit of 23",
     {.rideType = 0, .track = repeat(5, 5) + repeat(4, 3)},
     {0, 1, 3, 15, 19, 44, 51, 52, 62}, 23, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"22 rises of one reach 22, within Suspended Roller Coaster's limit of 22",
     {.rideType = 0, .track = repeat(4, 22)},
     {0, 1, 2, 3, 15, 18, 19, 44, 51, 52, 62}, 22, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"23 rises of one reach 24, over the limit of 23",
     {.rideType = 0, .track = repeat(4, 23)},
     {1, 3, 15, 18, 19, 44, 51, 62}, 24, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"6000 rises without an end marker: the walk stops after 5001 elements",
     {.rideType = 0, .track = repeat(4, 6000), .endMarker = false, .after = {}},
     {}, 5002, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"no end marker: the scan and the walk stop at the end of the design",
     {.rideType = 0, .expansion = true, .track = {{0}, {1}, {2}, {4}}, .endMarker = false, .after = {}},
     SlopeRideTypes, 2, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
    {"no end marker: a lone code byte at the very end is not an element",
     {.rideType = 0, .track = {{0}, {1}}, .endMarker = false, .after = {213}},
     FlatRideTypes, 0, test::GeneralVehicles, 0, test::GeneralModes, 1, 0, 1},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class RideRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RideRules, OpeningADesignOffersAndCorrects)
{
    const RuleCase& c = GetParam();
    const Bytes original = buildDesign(c.design);
    MemoryStream design(original);

    // Lists left over from another design must not show through.
    RideTypeChoiceList rideTypes;
    rideTypes.fill(0x42);
    buildRideTypeChoices(design, rideTypes);
    EXPECT_EQ(packed(rideTypes), c.rideTypes);
    EXPECT_EQ(trackHeightRange(design), c.heightRange);
    EXPECT_EQ(contentOf(design), original) << "the ride type rule and the walk only read";

    // The vehicle and mode rules are queries too; lists left over from
    // another design must not show through them either.
    VehicleChoiceList vehicles;
    vehicles.fill(0x42);
    buildVehicleChoices(design, vehicles);
    OpModeChoiceList modes;
    modes.fill(0x42);
    buildOpModeChoices(design, modes);
    EXPECT_EQ(contentOf(design), original) << "the vehicle and mode rules only read";
    EXPECT_EQ(modes[34], NoChoice) << "the mode list's last slot stays empty";

    EXPECT_EQ(listedOrFirst(vehicles, c.design.vehicle), c.vehicle);
    EXPECT_EQ(listedOrFirst(modes, c.design.mode), c.mode);

    // Opening shows a kept code the rules do not offer first, as the
    // design's own entry.
    const auto shown = [](Codes rules, std::uint8_t own, bool hasOwn) {
        if (hasOwn)
            rules.insert(rules.begin(), own);
        return rules;
    };
    const ChoiceLists lists = applyOpeningRules(design);
    const bool flatGround = c.rideTypes.empty();
    const bool ownRideType = flatGround || !isListed(rideTypes, c.design.rideType);
    EXPECT_EQ(lists.flatGround, flatGround);
    EXPECT_EQ(packed(lists.rideTypes), shown(c.rideTypes, c.design.rideType, ownRideType));
    EXPECT_EQ(lists.ownRideType.has_value(), ownRideType);
    const bool ownVehicle = !isListed(vehicles, c.openedVehicle) && c.design.rideType != 20;
    EXPECT_EQ(packed(lists.vehicles), shown(c.vehicles, c.openedVehicle, ownVehicle));
    EXPECT_EQ(lists.ownVehicle.has_value(), ownVehicle);
    const bool ownMode = !isListed(modes, c.openedMode);
    EXPECT_EQ(packed(lists.modes), shown(c.modes, c.openedMode, ownMode));
    EXPECT_EQ(lists.ownMode.has_value(), ownMode);

    Bytes opened = original;
    opened[1] = c.openedVehicle;
    opened[6] = c.openedMode;
    EXPECT_EQ(contentOf(design), opened);

    // Running the rules again finds nothing left to correct.
    const ChoiceLists again = applyOpeningRules(design);
    EXPECT_EQ(again.vehicles, lists.vehicles);
    EXPECT_EQ(again.modes, lists.modes);
    EXPECT_EQ(contentOf(design), opened);

    // Saved by the game, the design's ride type qualifies with the others,
    // in its place in the list; one the list never offers stays its own
    // entry. Nothing is on flat ground, and what was in the way is said of
    // the tables instead. The vehicles and modes are the same either way.
    MemoryStream saved{Bytes(original)};
    const ChoiceLists byGame = applyOpeningRules(saved, DesignOrigin::SavedByGame);
    const bool placed = std::count(test::AllRideTypes.begin(), test::AllRideTypes.end(), c.design.rideType) > 0;
    Codes qualifying = c.rideTypes;
    if (placed && !std::count(qualifying.begin(), qualifying.end(), c.design.rideType)) {
        qualifying.push_back(c.design.rideType);
        std::sort(qualifying.begin(), qualifying.end()); // the list's codes ascend
    }
    const bool ownEntry = !placed && (flatGround || ownRideType);
    EXPECT_FALSE(byGame.flatGround);
    EXPECT_EQ(packed(byGame.rideTypes), shown(qualifying, c.design.rideType, ownEntry));
    EXPECT_EQ(byGame.ownRideType.has_value(), ownEntry);
    EXPECT_EQ(byGame.blocking.cause, BlockingPieces::Cause::None);
    EXPECT_EQ(byGame.unlisted.cause, lists.blocking.cause);
    EXPECT_EQ(byGame.unlisted.places, lists.blocking.places);
    EXPECT_EQ(unlistedLine(byGame).empty(), !flatGround);
    EXPECT_TRUE(unlistedLine(lists).empty()) << "a design edited by hand hears of the pieces in the box";
    EXPECT_EQ(byGame.vehicles, lists.vehicles);
    EXPECT_EQ(byGame.modes, lists.modes);
    EXPECT_EQ(contentOf(saved), opened);
}

INSTANTIATE_TEST_SUITE_P(Cases, RideRules, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(RideRulesAlone, ModeRuleWithoutTheVehicleRuleTreatsUnknownVehiclesAsNeverOffered)
{
    for (const std::uint8_t vehicle : {80, 200, 255}) {
        const Bytes original = buildDesign({.rideType = 0, .vehicle = vehicle, .mode = 4});
        OpModeChoiceList modes;
        buildOpModeChoices(DesignView(original), modes);
        EXPECT_EQ(packed(modes, 34), test::GeneralModes) << int(vehicle);
        EXPECT_EQ(listedOrFirst(modes, 4), 1);
    }
}

TEST(RideRulesAlone, AnEmptyDesignIsReadAsZerosAndGrowsOnlyByTheCorrections)
{
    MemoryStream design;
    RideTypeChoiceList rideTypes;
    buildRideTypeChoices(design, rideTypes);
    EXPECT_EQ(packed(rideTypes), test::AllRideTypes);
    EXPECT_EQ(trackHeightRange(design), 0);
    EXPECT_EQ(design.size(), 0u);

    // Ride type 0, vehicle 0 and Normal Mode are all the game's: kept, and
    // written back as the rules write them, and offered.
    const ChoiceLists lists = applyOpeningRules(design);
    EXPECT_EQ(contentOf(design), (Bytes{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(isListed(lists.rideTypes, 0));
    EXPECT_TRUE(isListed(lists.vehicles, 0));
    EXPECT_TRUE(isListed(lists.modes, 0));
}

} // namespace
} // namespace rw
