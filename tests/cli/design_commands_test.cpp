#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;
using test::runCli;

namespace fs = std::filesystem;

std::vector<std::string> folderListing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string lines(const std::vector<std::string>& text)
{
    std::string out;
    for (const std::string& line : text)
        out += line + "\n";
    return out;
}

class DesignCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    void writeDesign(const std::string& name, const Bytes& design) { test::writeFile(dir.file(name), test::encodeDesign(design)); }
    test::CliResult run(const std::vector<std::string>& args) { return runCli(args, dir.path().string()); }
};

// The game's own file, whose figures are known.
const std::vector<std::string> GameDesignReport = {
    "File Format = 1st Expansion pack (AA/CF)",
    "Ride type = Wooden Roller Coaster",
    "Vehicle type = Wooden Roller Coaster Train",
    "Operating Mode = Continuous Circuit Mode",
    "Color scheme = All vehicles are same color",
    "# of Trains = 1",
    "# Cars/Trains = 2",
    "Speed = 0 mph",
    "Max Speed =    4 mph",
    "Avg Speed =    2 mph",
    "Ride Length =  54 feet",
    "Pos G's =     0.96",
    "Neg G's =     0.96",
    "Lat G's =     0.32",
    "# Inversions = 0",
    "# drops =      0",
    "Highest drop = 0 feet",
    "Excitement =   0.10",
    "Intensity =    3.20",
    "Nausea =       0.10",
};

TEST_F(DesignCommands, InfoPrintsTheReportAsStored)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    auto r = run({"info", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, lines(GameDesignReport));

    // A vehicle and mode the rules would correct are shown as stored.
    writeDesign("odd.TD4", test::smallDesign({{0, 52}, {1, 42}, {6, 0}, {40, 6}}, {}));
    r = run({"info", "odd.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Vehicle type = Ferris Wheel\nOperating Mode = Normal Mode\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Speed = 14 mph\n"), std::string::npos) << r.out;
}

