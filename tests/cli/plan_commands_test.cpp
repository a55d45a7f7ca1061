/*
 * Runs the plan command on designs written to a temporary folder and checks its exit status, its
 * printed line or JSON record, and the PNG it leaves. The fixture gives each test one closed and
 * one broken design, and tests that need other tracks encode their own. Status 0 goes with a
 * closed or shuttle track, 1 with a track that has a circuit problem, though its picture is still
 * drawn, and 2 with a command that is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/png_files.h"

namespace rw {
namespace {

using test::Bytes;

namespace fs = std::filesystem;

// Station, straight, right turn on each side of a square; the last side
// lacks its straight, so the track stops a tile short of its start.
Bytes brokenTrack()
{
    // Two bytes a piece, its code and then a zero. Three sides of three pieces and a last one of
    // two make 11, the "elements" the JSON test expects.
    Bytes track;
    for (int side = 0; side < 4; ++side) {
        track.insert(track.end(), {2, 0});
        if (side < 3)
            track.insert(track.end(), {0, 0});
        track.insert(track.end(), {43, 0});
    }
    return test::gameSized(test::smallDesign({}, track));
}

// After the colon comes the same text that the JSON record gives as "summary", so a change of
// wording has to be made in both places.
const char* const ClosedLine = "game.TD4 -> game.png: closed circuit, 4 x 5 tiles, level\n";
const char* const BrokenLine =
    "broken.TD4 -> broken.png: the track does not return to its start (the track ends 1 tile from its start)\n";

class PlanCommand : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a picture written by one test is not in
    // the way of the next.
    test::TempDir dir;

    void SetUp() override
    {
        test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
        test::writeFile(dir.file("broken.TD4"), test::encodeDesign(brokenTrack()));
    }
    // The folder goes along with the arguments, which lets tests name files relatively, while
    // their own checks need the full path from dir.file.
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
};

TEST_F(PlanCommand, ClosedDesignGivesItsSizeAndAPicture)
{
    const auto r = run({"plan", "game.TD4", "-o", "game.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ClosedLine);
    const test::RgbPng png = test::readPng(dir.file("game.png"));
    EXPECT_EQ(png.width, 254);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ((Bytes{png.rgb[0], png.rgb[1], png.rgb[2]}), (Bytes{22, 24, 30})); // the background
}

TEST_F(PlanCommand, BrokenDesignSaysWhyAndStillDraws)
{
    // A single number for --size gives a square picture, here 128 by 128.
    const auto r = run({"plan", "broken.TD4", "-o", "broken.png", "--size", "128"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, BrokenLine);
    const test::RgbPng png = test::readPng(dir.file("broken.png"));
    EXPECT_EQ(png.width, 128);
    EXPECT_EQ(png.height, 128);
}

TEST_F(PlanCommand, JsonLinesForEachDesignIntoAFolder)
{
    fs::create_directory(dir.file("out"));
    const auto r = run({"plan", "game.TD4", "broken.TD4", "-d", "out", "--json"});
    // One design with a problem decides the status of the whole run, though game.TD4 by itself
    // gives 0.
    EXPECT_EQ(r.status, 1) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 2u) << r.out;
    // The design's record as info and scan give it, around the plan's own keys.
    const auto part = [](const nlohmann::json& object, std::initializer_list<const char*> keys) {
        nlohmann::json picked = nlohmann::json::object();
        // at throws on a missing key, so a record without "circuitProblem" fails here instead of
        // passing for one where it is null.
        for (const char* key : keys)
            picked[key] = object.at(key);
        return picked;
    };
    const auto keys = {"path", "output", "closed", "circuitProblem", "tiles", "minHeightLandSteps",
                       "maxHeightLandSteps", "elements", "summary"};
    EXPECT_EQ(part(objects[0], keys), nlohmann::json::parse(R"({"path": "game.TD4", "output": "out/game.png",
        "closed": true, "circuitProblem": null, "tiles": {"width": 4, "length": 5}, "minHeightLandSteps": 0,
        "maxHeightLandSteps": 0, "elements": 6, "summary": "closed circuit, 4 x 5 tiles, level"})"));
    // The longer raw string delimiter is needed because the summary ends in a parenthesis followed
    // by a quote, which would close a plain R"( string early.
    EXPECT_EQ(part(objects[1], keys), nlohmann::json::parse(R"json({"path": "broken.TD4", "output": "out/broken.png",
        "closed": false, "circuitProblem": "the track ends 1 tile from its start", "tiles": {"width": 6, "length": 6},
        "minHeightLandSteps": 0, "maxHeightLandSteps": 0, "elements": 11,
        "summary": "the track does not return to its start (the track ends 1 tile from its start)"})json"));
    EXPECT_EQ(objects[0]["rideType"]["name"], "Wooden Roller Coaster");
    EXPECT_TRUE(fs::exists(dir.file("out/game.png")));
    EXPECT_TRUE(fs::exists(dir.file("out/broken.png")));
}

// A piece that cannot follow the one before it is named as the player built
// it, by its place and its name, in the line and in the record alike.
TEST_F(PlanCommand, AStrayPieceIsNamedNotCoded)
{
    // Three pieces, with codes 0, 141 and 0. Pieces are counted from 1 in messages, so the
    // diagonal one in the middle is piece 2.
    test::writeFile(dir.file("stray.TD4"), test::encodeDesign(test::gameSized(test::smallDesign({}, {0, 0, 141, 0, 0, 0}))));
    const char* const problem = "piece 2 (diag flat) starts on a diagonal, but the track before it does not";
    const auto line = run({"plan", "stray.TD4", "-o", "stray.png"});
    EXPECT_EQ(line.status, 1) << line.err;
    EXPECT_EQ(line.out, std::string("stray.TD4 -> stray.png: the track does not return to its start (") + problem + ")\n");
    const auto record = run({"info", "stray.TD4", "--json"});
    // info reports the same problem but still exits with 0, where plan gives 1.
    EXPECT_EQ(record.status, 0) << record.err;
    EXPECT_EQ(nlohmann::json::parse(record.out).at("circuitProblem"), problem) << record.out;
}

// Tracks that stop away from the station, in the modes that run a train out
// and back along them, and the same track where the train must go round.
TEST_F(PlanCommand, AShuttleTrackIsNoProblemWhereTheModeRunsTheTrainBack)
{
    const struct {
        const char* name;
        std::uint8_t rideType;
        // The last two cases differ only here: on ride type 18 with the same five pieces, mode 8
        // makes a shuttle track with status 0, and mode 1 a circuit that ends 5 tiles from its
        // start with status 1.
        std::uint8_t mode;
        Bytes track;
        int status;
        std::string summary;
    } cases[] = {
        {"freefall", 42, 23, {2, 0, 0, 0, 124, 0, 125, 0}, 0, "shuttle track, 9 x 1 tiles, 0 to +15 land steps"},
        {"loop", 19, 2, {2, 0, 0, 0, 56, 0, 57, 0, 0, 0, 6, 0, 7, 0, 5, 0}, 0,
         "shuttle track, 8 x 1 tiles, 0 to +7.5 land steps"},
        {"chairlift", 18, 8, {2, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 0, "shuttle track, 5 x 1 tiles, level"},
        {"circuit", 18, 1, {2, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 1,
         "the track does not return to its start (the track ends 5 tiles from its start)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".TD4";
        // The pairs set single bytes of the design by position: the ride type at 0 and the mode at
        // 6.
        test::writeFile(dir.file(name),
                        test::encodeDesign(test::gameSized(test::smallDesign({{0, c.rideType}, {6, c.mode}}, c.track))));
        const auto r = run({"plan", name, "-o", std::string(c.name) + ".png"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, name + " -> " + c.name + ".png: " + c.summary + "\n");
        EXPECT_TRUE(fs::exists(dir.file(std::string(c.name) + ".png")));

        // A second picture name, because without -f plan refuses to write over the file the first
        // run made.
        const auto json = run({"plan", name, "-o", std::string(c.name) + "-json.png", "--json"});
        EXPECT_EQ(json.status, c.status) << json.err;
        const nlohmann::json object = nlohmann::json::parse(json.out);
        EXPECT_EQ(object.at("summary"), c.summary);
        EXPECT_EQ(object.at("closed"), false) << "the track itself still ends away from its start";
    }
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int status;
};

TEST_F(PlanCommand, RefusesWhatItCannotDo)
{
    // Three bytes that are no PNG, so that both a refusal, which keeps them, and a forced write,
    // which replaces them, can be seen afterwards.
    test::writeFile(dir.file("taken.png"), {1, 2, 3});
    const UsageCase cases[] = {
        {"no output", {"plan", "game.TD4"}, 2},
        {"-o with two designs", {"plan", "game.TD4", "broken.TD4", "-o", "x.png"}, 2},
        {"-o and -d", {"plan", "game.TD4", "-o", "x.png", "-d", "."}, 2},
        {"size too small", {"plan", "game.TD4", "-o", "x.png", "--size", "2"}, 2},
        {"file in the way", {"plan", "game.TD4", "-o", "taken.png"}, 2},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        // The cases share the name x.png, so this is checked after each one: a refusal must come
        // before any picture is written.
        EXPECT_FALSE(fs::exists(dir.file("x.png")));
    }
    EXPECT_EQ(test::readFile(dir.file("taken.png")), (Bytes{1, 2, 3}));

    // The last refused command again with -f added; reading back a PNG 254 wide, as for game.TD4
    // in the first test, shows that the three bytes were replaced.
    const auto forced = run({"plan", "game.TD4", "-o", "taken.png", "-f"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(test::readPng(dir.file("taken.png")).width, 254);
}

} // namespace
} // namespace rw
