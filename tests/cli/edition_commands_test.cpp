// The tool over designs of every edition: what scan and info say of each,
// how scan filters and sorts by edition, and how convert and mirror treat
// what the original game lacks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;
using test::linesOf;
using test::runCli;

// A design as the game saves it, on a track that every coaster here takes.
Bytes editionDesign(std::uint8_t rideType, std::uint8_t vehicle, bool expansion)
{
    // Bytes 0, 1 and 6 hold the ride type, the vehicle and the mode.
    Bytes d = test::smallDesign({{0, rideType}, {1, vehicle}, {6, 1}}, {2, 0, 0, 0, 16, 0, 1, 0});
    if (expansion) {
        // Bit 0x04 of byte 7 marks the expansion layout, whose track starts 140 bytes later, at
        // 196 instead of 56. The bit must be set before gameSized() runs, since that reads it to
        // choose 8,198 bytes over 8,058.
        d[7] = 0x04;
        d.insert(d.begin() + 56, 140, 0);
    }
    return test::gameSized(d);
}

class EditionCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    // The first two designs differ only in their layout, so nothing else can explain their
    // different editions. The other two add a later vehicle (80) and a later ride type (74).
    void SetUp() override
    {
        test::writeFile(dir.file("original.TD4"), test::encodeDesign(editionDesign(0, 2, false)));
        test::writeFile(dir.file("expansion.TD4"), test::encodeDesign(editionDesign(0, 2, true)));
        test::writeFile(dir.file("deluxe.TD4"), test::encodeDesign(editionDesign(3, 80, true)));
        test::writeFile(dir.file("water.TD4"), test::encodeDesign(editionDesign(74, 81, true)));
    }

    test::CliResult run(const std::vector<std::string>& args) { return runCli(args, dir.path().string()); }
};

