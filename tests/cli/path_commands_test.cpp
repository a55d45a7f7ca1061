#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"

namespace rw {
namespace {

using test::Bytes;
using test::linesOf;

Bytes designOf(const Bytes& codes)
{
    Bytes track;
    for (const std::uint8_t code : codes)
        track.insert(track.end(), {code, 0});
    return test::gameSized(test::smallDesign({}, track));
}

class PathCommand : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override
    {
        test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
        // A station, a straight, a left loop and a straight: no circuit,
        // which is no matter to a path.
        test::writeFile(dir.file("loop.TD4"), test::encodeDesign(designOf({2, 0, 40, 0})));
        // A diagonal piece straight after a square one: the walk stops.
        test::writeFile(dir.file("stopped.TD4"), test::encodeDesign(designOf({0, 141, 0})));
    }
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
};

// The game's design: a line naming each piece, then a line a point led by
// the piece's number, and the last point comes back to the first.
TEST_F(PathCommand, PrintsEachPieceAndALineAPointThatCloses)
{
    const auto r = run({"path", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_FALSE(lines.empty());
    std::size_t points = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "game.TD4: 6 pieces, %zu points", &points), 1) << lines[0];
    std::vector<std::string> pieces;
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].starts_with("piece ")) {
            pieces.push_back(lines[i]);
            continue;
        }
        std::istringstream in(lines[i]);
        std::vector<double> row;
        for (double v; in >> v;)
            row.push_back(v);
        ASSERT_EQ(row.size(), 8u) << lines[i];
        ASSERT_EQ(row[0], double(pieces.size())) << "a point belongs to the piece named above it: " << lines[i];
        rows.push_back(row);
    }
    EXPECT_EQ(rows.size(), points);
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0], "piece 1: right quarter turn 3 tiles (code 43)");
    EXPECT_EQ(pieces[1], "piece 2: end station (code 1)");
    // A level track: the car and the track on the ground throughout.
    for (const auto& row : rows) {
        EXPECT_EQ(row[3], 0.0);
        EXPECT_EQ(row[4], 0.0);
    }
    const auto& first = rows.front();
    const auto& last = rows.back();
    EXPECT_LE(std::hypot(first[1] - last[1], first[2] - last[2]), 4.0 / 32);
}

// JSON, a line a design: the loop turns the car over with the track a land
// step over it, two tiles long; the stopped design has its first piece and
// says why it stops (exit status 1).
TEST_F(PathCommand, JsonLinesGiveEveryPointAndWhereTheWalkStopped)
{
    const auto r = run({"path", "--json", "loop.TD4", "stopped.TD4"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const auto loop = nlohmann::json::parse(lines[0]);
    const auto stopped = nlohmann::json::parse(lines[1]);

    EXPECT_EQ(loop["path"], "loop.TD4");
    EXPECT_EQ(loop["complete"], true);
    EXPECT_TRUE(loop["problem"].is_null());
    ASSERT_EQ(loop["pieces"].size(), 4u);
    const auto& piece = loop["pieces"][2];
    EXPECT_EQ(piece["piece"], 3);
    EXPECT_EQ(piece["code"], 40);
    EXPECT_EQ(piece["name"], "left vertical loop");
    EXPECT_EQ(piece["fromGame"], true);
    const auto& points = piece["points"];
    const auto top = std::max_element(points.begin(), points.end(),
                                      [](const auto& a, const auto& b) { return a["carZ"] < b["carZ"]; });
    EXPECT_EQ(double((*top)["z"]) - double((*top)["carZ"]), 1.0);
    EXPECT_NEAR(std::abs(double((*top)["pitch"])), 180.0, 15.0);
    double least = 1e9, most = -1e9;
    for (const auto& p : points)
        least = std::min(least, double(p["x"])), most = std::max(most, double(p["x"]));
    EXPECT_NEAR(most - least, 2.0, 0.1);

    EXPECT_EQ(stopped["complete"], false);
    EXPECT_EQ(stopped["problem"], "piece 2 (diag flat) starts on a diagonal, but the track before it does not");
    ASSERT_EQ(stopped["pieces"].size(), 1u);
    EXPECT_EQ(stopped["pieces"][0]["name"], "flat");

    const auto text = run({"path", "stopped.TD4"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(linesOf(text.out).back(),
              "stopped.TD4: the path stops there: piece 2 (diag flat) starts on a diagonal, but the track before it "
              "does not");
}

} // namespace
} // namespace rw
