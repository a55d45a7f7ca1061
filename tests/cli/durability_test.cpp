#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "preview/png_file.h"
#include "support/preview_files.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// Runs the tool with the fsync counter preloaded and returns, with its
// result, how many times it flushed a file or folder to disk.
struct CountedRun {
    test::CliResult result;
    long flushes = 0;
};

class Durability : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override
    {
        test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
        test::writeFile(dir.file("game.TP4"), test::samplePreviewFile());
        IndexedPicture picture(40, 30);
        test::writeFile(dir.file("picture.png"), encodePalettePng(picture));
    }

    CountedRun run(const std::vector<std::string>& args)
    {
        const std::string log = dir.file("fsync.log");
        fs::remove(log);
        ::setenv("LD_PRELOAD", FSYNC_COUNTER, 1);
        ::setenv("RIDEWRIGHT_FSYNC_LOG", log.c_str(), 1);
        CountedRun counted{test::runCli(args, dir.path().string()), 0};
        ::unsetenv("LD_PRELOAD");
        ::unsetenv("RIDEWRIGHT_FSYNC_LOG");
        if (fs::exists(log)) {
            const test::Bytes calls = test::readFile(log);
            counted.flushes = std::count(calls.begin(), calls.end(), '\n');
        }
        return counted;
    }
};

// Pictures are drawn again from what they came from, so a save of one is
// atomic but does not wait for the disk; a design is the player's work and
// does, file and folder.
TEST_F(Durability, PicturesAreNotFlushedToDiskButDesignsAre)
{
    const struct {
        std::vector<std::string> args;
        bool flushed;
    } cases[] = {
        {{"plan", "game.TD4", "-d", "out"}, false},
        {{"preview", "game.TD4", "-d", "out"}, false},
        {{"import-preview", "picture.png", "-d", "out"}, false},
        {{"high-speed", "game.TD4", "-d", "out"}, true},
        {{"mirror", "game.TD4", "-d", "out"}, true},
    };
    // The counter must see the calls at all, or "none" would prove nothing.
    ASSERT_GT(run({"convert", "game.TD4", "-o", "probe.TD4"}).flushes, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        fs::remove_all(dir.file("out"));
        const CountedRun r = run(c.args);
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("out")), fs::directory_iterator()),
                  c.args[0] == "mirror" ? 2 : 1);
        if (c.flushed)
            EXPECT_GE(r.flushes, 2) << "the file and its folder";
        else
            EXPECT_EQ(r.flushes, 0);
    }
}

} // namespace
} // namespace rw