TEST_F(EditionCommands, ScanAndInfoGiveEachDesignItsEditionWithAReason)
{
    auto r = run({"scan", "--json", "original.TD4", "expansion.TD4", "deluxe.TD4", "water.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // One entry for each file, in the order of the command line, which scan's output lines must
    // follow. deluxe.TD4 also has the expansion layout, yet its reason names the vehicle: the
    // latest edition needed decides. water.TD4 is explained by its ride type, not its vehicle.
    const struct {
        const char* edition;
        const char* reason;
        const char* vehicle;
    } expected[] = {
        {"original", "it uses only the original game's ride type, vehicle and layout", "Wooden Roller Coaster Train"},
        {"added-attractions", "the expansion layout came with the first expansion pack", "Wooden Roller Coaster Train"},
        {"loopy-landscapes", "the vehicle 4-Across Inverted Coaster Train came with the second expansion pack",
         "4-Across Inverted Coaster Train"},
        {"loopy-landscapes", "the ride type Water Coaster came with the second expansion pack", "Water Coaster Boats"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j["edition"], expected[i].edition) << lines[i];
        EXPECT_EQ(j["editionReason"], expected[i].reason) << lines[i];
        EXPECT_EQ(j["vehicle"]["name"], expected[i].vehicle) << lines[i];
    }

    r = run({"info", "--json", "deluxe.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the game's own train is no news";
    const auto info = nlohmann::json::parse(r.out);
    EXPECT_EQ(info["edition"], "loopy-landscapes");
    EXPECT_EQ(info["vehicle"]["code"], 80);
    EXPECT_EQ(info["report"][2], "Vehicle type = 4-Across Inverted Coaster Train");
}

TEST_F(EditionCommands, ScanFiltersAndSortsEditionsInReleaseOrder)
{
    // Release order shows in the filter: by the alphabet, original would come after
    // added-attractions and pass >=, making five rows. Instead there are four, the heading and
    // three designs. The two loopy-landscapes designs are equal for the sort and come in command
    // line order.
    auto r = run({"scan", "--csv", "--where", "edition>=added-attractions", "--sort", "edition", "--reverse",
                  "water.TD4", "original.TD4", "expansion.TD4", "deluxe.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = linesOf(r.out);
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_EQ(rows[1].rfind("water.TD4,design,original,expansion,loopy-landscapes,", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("deluxe.TD4,design,original,expansion,loopy-landscapes,", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3].rfind("expansion.TD4,design,original,expansion,added-attractions,", 0), 0u) << rows[3];

    // A folder is scanned here, so the file name is looked for anywhere in the row instead of at
    // its start. The two rows are the heading and the single match.
    r = run({"scan", "--csv", "--where", "edition=original", "."});
    ASSERT_EQ(r.status, 0) << r.err;
    rows = linesOf(r.out);
    ASSERT_EQ(rows.size(), 2u) << r.out;
    EXPECT_NE(rows[1].find("original.TD4,design,original,original,original,"), std::string::npos) << rows[1];

    // An unknown edition is a usage error, status 2, and the message lists the accepted names.
    r = run({"scan", "--where", "edition=deluxe", "."});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\"deluxe\" is not an edition (original, added-attractions, loopy-landscapes)"),
              std::string::npos)
        << r.err;
}

TEST_F(EditionCommands, ConvertRefusesARideTheOriginalGameLacksAndReplacesATrainWithAWord)
{
    // The ride type is not replaced, so the command refuses with status 1 and leaves no output
    // file. The vehicle is, so the second conversion succeeds and only says so on stderr.
    auto r = run({"convert", "water.TD4", "-o", "water-old.TD4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ridewright-cli: water.TD4: The original game has no Water Coaster; this design cannot be "
                     "converted.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("water-old.TD4")));

    r = run({"convert", "deluxe.TD4", "-o", "deluxe-old.TD4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ridewright-cli: deluxe.TD4: 4-Across Inverted Coaster Train becomes Suspended Chairs, the "
                     "original game's train for this ride; the vehicle it replaces came with the second expansion "
                     "pack.\n");
    // Scanning the written file checks the result itself: vehicle 80 is now 3 and the layout is
    // the original one.
    r = run({"scan", "--json", "deluxe-old.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["layout"], "original");
    EXPECT_EQ(j["edition"], "original");
    EXPECT_EQ(j["vehicle"]["code"], 3);
}

// The first pack's freefall car in Shuttle Mode: the car goes, the mode
// stays though the rules would not give it to the train that replaces it.
TEST_F(EditionCommands, ConvertKeepsTheModeOfATrainItReplaces)
{
    Bytes shuttle = editionDesign(15, 75, true);
    // Overwrites the mode 1 that editionDesign() sets; the size does not depend on byte 6, so the
    // finished design can be patched.
    shuttle[6] = 4;
    test::writeFile(dir.file("shuttle.TD4"), test::encodeDesign(shuttle));
    const auto r = run({"convert", "shuttle.TD4", "-o", "shuttle-old.TD4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ridewright-cli: shuttle.TD4: Freefall Car becomes Roller Coaster Train, the original game's "
                     "train for this ride; the vehicle it replaces came with the first expansion pack.\n");
    const Bytes converted = test::decodeDesign(test::readFile(dir.file("shuttle-old.TD4")));
    // 8,198 bytes less the 140 of the expansion layout.
    ASSERT_EQ(converted.size(), 8058u);
    EXPECT_EQ(converted[1], 0);
    EXPECT_EQ(converted[6], 4) << "Shuttle Mode";
}

TEST_F(EditionCommands, MirrorKeepsTheSecondPacksTrain)
{
    // Without -o the result lands beside the input, with Mirror added to its name. The vehicle
    // stays 80, where convert would put 3.
    const auto r = run({"mirror", "deluxe.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes mirrored = test::decodeDesign(test::readFile(dir.file("deluxeMirror.TD4")));
    EXPECT_EQ(mirrored.at(1), 80);
    EXPECT_EQ(mirrored.at(0), 3);
}

} // namespace
} // namespace rw