TEST_F(DesignCommands, InfoOnSeveralFilesHeadsEachReportAndGoesOnPastAMissingOne)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    writeDesign("maze.TD4", test::smallDesign({{0, 20}, {40, 12}}, {}));
    const auto r = run({"info", "game.TD4", "missing.TD4", "maze.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: missing.TD4: No such file or directory\n");
    const std::string expectedStart = "game.TD4:\n" + lines(GameDesignReport) + "\nmaze.TD4:\n"
                                    + "File Format = Original RCT\nRide type = Hedge Maze\n";
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(r.out.find("\nmax # on ride = 12\n"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2 * 21 + 1);
}

TEST_F(DesignCommands, InfoAsJson)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    writeDesign("neg.TD4", test::smallDesign({{0, 22}, {7, 0x03}, {43, 0x52}, {44, 0x01}, {46, 0xF6}, {48, 0xE3}}, {}));

    auto r = run({"info", "--json", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto one = nlohmann::json::parse(r.out);
    ASSERT_TRUE(one.is_object());
    EXPECT_EQ(one["file"], "game.TD4");
    EXPECT_EQ(one["report"].get<std::vector<std::string>>(), GameDesignReport);
    EXPECT_EQ(one["rideType"], 0);
    EXPECT_EQ(one["vehicleType"], 2);
    EXPECT_EQ(one["operatingMode"], 1);
    EXPECT_EQ(one["expansionFormat"], true);
    EXPECT_EQ(one["rideLength"], 50);
    EXPECT_EQ(one["size"], 8198);

    r = run({"info", "--json", "game.TD4", "neg.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto several = nlohmann::json::parse(r.out);
    ASSERT_TRUE(several.is_array());
    ASSERT_EQ(several.size(), 2u);
    EXPECT_EQ(several[0]["file"], "game.TD4");
    const auto& neg = several[1];
    EXPECT_EQ(neg["file"], "neg.TD4");
    EXPECT_EQ(neg["rideType"], 22);
    EXPECT_EQ(neg["colorScheme"], 3);
    EXPECT_EQ(neg["expansionFormat"], false);
    EXPECT_EQ(neg["rideLength"], 338);
    EXPECT_EQ(neg["negativeG"], -10);
    EXPECT_EQ(neg["inversions"], 0xE3);
    EXPECT_EQ(neg["report"][12], "Neg G's =     3.20");
    EXPECT_EQ(neg["report"][14], "# Inversions = 3");
}

TEST_F(DesignCommands, MirrorWritesTheMirroredDesignUnderTheMirrorName)
{
    const Bytes design = test::smallDesign({{0, 52}}, {16, 0x10, 0, 0, 81, 0x80, 212, 17});
    writeDesign("loop.TD4", design);

    auto r = run({"mirror", "loop.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loop.TD4 -> loopMirror.TD4\n");
    Bytes expected = design;
    expected[56] = 17;
    expected[60] = 82;
    expected[62] = 211;
    EXPECT_EQ(test::readDesign(dir.file("loopMirror.TD4")), expected);
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"loop.TD4", "loopMirror.TD4"}));

    // Mirroring the mirror gives the first design back, under the first name.
    r = run({"mirror", "loopMirror.TD4", "-o", "again.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readDesign(dir.file("again.TD4")), design);
    r = run({"mirror", "loopMirror.TD4", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loopMirror.TD4 -> loop.TD4\n");
    EXPECT_EQ(test::readDesign(dir.file("loop.TD4")), design);
}

TEST_F(DesignCommands, MirrorRefusesAMazeAndWritesNothing)
{
    writeDesign("maze.TD4", test::smallDesign({{0, 20}}, {16, 0}));
    test::writeFile(dir.file("maze.TP4"), test::samplePreviewFile());
    const auto before = folderListing(dir.path());

    const auto r = run({"mirror", "maze.TD4", "-o", "out.TD4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ridewright-cli: maze.TD4: Sorry... unable to change Mazes\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(folderListing(dir.path()), before);
}

TEST_F(DesignCommands, MirrorAlsoMirrorsTheCompanionPreviewInAnyLetterCase)
{
    writeDesign("loop.TD4", test::smallDesign({{0, 52}}, {16, 0}));
    Bytes preview = test::samplePreviewFile();
    preview[test::rowStart(7) + 129] = 0x33; // an odd header comes out canonical
    test::writeFile(dir.file("loop.tP4"), preview);
    fs::create_directory(dir.file("out"));

    const auto r = run({"mirror", "loop.TD4", "-o", "out/turned.td4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loop.TD4 -> out/turned.td4\nloop.tP4 -> out/turned.TP4\n");
    EXPECT_EQ(folderListing(dir.file("out")), (std::vector<std::string>{"turned.TP4", "turned.td4"}));

    // As a save after mirroring writes it: a whole file with the canonical
    // table, each row's pixels reversed behind canonical headers.
    const Bytes written = test::readFile(dir.file("out/turned.TP4"));
    ASSERT_EQ(written.size(), 52000u);
    const Bytes canonical = test::previewFile([](int x, int y) { return test::samplePixel(253 - x, y); });
    EXPECT_EQ(written, canonical);
}

TEST_F(DesignCommands, MirrorRefusesBeforeWritingWhenAnyOutputExists)
{
    writeDesign("loop.TD4", test::smallDesign({{0, 52}}, {16, 0}));
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("loopMirror.TP4"), {1, 2, 3});

    auto r = run({"mirror", "loop.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: loopMirror.TP4: File exists (use --force to replace it)\n");
    EXPECT_FALSE(fs::exists(dir.file("loopMirror.TD4")));
    EXPECT_EQ(test::readFile(dir.file("loopMirror.TP4")), (Bytes{1, 2, 3}));

    r = run({"mirror", "loop.TD4", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("loopMirror.TD4")));
    EXPECT_EQ(test::readFile(dir.file("loopMirror.TP4")).size(), 52000u);
}

TEST_F(DesignCommands, ConvertWritesTheOriginalLayoutOrNothing)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    const Bytes old = test::readDesign(dir.file("game.TD4"));

    auto r = run({"convert", "game.TD4", "-o", "old.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes converted = test::readDesign(dir.file("old.TD4"));
    ASSERT_EQ(converted.size(), 8058u);
    EXPECT_EQ(converted[7], old[7] & 3);
    EXPECT_TRUE(std::equal(old.begin() + 196, old.end(), converted.begin() + 56));

    r = run({"info", "old.TD4"});
    EXPECT_EQ(r.out.substr(0, 27), "File Format = Original RCT\n");

    r = run({"convert", "old.TD4", "-o", "older.TD4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "old.TD4: already in the original layout, nothing written\n");
    EXPECT_FALSE(fs::exists(dir.file("older.TD4")));

    r = run({"convert", "game.TD4"});
    EXPECT_EQ(r.status, 2);
}

TEST_F(DesignCommands, HighSpeedSetsModeAndSpeedThenCorrectsTheVehicle)
{
    const struct {
        const char* what;
        std::uint8_t rideType, vehicle, vehicleAfter;
    } cases[] = {
        {"general ride keeps an allowed vehicle", 52, 2, 2},
        {"general ride loses a vehicle never offered", 52, 42, 0},
        {"launched freefall ride takes no class-2 vehicle", 12, 75, 0},
        {"miniature golf", 67, 0, 68},
        {"hedge maze", 20, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes design = test::smallDesign({{0, c.rideType}, {1, c.vehicle}, {6, 6}, {40, 10}}, {16, 0});
        writeDesign("in.TD4", design);
        const auto r = run({"high-speed", "in.TD4", "-o", "fast.TD4", "--force"});
        ASSERT_EQ(r.status, 0) << r.err;
        Bytes expected = design;
        expected[1] = c.vehicleAfter;
        expected[6] = 3; // the mode rule does not run: mode 3 stays even where it is not offered
        expected[40] = 255;
        EXPECT_EQ(test::readDesign(dir.file("fast.TD4")), expected);
    }

    const auto r = run({"high-speed", "in.TD4", "-o", "fast.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: fast.TD4: File exists (use --force to replace it)\n");
}

TEST_F(DesignCommands, HelpListsTheCommands)
{
    const auto r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"info", "mirror", "convert", "high-speed", "preview"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

} // namespace
} // namespace rw
