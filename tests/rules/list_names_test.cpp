/*
 * Turns lists of codes into the names shown to a player and checks that entries sharing a name can
 * be told apart. The name functions take the whole list because a suffix depends on the
 * neighbours: a name that occurs once stays bare, a repeated one gets a ride, a remark or a number
 * in brackets. The first test pins exact results for small lists, and the second runs the
 * hand-written lists of expected_choices.h through the same functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "rules/list_names.h"
#include "rules/ride_names.h"
#include "support/expected_choices.h"

namespace rw {
namespace {

using Codes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

TEST(ListNames, NamesakesAreToldApartAndTheRestKeepTheirNames)
{
    // Vehicle 31 shows the dependence on the list: beside 13 it is plain "Roller Coaster Train",
    // beside 0 it carries its ride. Numbers count within one name, so 89 and 90 become 1 and 2
    // although another train stands between them.
    const struct {
        const char* name;
        std::vector<std::string> (*names)(std::span<const std::uint8_t>);
        Codes codes;
        Names shown;
    } cases[] = {
        {"the four trains of one name", vehicleListNames, {0, 1, 31, 55, 56},
         {"Roller Coaster Train (Steel Roller Coaster)", "Roller Coaster Train (facing backwards)",
          "Roller Coaster Train (Steel Corkscrew Roller Coaster)", "Roller Coaster Train (Steel Twister Roller Coaster)",
          "Roller Coaster Train (Wooden Twister Roller Coaster)"}},
        {"the two mouse cars", vehicleListNames, {14, 62},
         {"Mouse Cars (Wooden Crazy Rodent Roller Coaster)", "Mouse Cars (Steel Wild Mouse Roller Coaster)"}},
        {"a train alone in its list", vehicleListNames, {31, 13}, {"Roller Coaster Train", "Steam Train"}},
        {"vehicles no ride was made for", vehicleListNames, {89, 90}, {"ERROR! (1)", "ERROR! (2)"}},
        {"one train among nameless ones", vehicleListNames, {0, 89, 31, 90},
         {"Roller Coaster Train (Steel Roller Coaster)", "ERROR! (1)",
          "Roller Coaster Train (Steel Corkscrew Roller Coaster)", "ERROR! (2)"}},
        {"ride types of one name", rideTypeListNames, {64, 0, 68},
         {"(reserved) (1)", "Wooden Roller Coaster", "(reserved) (2)"}},
        {"modes", modeListNames, {1, 3}, {"Continuous Circuit Mode", "Powered Launch Mode"}},
        {"an empty list", vehicleListNames, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.names(c.codes), c.shown) << c.name;
}

// Every list a player can be offered reads without two entries alike.
TEST(ListNames, NoListThePlayerSeesHasTwoEntriesAlike)
{
    for (const test::Codes& list : {test::GeneralVehicles, test::TowerVehicles}) {
        // The expected lists hold ints while the name functions take bytes, hence the copy.
        const Codes codes(list.begin(), list.end());
        const Names shown = vehicleListNames(codes);
        // A set drops duplicates, so equal sizes mean that no two entries read alike.
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size());
        // Only the namesakes change, and each keeps its name in front.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string name = vehicleName(codes[i]);
            // The count includes the entry itself, so 1 means the name is unique in this list.
            // Vehicles 14 and 62 give 2, and both must then start with "Mouse Cars (".
            const auto alike = std::count_if(codes.begin(), codes.end(), [&](std::uint8_t c) { return vehicleName(c) == name; });
            if (alike == 1)
                EXPECT_EQ(shown[i], name);
            else
                EXPECT_EQ(shown[i].rfind(name + " (", 0), 0u) << shown[i];
        }
    }
    const Codes rideTypes(test::AllRideTypes.begin(), test::AllRideTypes.end());
    const Names shown = rideTypeListNames(rideTypes);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size());
}

} // namespace
} // namespace rw
