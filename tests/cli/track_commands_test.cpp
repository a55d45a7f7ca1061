// pieces, track, new and next run as a user runs them, over the game's own
// designs and designs made for the case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"

namespace rw {
namespace {

using test::Bytes;
using test::runCli;

namespace fs = std::filesystem;

// The designs in the test data folder with the extension .TD4 in capitals. They are sorted because
// a directory is listed in no set order, and failures should come in the same order on each run.
std::vector<fs::path> realDesigns()
{
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(RIDEWRIGHT_TEST_DATA))
        if (entry.path().extension() == ".TD4")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class TrackCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    test::CliResult run(const std::vector<std::string>& args) { return runCli(args, dir.path().string()); }
    void writeText(const std::string& name, const std::string& text)
    {
        test::writeFile(dir.file(name), Bytes(text.begin(), text.end()));
    }
};

TEST_F(TrackCommands, TheTrackAsTextWritesTheSameDesignBack)
{
    // With no designs the loop below would check nothing and still pass.
    ASSERT_FALSE(realDesigns().empty());
    for (const fs::path& real : realDesigns()) {
        // Each round uses the same file names again, hence the overwriting here and --force for
        // out.TD4 below.
        fs::copy_file(real, dir.file("in.TD4"), fs::copy_options::overwrite_existing);
        auto r = run({"track", "in.TD4"});
        ASSERT_EQ(r.status, 0) << real << r.err;
        EXPECT_EQ(r.out.rfind("ridewright-track 1\n", 0), 0u);
        // The comment stands before the header line, so this also checks that a text may start
        // with one.
        writeText("track.txt", "# kept in version control\n" + r.out);
        r = run({"track", "in.TD4", "--apply", "track.txt", "-o", "out.TD4", "--force"});
        ASSERT_EQ(r.status, 0) << real << r.err;
        EXPECT_EQ(r.out, "in.TD4 -> out.TD4\n");
        EXPECT_EQ(r.err, "") << "the same track: the statistics still describe it";
        const Bytes in = test::readFile(dir.file("in.TD4"));
        const Bytes out = test::readFile(dir.file("out.TD4"));
        // The comparison below takes its length from the first file alone, so a shorter second one
        // would be read past its end.
        ASSERT_EQ(in.size(), out.size()) << real;
        // The last 4 bytes are left out of the comparison; all the bytes before them must be
        // equal.
        EXPECT_TRUE(std::equal(in.begin(), in.end() - 4, out.begin())) << real << ": only the trailer may differ";
    }
}

TEST_F(TrackCommands, PiecesListTheTrackAndItsState)
{
    fs::copy_file(test::testDataPath("wooden-simple.TD4"), dir.file("game.TD4"));
    auto r = run({"pieces", "game.TD4", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["pieces"].size(), 6u);
    // Index 1 is the second piece, as positions count from 1. The whole object is compared, so a
    // key added, dropped or renamed fails here.
    EXPECT_EQ(json["pieces"][1], nlohmann::json::parse(R"({"position": 2, "name": "endStation", "code": 1,
        "heading": 1, "tile": {"x": 1, "y": 2}, "heightLandSteps": 0.0, "chain": false, "inverted": false,
        "scheme": 0, "bits": 8, "joinsNext": true})"));
    // Room is counted against 4,000 pieces: 6 used and 3,994 left.
    EXPECT_EQ(json["state"], nlohmann::json::parse(R"({"closed": true, "shuttle": false, "missing": null,
        "overlaps": [], "moreOverlaps": false, "pieces": 6, "spaceLeft": 3994, "station": true})"));

    r = run({"pieces", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = test::linesOf(r.out);
    // One line for each of the 6 pieces, and the state of the track as the last.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "2  endStation bits 8  code 1  heading 1  tile 1,2  height 0  joins the next");
    EXPECT_EQ(lines[6], "closed circuit; 6 pieces, room for 3,994 more, a station");
}

TEST_F(TrackCommands, AnEditedTrackIsWrittenAndItsStatisticsMarked)
{
    fs::copy_file(test::testDataPath("wooden-simple.TD4"), dir.file("game.TD4"));
    // A flat piece more, with a chain lift: the circuit no longer closes.
    writeText("short.txt", "ridewright-track 1\nrightQuarterTurn3Tiles\nendStation bits 8\nrightQuarterTurn3Tiles\n"
                           "rightQuarterTurn3Tiles\nflat chain\nflat\nrightQuarterTurn3Tiles\n");
    auto r = run({"track", "game.TD4", "--apply", "short.txt", "-o", "short.TD4"});
    // A track that does not close is still written with status 0; the two notices go to the error
    // output.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ridewright-cli: short.TD4: The statistics were recorded before the track changed; the game "
                     "measures the ride again when it is tested.\n"
                     "ridewright-cli: short.TD4: the track is not a circuit (ends 1 tile left of the start of the "
                     "track)\n");
    // Reading the new file back gives the text that was applied, chain lift included.
    r = run({"track", "short.TD4"});
    EXPECT_EQ(r.out, "ridewright-track 1\nrightQuarterTurn3Tiles\nendStation bits 8\nrightQuarterTurn3Tiles\n"
                     "rightQuarterTurn3Tiles\nflat chain\nflat\nrightQuarterTurn3Tiles\n");

    // With --track, info describes the design as if the text had been applied. The element count
    // follows the text, 7 instead of 6, while the excitement stays the one recorded in the design.
    r = run({"info", "game.TD4", "--track", "short.txt", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto info = nlohmann::json::parse(r.out);
    EXPECT_EQ(info["statisticsBeforeTrackChange"], true);
    EXPECT_EQ(info["elements"], 7);
    EXPECT_EQ(info["excitement"], 0.1);
    // Without --track the same design reports no change, so the run above left the file as it was.
    r = run({"info", "game.TD4", "--json"});
    EXPECT_EQ(nlohmann::json::parse(r.out)["statisticsBeforeTrackChange"], false);
    r = run({"info", "game.TD4", "--track", "short.txt"});
    EXPECT_EQ(test::linesOf(r.out).back(),
              "The statistics were recorded before the track changed; the game measures the ride again when it is "
              "tested.");
}

TEST_F(TrackCommands, ATrackThatDoesNotJoinIsRefusedByItsLine)
{
    fs::copy_file(test::testDataPath("wooden-simple.TD4"), dir.file("game.TD4"));
    writeText("bad.txt", "ridewright-track 1\nendStation\n# climb\nup25\n");
    auto r = run({"track", "game.TD4", "--apply", "bad.txt", "-o", "out.TD4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ridewright-cli: bad.txt: line 4: up25 does not join endStation on line 2: that ends level, "
                     "unbanked, this starts 25 degrees up, unbanked\n");
    EXPECT_FALSE(fs::exists(dir.file("out.TD4")));
    // This refusal comes from the ride type, not from how the pieces join, and names the piece by
    // its position instead of its line.
    writeText("twist.txt", "ridewright-track 1\nendStation\nleftTwistDownToUp\n");
    r = run({"new", "--ride-type", "Wooden Roller Coaster", "twist.txt", "-o", "out.TD4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ridewright-cli: twist.txt: Piece 2 (left twist down to up): the Wooden Roller Coaster does not "
                     "take it.\n");
    EXPECT_FALSE(fs::exists(dir.file("out.TD4")));
    r = run({"track", "game.TD4", "-o", "out.TD4"});
    // A missing --apply is an error in the command line, status 2, where a text that is read and
    // refused gives 1.
    EXPECT_EQ(r.status, 2);
}

TEST_F(TrackCommands, NewMakesADesignFromAText)
{
    const std::string loop = "ridewright-track 1\nrightQuarterTurn3Tiles\nendStation bits 8\nrightQuarterTurn3Tiles\n"
                             "rightQuarterTurn3Tiles\nflat\nrightQuarterTurn3Tiles\n";
    writeText("loop.txt", "# four turns round a station\n" + loop);
    // The ride type is given by number here and by name in the other runs; info below shows the
    // name for it.
    auto r = run({"new", "--ride-type", "0", "--vehicle", "Wooden Roller Coaster Train", "loop.txt", "-o", "new.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loop.txt -> new.TD4\n");
    // No notice about old statistics, which an edited design gets: this one is made new.
    EXPECT_EQ(r.err, "");
    r = run({"info", "new.TD4", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto info = nlohmann::json::parse(r.out);
    EXPECT_EQ(info["rideType"]["name"], "Wooden Roller Coaster");
    EXPECT_EQ(info["vehicle"]["name"], "Wooden Roller Coaster Train");
    EXPECT_EQ(info["layout"], "expansion");
    EXPECT_EQ(info["closed"], true);
    EXPECT_EQ(info["stored"]["size"], 8198);
    r = run({"track", "new.TD4"});
    // The text comes back without the comment line it was written with, as the design keeps the
    // pieces alone.
    EXPECT_EQ(r.out, loop);

    // The text is the one just accepted, so it is the ride type that is refused.
    r = run({"new", "--ride-type", "Hedge Maze", "loop.txt", "-o", "maze.TD4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.file("maze.TD4")));
}

TEST_F(TrackCommands, NextOffersWhatMayGoAndSaysWhyNotTheRest)
{
    for (const fs::path& real : realDesigns()) {
        fs::copy_file(real, dir.file("in.TD4"), fs::copy_options::overwrite_existing);
        // If the run fails and prints no JSON, the parse throws and the test fails. The list is
        // copied out, since the parsed document is gone at the end of the line.
        const auto pieces = nlohmann::json::parse(run({"pieces", "in.TD4", "--json"}).out)["pieces"];
        // The first and the last piece, where a neighbour is missing on one side.
        for (const std::size_t at : {std::size_t(1), pieces.size()}) {
            auto r = run({"next", "in.TD4", "--at", std::to_string(at), "--replace", "--json"});
            ASSERT_EQ(r.status, 0) << r.err;
            const auto next = nlohmann::json::parse(r.out);
            const auto& offered = next["offered"];
            // A piece the design already has in this place must be among those that may replace
            // it. Positions count from 1 and the list from 0, hence at - 1.
            EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                                    [&](const auto& o) { return o["code"] == pieces[at - 1]["code"]; }))
                << real << " piece " << at;
            // Offered and refused must add up, so a piece left out of both lists is noticed.
            EXPECT_EQ(offered.size() + next["refused"].size(), 255u);
        }
    }
    fs::copy_file(test::testDataPath("wooden-simple.TD4"), dir.file("game.TD4"));
    // Without --at the question is what may follow the last piece, here piece 6.
    auto r = run({"next", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = test::linesOf(r.out);
    EXPECT_EQ(lines[0], "May go after piece 6 (right quarter turn 3 tiles):");
    EXPECT_EQ(lines[1], "  flat");
    // The whole line must match, but it may stand anywhere among the refused ones.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  up25: it does not join the piece before it, piece 6 (right quarter turn 3 tiles): that "
                        "ends level, unbanked, this starts 25 degrees up, unbanked"),
              lines.end());
    // With 6 pieces, 7 is the place after the last and still allowed; 8 is the first that is not.
    r = run({"next", "game.TD4", "--at", "8"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: game.TD4: --at 8: the track has 6 pieces; give 1 to 7\n");
}

TEST_F(TrackCommands, AMazeHasNoTrack)
{
    test::writeFile(dir.file("maze.TD4"), test::encodeDesign(test::gameSized(test::smallDesign({{0, 20}}, {1, 0}))));
    // All three commands must refuse with the same words. The status is 1, as the command line is
    // right and the design is what cannot be used.
    for (const auto& args : std::vector<std::vector<std::string>>{{"pieces", "maze.TD4"}, {"track", "maze.TD4"},
                                                                   {"next", "maze.TD4"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "ridewright-cli: maze.TD4: A maze has no track pieces\n") << args[0];
    }
}

} // namespace
} // namespace rw
