/*
 * Runs the command-line program's choices command on small ride designs built byte by byte and
 * checks the ride types, vehicles and modes it lists, as text and as JSON. Test data flows from a
 * decoded design through an encoder into a file in a temporary directory, and the program's exit
 * status, stdout and stderr come back for comparison. The fixture's helper writes the file before
 * it runs the command, and leaves it in place, so a test can follow up with another command on the
 * same ride. Expected lists come partly from shared tables and partly from literal text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/expected_choices.h"
#include "support/test_support.h"
#include "support/track_files.h"

namespace rw {
namespace {

using test::Bytes;
using test::Codes;
using test::runCli;

// An expansion-layout design, shorter than the game saves them.
Bytes trackDesign(std::uint8_t rideType, std::uint8_t vehicle, std::uint8_t mode, const Bytes& elementPairs)
{
    // The sum is a 196-byte header, the element pairs, two bytes for the end marker and 100 zero
    // bytes behind them. With two pairs, {0, 0, 1, 0}, the track fills offsets 196 to 199, the
    // marker lands at 200 and the whole design is 302 bytes.
    Bytes design(196 + elementPairs.size() + 2 + 100, 0);
    design[0] = rideType;
    design[1] = vehicle;
    design[6] = mode;
    design[7] = 0x04; // expansion layout
    std::copy(elementPairs.begin(), elementPairs.end(), design.begin() + 196);
    design[196 + elementPairs.size()] = 255; // end marker; scenery zeros behind it
    return design;
}

// The same as a .TD4 file: the decoded design run-length encoded, with the
// checksum trailer.
Bytes trackFile(std::uint8_t rideType, std::uint8_t vehicle, std::uint8_t mode, const Bytes& elementPairs)
{
    // Tests that need the decoded bytes too, or a different encoding, call trackDesign themselves
    // and encode the result separately.
    return test::encodeDesign(trackDesign(rideType, vehicle, mode, elementPairs));
}

// Keeps the order of the list, so comparing the result checks order and duplicates as well as
// membership. An entry without a "code" key makes at() throw, which fails the test instead of
// skipping the entry.
Codes codesIn(const nlohmann::json& list)
{
    Codes codes;
    for (const auto& item : list)
        codes.push_back(item.at("code").get<int>());
    return codes;
}

// GoogleTest builds a new fixture object for each test, so tests do not share a directory or see
// each other's ride.TD4.
class ChoiceCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    // Writes the file, runs the command on it, and checks the file was left alone.
    test::CliResult choices(const Bytes& file, std::vector<std::string> options = {})
    {
        // The name is the same on each call, so a second call in one test replaces the first ride.
        test::writeFile(dir.file("ride.TD4"), file);
        // The command goes in front and the file name at the end: {"--json"} becomes choices
        // --json ride.TD4. The name is relative, which is why the program runs inside the
        // temporary directory and why expected messages can say just ride.TD4.
        options.insert(options.begin(), "choices");
        options.push_back("ride.TD4");
        auto r = runCli(options, dir.path().string());
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns a result.
        EXPECT_EQ(test::readFile(dir.file("ride.TD4")), file);
        return r;
    }
};

TEST_F(ChoiceCommands, TextListsTheCorrectedChoicesAndMarksTheSelectedOnes)
{
    // A maze with a vehicle and a mode the rules would not give it: the
    // game's codes, so the mode is kept as the design's own entry, and the
    // vehicle byte stays although a maze lists no vehicles.
    const Bytes maze = trackDesign(20, 5, 3, {0, 0, 213, 0});
    // The decoded maze is kept in a variable because the expected stderr notice below is worked
    // out from it, not from the encoded file.
    auto r = choices(test::encodeDesign(maze));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, test::sizeNotice("ride.TD4", maze));
    EXPECT_EQ(r.out, "Ride types:\n"
                     "* 20 Hedge Maze\n"
                     "Vehicles:\n"
                     "  (none)\n"
                     "Operating modes:\n"
                     "* 3 Powered Launch Mode (this design's)\n"
                     "  11 Maze Mode\n");

    // A steam train on a miniature railroad with a mode no edition has.
    r = choices(trackFile(5, 13, 40, {0, 0, 1, 0}));
    // A failed run stops the test here and prints stderr, as the checks below would only add
    // noise.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = r.out;
    const auto vehicles = out.find("Vehicles:\n");
    const auto modes = out.find("Operating modes:\n");
    // rfind with position 0 can match only at the start, so this is a prefix test. The three
    // checks are ASSERTs because substr(modes) below would throw if the heading were missing and
    // modes were npos.
    ASSERT_EQ(out.rfind("Ride types:\n", 0), 0u) << out;
    ASSERT_NE(vehicles, std::string::npos);
    ASSERT_NE(modes, std::string::npos);
    EXPECT_NE(out.find("\n* 5 Miniature Railroad\n"), std::string::npos);
    // Running on into the next heading proves that 72 is the last ride type listed.
    EXPECT_NE(out.find("\n  72 Cycle Railway\nVehicles:"), std::string::npos);
    // The neighbours are part of the search text to show that a listed vehicle is starred in its
    // normal place, not moved to the front.
    EXPECT_NE(out.find("\n  12 Rowing Boats\n* 13 Steam Train\n  14 Mouse Cars\n"), std::string::npos);
    // Mode 40 does not appear even as the design's own entry; the star falls on mode 1, the first
    // in the list.
    EXPECT_EQ(out.substr(modes), "Operating modes:\n"
                                 "* 1 Continuous Circuit Mode\n"
                                 "  2 Reverse-Incline Launched Shuttle Mode\n"
                                 "  3 Powered Launch Mode\n"
                                 "  4 Shuttle Mode\n"
                                 "  5 Boat Hire Mode\n"
                                 "  8 Station to Station Mode\n"
                                 "  12 Race Mode\n"
                                 "  23 LIM-Powered Launch Mode\n");
    // One star per list, so three in all; a second selection in any list would raise the count.
    EXPECT_EQ(std::count(out.begin(), out.end(), '*'), 3);
}

TEST_F(ChoiceCommands, JsonHasExactlyTheAgreedKeysAndListsInOrder)
{
    // A Ferris Wheel vehicle in Normal Mode on flat track.
    // Both are the game's, so both are kept as the design's own entries.
    const auto r = choices(trackFile(0, 42, 0, {0, 0, 1, 0, 2, 0, 3, 0}), {"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Parsing throws on anything but JSON, so this also proves that no notice is mixed into
    // stdout.
    const auto j = nlohmann::json::parse(r.out);

    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    // Sorted so that the comparison does not depend on the order in which the parser hands out
    // keys.
    std::sort(keys.begin(), keys.end());
    // The whole set is compared, so adding or renaming a key in the output has to be matched here.
    EXPECT_EQ(keys, (std::vector<std::string>{"blocking", "blockingHeight", "flatGround", "mode", "modes", "rideType",
                                              "rideTypes", "unlistedHeight", "unlistedPieces", "vehicle",
                                              "vehicles"}));

    // Takes the table by value, so putting the design's own code in front leaves the shared
    // expected list unchanged.
    const auto withOwn = [](int own, Codes codes) {
        codes.insert(codes.begin(), own);
        return codes;
    };
    EXPECT_EQ(codesIn(j["rideTypes"]), test::without(test::AllRideTypes, {12, 14, 20, 69}));
    EXPECT_EQ(codesIn(j["vehicles"]), withOwn(42, test::GeneralVehicles));
    EXPECT_EQ(codesIn(j["modes"]), withOwn(0, test::GeneralModes));
    // Comparing whole objects also shows that a normally listed entry carries no "own" key, unlike
    // the vehicle and mode below.
    EXPECT_EQ(j["rideTypes"][0], (nlohmann::json{{"code", 0}, {"name", "Wooden Roller Coaster"}}));
    EXPECT_EQ(j["vehicles"][0], (nlohmann::json{{"code", 42}, {"name", "Ferris Wheel"}, {"own", true}}));
    // The own entry shifts the rest by one: index 63 here is entry 62 of the general vehicles, and
    // index 7 of the modes below is entry 6 of the general modes.
    EXPECT_EQ(j["vehicles"][63]["name"], "Bicycles");
    EXPECT_EQ(j["modes"][0], (nlohmann::json{{"code", 0}, {"name", "Normal Mode"}, {"own", true}}));
    EXPECT_EQ(j["modes"][7]["name"], "LIM-Powered Launch Mode");
    EXPECT_EQ(j["flatGround"], false);
    EXPECT_EQ(j["blocking"], nlohmann::json::array());
    // A missing height is an explicit null, while missing pieces are an empty array; the key is
    // present in both cases.
    EXPECT_EQ(j["blockingHeight"], nullptr);
    EXPECT_EQ(j["unlistedPieces"], nlohmann::json::array());
    EXPECT_EQ(j["unlistedHeight"], nullptr);
    // The selected values are given as code and name only, without the "own" flag their list
    // entries may have.
    EXPECT_EQ(j["rideType"], (nlohmann::json{{"code", 0}, {"name", "Wooden Roller Coaster"}}));
    EXPECT_EQ(j["vehicle"], (nlohmann::json{{"code", 42}, {"name", "Ferris Wheel"}}));
    EXPECT_EQ(j["mode"], (nlohmann::json{{"code", 0}, {"name", "Normal Mode"}}));
}

TEST_F(ChoiceCommands, NoQualifyingRideTypeFallsBackToTheDesignsOwn)
{
    // Spiral Slide is never offered; element 213 fits no ride type.
    const Bytes file = trackFile(21, 78, 4, {0, 0, 213, 0});

    auto r = choices(file);
    ASSERT_EQ(r.status, 0) << r.err;
    // Pieces count from 1, so element 213 in the second pair is piece 2. The prefix also fixes the
    // order: the warnings come before the lists.
    EXPECT_EQ(r.out.rfind("This ride can not be built on flat ground.\n"
                          "Piece 2 (air thrust top cap) is listed for no ride type.\n"
                          "Ride types:\n"
                          "* 21 Spiral Slide (this design's)\n"
                          "Vehicles:\n",
                          0),
              0u)
        << r.out;
    // The line break right after the name shows that this vehicle is selected without the "(this
    // design's)" mark.
    EXPECT_NE(r.out.find("\n* 78 Bicycles\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n* 4 Shuttle Mode\n"), std::string::npos);

    r = choices(file, {"--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The extra level of braces makes an array holding one object; with one level fewer it would
    // be the object itself.
    EXPECT_EQ(j["rideTypes"], (nlohmann::json{{{"code", 21}, {"name", "Spiral Slide"}, {"own", true}}}));
    EXPECT_EQ(j["flatGround"], true);
    EXPECT_EQ(j["blocking"], (nlohmann::json{{{"piece", 2}, {"code", 213}, {"name", "air thrust top cap"}}}));
    EXPECT_EQ(j["blockingHeight"], nullptr);
    EXPECT_EQ(j["rideType"]["code"], 21);
    EXPECT_EQ(j["vehicle"]["code"], 78);
    EXPECT_EQ(j["mode"]["code"], 4);
}

TEST_F(ChoiceCommands, ADesignTheGameSavedIsItsOwnRideTypeAndHearsWhatTheTablesLack)
{
    // An inverted coaster's twist, which only its own row lists, and large
    // half loops at pieces 4-5, which only the twister's does.
    const Bytes design = test::gameSized(trackDesign(3, 80, 1, {1, 0, 52, 0, 0, 0, 183, 0, 186, 0, 0, 0}));
    const std::string loops = "Pieces 4-5 (large half loops) are not in Ridewright's tables for other ride types\n";
    const std::string flatGround = "This ride can not be built on flat ground.\nPieces 4-5 (left large half loop up, "
                                   "right large half loop down) are listed for no ride type that also takes the rest "
                                   "of the track.\n";
    // The design's six pairs hold 183 and 186 in fourth and fifth place, hence these piece
    // numbers. The same array is expected under either of two keys, depending on the case.
    const nlohmann::json pieces = {{{"piece", 4}, {"code", 183}, {"name", "left large half loop up"}},
                                   {{"piece", 5}, {"code", 186}, {"name", "right large half loop down"}}};
    // All cases share the same decoded design and differ only in how it is encoded or whether its
    // checksum still fits, so a difference in the results comes from that alone.
    const struct {
        const char* name;
        Bytes file;
        std::string before; // what choices prints before the lists
        std::string ownMark;
        bool flat;
        std::string infoErr; // what info says on stderr
    } cases[] = {
        {"as the second pack saves it", test::encodeDesignAs(design, 120001), loops, "", false, ""},
        {"as the original game (and Ridewright) saves it", test::encodeDesign(design), loops, "", false, ""},
        {"edited by hand", test::withStaleChecksum(test::encodeDesign(design)), flatGround, " (this design's)", true,
         "ridewright-cli: ride.TD4: ride.TD4's checksum matches no edition of the game; saving writes a correct "
         "one.\nridewright-cli: ride.TD4: This ride can not be built on flat ground.\nridewright-cli: ride.TD4: "
         "Pieces 4-5 (left large half loop up, right large half loop down) are listed for no ride type that also "
         "takes the rest of the track.\n"},
    };
    for (const auto& c : cases) {
        auto r = choices(c.file);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(r.out.rfind(c.before + "Ride types:\n* 3 Inverted Roller Coaster" + c.ownMark + "\nVehicles:\n", 0),
                  0u)
            << c.name << "\n"
            << r.out;

        r = choices(c.file, {"--json", "-q"});
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["flatGround"], c.flat) << c.name;
        // The two loops move between keys: with a stale checksum they are blocking and
        // unlistedPieces is empty, and with a fitting one it is the other way round.
        EXPECT_EQ(j["blocking"], c.flat ? pieces : nlohmann::json::array()) << c.name;
        EXPECT_EQ(j["unlistedPieces"], c.flat ? nlohmann::json::array() : pieces) << c.name;
        EXPECT_EQ(j["unlistedHeight"], nullptr) << c.name;
        EXPECT_EQ(j["rideTypes"].size(), 1u) << c.name;
        EXPECT_EQ(j["rideTypes"][0].contains("own"), c.flat) << c.name;

        // Reads the file the last choices call left in the directory, so this must come after the
        // calls above and before the next case overwrites it.
        r = runCli({"info", "ride.TD4"}, dir.path().string());
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(r.err, c.infoErr) << c.name;
        EXPECT_EQ(r.out.rfind("File Format = 1st Expansion pack (AA/CF)\nRide type = Inverted Roller Coaster\n", 0), 0u)
            << c.name;
    }
}

TEST_F(ChoiceCommands, ARideTypeOutsideTheListIsTheDesignsOwnOrShownWithNothingSelected)
{
    // Spiral Slide is the game's: the design's own entry, first and selected.
    auto r = choices(trackFile(21, 0, 1, {0, 0}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Code 21 stands ahead of code 0, so an own entry goes to the front and is not sorted in by
    // number.
    EXPECT_EQ(r.out.rfind("Ride types:\n* 21 Spiral Slide (this design's)\n  0 Wooden Roller Coaster\n", 0), 0u)
        << r.out;

    // A code no edition has cannot be offered, and nothing is selected.
    r = choices(trackFile(85, 0, 1, {0, 0}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Cut off before the vehicles, since stars in the later lists must not count here.
    const std::string rideTypes = r.out.substr(0, r.out.find("Vehicles:"));
    EXPECT_EQ(rideTypes.find('*'), std::string::npos) << rideTypes;
    // Guards the check above, which an empty list would also pass.
    EXPECT_NE(rideTypes.find("\n  22 Go Karts\n"), std::string::npos);
    EXPECT_NE(r.err.find("ride type (code 85) is not one Ridewright knows"), std::string::npos) << r.err;
}

TEST_F(ChoiceCommands, UnreadableFileAndUsageErrors)
{
    // Calls the program directly, because the fixture's helper would create a file first.
    auto r = runCli({"choices", "missing.TD4"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: missing.TD4: No such file or directory\n");
    EXPECT_EQ(r.out, "");

    // Without a file name the command ends with the same status as for an unreadable file.
    r = runCli({"choices"});
    EXPECT_EQ(r.status, 2);

    r = runCli({"--help"});
    EXPECT_NE(r.out.find("choices"), std::string::npos);
}

} // namespace
} // namespace rw
