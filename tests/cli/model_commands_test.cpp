/*
 * Runs the model command on two designs in a temporary folder, one whose track closes and one
 * whose track does not, and reads the .glb files back. Exit status 0 goes with a closed track, 1
 * with a model written for an open one, and 2 with a refused command line or an existing output
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"

namespace rw {
namespace {

using test::Bytes;

namespace fs = std::filesystem;

class ModelCommand : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override
    {
        test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
        // A station and a straight: modelled, but it goes nowhere.
        test::writeFile(dir.file("short.TD4"), test::encodeDesign(test::gameSized(test::smallDesign({}, {2, 0, 0, 0}))));
    }
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
};

// The JSON chunk of a .glb file, after its 12-byte header and its chunk's
// length and type.
nlohmann::json jsonChunk(const Bytes& glb)
{
    // Too short for both headers, 12 + 4 + 4 bytes: the null value returned fails the caller's
    // checks instead of reading past the end.
    if (glb.size() < 20)
        return {};
    // The length is little-endian, so 2C 01 00 00 is 300. The top byte is widened before its
    // shift, which could otherwise reach an int's sign bit.
    const std::size_t length = glb[12] | glb[13] << 8 | glb[14] << 16 | std::size_t(glb[15]) << 24;
    return nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + std::ptrdiff_t(length));
}

TEST_F(ModelCommand, WritesEachDesignsModelAndReportsATrackThatGoesNowhere)
{
    const auto one = run({"model", "game.TD4", "-o", "game.glb"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "game.TD4 -> game.glb\n");
    const Bytes glb = test::readFile(dir.file("game.glb"));
    ASSERT_GT(glb.size(), 1000u);
    EXPECT_EQ(std::string(glb.begin(), glb.begin() + 4), "glTF");
    EXPECT_EQ(jsonChunk(glb)["asset"]["generator"], "Ridewright");

    fs::create_directory(dir.file("out"));
    const auto both = run({"model", "game.TD4", "short.TD4", "-d", "out"});
    // The open track alone makes this 1; both models are still written.
    EXPECT_EQ(both.status, 1) << both.err;
    EXPECT_EQ(both.out, "game.TD4 -> out/game.glb\n"
                        "short.TD4 -> out/short.glb: the track does not return to its start (the track ends 2 "
                        "tiles from its start)\n");
    // The same design gives the same bytes whatever the output is called and whatever is modelled
    // beside it.
    EXPECT_EQ(test::readFile(dir.file("out/game.glb")), glb);
    EXPECT_TRUE(jsonChunk(test::readFile(dir.file("out/short.glb"))).contains("meshes"));

    // Written over only when asked.
    const auto again = run({"model", "short.TD4", "-o", "game.glb"});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(test::readFile(dir.file("game.glb")), glb);
    const auto forced = run({"model", "short.TD4", "-o", "game.glb", "-f"});
    // The 1 comes from the open track again, not from replacing the file.
    EXPECT_EQ(forced.status, 1) << forced.err;
    EXPECT_EQ(test::readFile(dir.file("game.glb")), test::readFile(dir.file("out/short.glb")));
}

TEST_F(ModelCommand, RefusesWhatItCannotDo)
{
    const std::vector<std::string> cases[] = {
        {"model", "game.TD4"},
        {"model", "game.TD4", "short.TD4", "-o", "x.glb"},
        {"model", "game.TD4", "-o", "x.glb", "-d", "out"},
    };
    for (const auto& args : cases) {
        // The cases have 2, 5 and 6 arguments, so the count tells which one failed.
        SCOPED_TRACE(args.size());
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir.file("x.glb")));
    }
}

} // namespace
} // namespace rw
