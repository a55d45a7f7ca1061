/*
 * Looks up ride type, vehicle and mode codes and compares the names with literal strings. The
 * first test pins the ends of the three code ranges, shared names and the quote marks inside
 * names; the second sweeps the ranges for gaps. Both rely on "ERROR!" being the answer for a code
 * outside its table, so that text must not be used for a listed code.
 */
#include <gtest/gtest.h>

#include "rules/ride_names.h"

namespace rw {
namespace {

TEST(RideNames, BoundariesSharedNamesAndQuotes)
{
    // The lookups take an unsigned and not a byte, so a code such as 1000 must be answered with
    // "ERROR!" as well, and not wrap round to 232 or read past the table.
    const struct {
        std::string (*lookup)(unsigned);
        unsigned code;
        const char* name;
    } cases[] = {
        {rideTypeName, 0, "Wooden Roller Coaster"},
        {rideTypeName, 20, "Hedge Maze"},
        {rideTypeName, 64, "(reserved)"},
        {rideTypeName, 68, "(reserved)"},
        {rideTypeName, 72, "Cycle Railway"},
        {rideTypeName, 73, "Suspended Looping Roller Coaster"},
        {rideTypeName, 84, "Lemonade Stall"},
        {rideTypeName, 85, "ERROR!"},
        {rideTypeName, 255, "ERROR!"},
        {rideTypeName, 1000, "ERROR!"},
        {vehicleName, 0, "Roller Coaster Train"},
        {vehicleName, 31, "Roller Coaster Train"},
        {vehicleName, 55, "Roller Coaster Train"},
        {vehicleName, 56, "Roller Coaster Train"},
        {vehicleName, 14, "Mouse Cars"},
        {vehicleName, 62, "Mouse Cars"},
        {vehicleName, 5, "'Ladybird' Cars"},
        {vehicleName, 17, "'Rocket' Cars"},
        {vehicleName, 49, "'Cat' Cars"},
        {vehicleName, 52, "'Log' Cars"},
        {vehicleName, 68, "Golfers"},
        {vehicleName, 74, "(reserved)"},
        {vehicleName, 78, "Bicycles"},
        {vehicleName, 79, "Hypercoaster Train"},
        {vehicleName, 80, "4-Across Inverted Coaster Train"},
        {vehicleName, 88, "Enterprise Wheel"},
        {vehicleName, 89, "ERROR!"},
        {opModeName, 0, "Normal Mode"},
        {opModeName, 11, "Maze Mode"},
        {opModeName, 19, "Film: \"Avenging Aviators\""},
        {opModeName, 20, "3D Film: \"Mouse Tails\""},
        {opModeName, 24, "Film: \"Thrill Riders\""},
        {opModeName, 25, "3D Film: \"Storm Chasers\""},
        {opModeName, 26, "3D Film: \"Space Raiders\""},
        {opModeName, 33, "Freefall Drop Mode"},
        {opModeName, 34, "ERROR!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(c.code), c.name) << "code " << c.code;
}

TEST(RideNames, EveryListedCodeHasARealName)
{
    // The reserved slots 64 and 68 pass, because "(reserved)" is not "ERROR!". The upper ends 84,
    // 88 and 33 are inclusive and have to grow with the tables.
    for (unsigned code = 0; code <= 84; ++code)
        EXPECT_NE(rideTypeName(code), "ERROR!") << code;
    for (unsigned code = 0; code <= 88; ++code)
        EXPECT_NE(vehicleName(code), "ERROR!") << code;
    for (unsigned code = 0; code <= 33; ++code)
        EXPECT_NE(opModeName(code), "ERROR!") << code;
}

} // namespace
} // namespace rw
