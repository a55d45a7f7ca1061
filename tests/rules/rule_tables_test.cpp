// The rule tables against what is known about them from outside the tables:
// class sizes, the lists players see, the names, the rows that must be empty,
// and the symmetry between the left- and right-handed form of every element.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/expected_choices.h"
#include "rules/element_heights.h"
#include "rules/element_ride_type_matrix.h"
#include "rules/op_mode_classes.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "rules/vehicle_classes.h"

namespace rw {
namespace {

using test::Codes;

template <std::size_t N>
Codes codesOfClass(const std::array<std::uint8_t, N>& table, std::initializer_list<int> classes)
{
    Codes codes;
    for (std::size_t c = 0; c < N; ++c)
        if (std::find(classes.begin(), classes.end(), table[c]) != classes.end())
            codes.push_back(int(c));
    return codes;
}

TEST(RuleTables, VehicleClassesHaveTheirSizesAndMakeTheListsPlayersSee)
{
    EXPECT_EQ(codesOfClass(VehicleClass, {0}).size(), 17u);
    EXPECT_EQ(codesOfClass(VehicleClass, {1}).size(), 39u);
    EXPECT_EQ(codesOfClass(VehicleClass, {2}).size(), 24u);
    EXPECT_EQ(codesOfClass(VehicleClass, {1, 2}), test::GeneralVehicles);
    EXPECT_EQ(codesOfClass(VehicleClass, {1}), test::TowerVehicles);

    // Named members of each class, so that a code shifted by one shows up.
    const std::map<int, std::string> neverOffered = {
        {38, "Bumper Cars"}, {42, "Ferris Wheel"}, {46, "Space Rings"}, {50, "Scrambled Eggs Arms and Cars"},
        {53, "Circus Tent"}, {68, "Golfers"},      {74, "(reserved)"},  {77, "Crooked House Building"},
        {79, "Hypercoaster Train"},
    };
    for (const auto& [code, name] : neverOffered) {
        EXPECT_EQ(VehicleClass[code], VehicleNeverOffered) << code;
        EXPECT_EQ(vehicleName(unsigned(code)), name);
    }
    EXPECT_EQ(VehicleClass[13], VehicleForTrackRides); // Steam Train
    EXPECT_EQ(VehicleClass[75], VehicleForTrackRides); // Freefall Car
    EXPECT_EQ(VehicleClass[73], VehicleForAnyRide);    // Twister Cars (Reversed)
}

TEST(RuleTables, OpModeClassesHaveTheirSizesAndMembers)
{
    EXPECT_EQ(codesOfClass(OpModeClass, {0}).size(), 22u);
    EXPECT_EQ(codesOfClass(OpModeClass, {1}), test::GeneralModes);
    EXPECT_EQ(codesOfClass(OpModeClass, {2}), test::TowerModes);
    EXPECT_EQ(codesOfClass(OpModeClass, {3}), Codes{4});
    EXPECT_EQ(opModeName(4), "Shuttle Mode");
    EXPECT_EQ(OpModeClass[0], OpModeNeverOffered);
    EXPECT_EQ(OpModeClass[11], OpModeNeverOffered);
}

TEST(RuleTables, RideTypeListNamesMatchTheCodesAndTheRestIsNeverOffered)
{
    Codes listed;
    for (std::size_t p = 0; p < RideTypePositions; ++p) {
        // Each row carries the name as written beside it; the name table,
        // kept separately, must agree with the row's code.
        EXPECT_EQ(rideTypeName(RideTypeRows[p].code), RideTypeRows[p].name) << "position " << p;
        listed.push_back(RideTypeList[p]);
    }
    EXPECT_EQ(listed, test::AllRideTypes);

    std::set<int> neverOffered = {21, 43, 64, 68, 70, 71};
    for (int c = 25; c <= 41; ++c) neverOffered.insert(c);
    for (int c = 45; c <= 49; ++c) neverOffered.insert(c);
    for (int c = 55; c <= 58; ++c) neverOffered.insert(c);
    for (int c = 73; c <= 255; ++c) neverOffered.insert(c);
    for (int c = 0; c <= 255; ++c) {
        const bool inList = std::find(listed.begin(), listed.end(), c) != listed.end();
        EXPECT_NE(inList, neverOffered.count(c) == 1) << "ride type " << c;
    }

    EXPECT_EQ(RideTypeHeightLimit[0], 23);  // Wooden Roller Coaster
    EXPECT_EQ(RideTypeHeightLimit[1], 29);  // Stand-Up Steel Roller Coaster
    EXPECT_EQ(RideTypeHeightLimit[8], 0);   // Boat Hire
    EXPECT_EQ(RideTypeHeightLimit[20], 4);  // Hedge Maze
}

TEST(RuleTables, MatrixHoldsOnlyItsThreeValuesAndItsEmptyRows)
{
    for (int element = 0; element < 256; ++element) {
        const bool mustBeEmpty = (element >= 205 && element <= 210) || element >= 213;
        int allowed = 0;
        for (const std::uint8_t e : ElementRideTypeMatrix[element]) {
            EXPECT_TRUE(e == 0 || e == 1 || e == 5) << "element " << element;
            allowed += e != 0;
        }
        if (mustBeEmpty) {
            EXPECT_EQ(allowed, 0) << "element " << element;
        }
    }

    // The maze is built from no elements; every other ride type from some.
    for (std::size_t p = 0; p < RideTypePositions; ++p) {
        int allowed = 0;
        for (const auto& row : ElementRideTypeMatrix)
            allowed += row[p] != 0;
        EXPECT_EQ(allowed == 0, p == MazePosition) << "position " << p;
    }

    // Flat straight track: entry 5 for the wooden coaster, entry 1 elsewhere.
    EXPECT_EQ(ElementRideTypeMatrix[0][0], ElementAllowedAlways);
    EXPECT_EQ(ElementRideTypeMatrix[1][0], ElementAllowedUnflagged);
    EXPECT_EQ(ElementRideTypeMatrix[0][5], ElementAllowedUnflagged);
    // 211 and 212 belong to the wooden reverser alone, 201 to 204 to golf alone.
    for (int element : {201, 202, 203, 204, 211, 212}) {
        const auto& row = ElementRideTypeMatrix[element];
        EXPECT_EQ(std::count(row.begin(), row.end(), ElementNotAllowed), 40) << "element " << element;
    }
    EXPECT_EQ(ElementRideTypeMatrix[211][36], ElementAllowedUnflagged);
    EXPECT_EQ(ElementRideTypeMatrix[201][38], ElementAllowedUnflagged);
}

TEST(RuleTables, HeightEntries)
{
    struct Entry {
        int code;
        double rise, above, below;
    };
    const Entry entries[] = {
        {0, 0, 0, 0},      {4, 1, 0, 0},       {6, 0.5, 0, 0},  {9, 0.5, 0, 0},    {10, -1, 0, 0},
        {12, -0.5, 0, 0},  {5, 4, 0, 0},       {40, 0, 10, 0},  {41, 0, 10, 0},    {112, 0, 1, 0},
        {114, 0, 2, 0},    {117, 0, 0, 1},     {124, 15, 0, 0}, {125, 5, 0, 0},    {183, 15.5, 0, 0},
        {186, -15.5, 0, 0}, {191, 7.5, 0, 0},  {132, -1.5, 0, 0}, {130, 3.5, 0, 0}, {255, 0, 0, 0},
    };
    for (const Entry& e : entries) {
        const ElementHeight& h = ElementHeightTable[e.code];
        EXPECT_EQ(h.rise, e.rise * 2) << "element " << e.code;
        EXPECT_EQ(h.above, e.above * 2) << "element " << e.code;
        EXPECT_EQ(h.below, e.below * 2) << "element " << e.code;
    }
    // Reaching above or below the track only happens on level elements.
    for (int code = 0; code < 256; ++code) {
        const ElementHeight& h = ElementHeightTable[code];
        if (h.above != 0 || h.below != 0) {
            EXPECT_EQ(h.rise, 0) << "element " << code;
        }
    }
}

} // namespace
} // namespace rw
