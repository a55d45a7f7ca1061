/*
 * Runs the render command, and plan where the two share an option, on designs written into a
 * temporary folder. SetUp puts a closed track and one that goes nowhere there for each test, which
 * then runs the tool and reads back the PNG, the output and the exit status. Pictures are checked
 * by size, colour type and rough content, not pixel by pixel, so a change in drawing style need
 * not break these tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <png.h>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/png_files.h"

namespace rw {
namespace {

using test::Bytes;

namespace fs = std::filesystem;

// The colour type of a PNG file, read from its header.
int colourType(const fs::path& path)
{
    const Bytes file = test::readFile(path.string());
    // The colour type follows the signature, the chunk's length and name, width, height and bit
    // depth. A file too short to hold it gives -1, which is no colour type.
    return file.size() > 25 ? file[25] : -1;
}

class RenderCommand : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override
    {
        test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
        // A station and a straight: drawn, but it goes nowhere.
        test::writeFile(dir.file("short.TD4"), test::encodeDesign(test::gameSized(test::smallDesign({}, {2, 0, 0, 0}))));
    }
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
};

TEST_F(RenderCommand, WritesAPalettePictureOfTheSizeAsked)
{
    const auto r = run({"render", "game.TD4", "-o", "game.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "game.TD4 -> game.png\n");
    // Read from the file itself, since readPng hands back plain RGB and no longer shows how the
    // pixels were stored.
    EXPECT_EQ(colourType(dir.file("game.png")), PNG_COLOR_TYPE_PALETTE);
    const test::RgbPng preview = test::readPng(dir.file("game.png"));
    EXPECT_EQ(preview.width, 254);
    EXPECT_EQ(preview.height, 200);

    const auto big = run({"render", "game.TD4", "-o", "big.png", "--size", "640x480", "--view", "3"});
    EXPECT_EQ(big.status, 0) << big.err;
    const test::RgbPng png = test::readPng(dir.file("big.png"));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
    // Something besides the backdrop in the middle of the picture.
    std::size_t differing = 0;
    // The top left pixel stands for the backdrop. Each pixel that differs from it in at least one
    // channel counts once, over the whole picture: more than 1,000 of 640 * 480 = 307,200 must.
    for (std::size_t i = 0; i + 2 < png.rgb.size(); i += 3)
        differing += png.rgb[i] != png.rgb[0] || png.rgb[i + 1] != png.rgb[1] || png.rgb[i + 2] != png.rgb[2];
    EXPECT_GT(differing, 1000u);

    // Another view draws another picture.
    run({"render", "game.TD4", "-o", "view1.png", "--view", "1"});
    // Both pictures have the default size, and game.png was drawn without --view, so this holds
    // only while the default view is not view 1.
    EXPECT_NE(test::readFile(dir.file("view1.png")), test::readFile(dir.file("game.png")));
}

TEST_F(RenderCommand, ATrackThatGoesNowhereIsDrawnAndReported)
{
    fs::create_directory(dir.file("out"));
    const auto r = run({"render", "game.TD4", "short.TD4", "-d", "out"});
    // Status 1 although both pictures are written: the report on one design marks the run, but
    // does not stop it or hold back the picture.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "game.TD4 -> out/game.png\n"
                     "short.TD4 -> out/short.png: the track does not return to its start (the track ends 2 tiles "
                     "from its start)\n");
    EXPECT_TRUE(fs::exists(dir.file("out/game.png")));
    EXPECT_TRUE(fs::exists(dir.file("out/short.png")));
}

// The same station and straight run by a chairlift from station to station:
// a shuttle's track, drawn whole, with nothing to report but what was written.
TEST_F(RenderCommand, AShuttleTrackIsDrawnWithoutAWord)
{
    // The track bytes are those of short.TD4; only the pairs before them differ, and they turn the
    // same track into one with nothing to report.
    test::writeFile(dir.file("lift.TD4"),
                    test::encodeDesign(test::gameSized(test::smallDesign({{0, 18}, {6, 8}}, {2, 0, 0, 0}))));
    const auto r = run({"render", "lift.TD4", "-o", "lift.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so a remark after the file name, as short.TD4 gets, would fail
    // here.
    EXPECT_EQ(r.out, "lift.TD4 -> lift.png\n");
    EXPECT_TRUE(fs::exists(dir.file("lift.png")));
}

// A command line to be refused, and the name it is traced under.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

TEST_F(RenderCommand, RefusesWhatItCannotDo)
{
    const UsageCase cases[] = {
        {"no output", {"render", "game.TD4"}},
        {"-o with two designs", {"render", "game.TD4", "short.TD4", "-o", "x.png"}},
        {"size without a height after its x", {"render", "game.TD4", "-o", "x.png", "--size", "254x"}},
        {"size too small", {"render", "game.TD4", "-o", "x.png", "--size", "8x8"}},
        {"size too large", {"render", "game.TD4", "-o", "x.png", "--size", "5000x200"}},
        {"no such view", {"render", "game.TD4", "-o", "x.png", "--view", "4"}},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        // Nothing may be announced as written when the command line is refused.
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir.file("x.png")));
    }
}

// Both commands that draw pictures read --size the same way: a square side
// or a width and a height, each side within the same bounds.
TEST_F(RenderCommand, PlanAndRenderTakeTheSameSizes)
{
    struct SizeCase {
        const char* size;
        int width, height; // 0: refused
    };
    // Both bounds are tried from each side: 16 and 4096 are taken, 15 and 4097 refused. A single
    // number gives both sides, so "300" is 300 x 300.
    const SizeCase cases[] = {
        {"300", 300, 300}, {"320x200", 320, 200}, {"16", 16, 16}, {"4096x16", 4096, 16},
        {"15", 0, 0},      {"4097x200", 0, 0},    {"254x", 0, 0},  {"x200", 0, 0},
        {"254x200x3", 0, 0}, {"big", 0, 0},       {"-254", 0, 0},  {"", 0, 0},
    };
    for (const char* command : {"plan", "render"}) {
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(std::string(command) + " --size '" + c.size + "'");
            // A picture left by the case before would make the check that a refused size writes
            // nothing fail.
            fs::remove(dir.file("sized.png"));
            const auto r = run({command, "game.TD4", "-o", "sized.png", "--size", c.size});
            if (!c.width) {
                EXPECT_EQ(r.status, 2) << r.err;
                EXPECT_FALSE(fs::exists(dir.file("sized.png")));
                // There is no picture to read after a refusal.
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            const test::RgbPng png = test::readPng(dir.file("sized.png"));
            EXPECT_EQ(png.width, c.width);
            EXPECT_EQ(png.height, c.height);
        }
    }
}

} // namespace
} // namespace rw
