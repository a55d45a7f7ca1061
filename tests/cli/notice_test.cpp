#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "cli_runner.h"
#include "design_fixtures.h"

namespace rw {
namespace {

using test::Bytes;
using test::linesOf;

namespace fs = std::filesystem;

std::string withoutNewline(std::string line)
{
    line.pop_back();
    return line;
}

// A ride that can run powered launch, smaller than the game saves: opening
// it gives the size notice, the same words for every design of its size.
const Bytes Small = test::smallDesign({{0, 52}, {1, 2}, {6, 6}, {40, 10}}, {16, 0});
const Bytes Smaller = test::smallDesign({{0, 52}, {1, 2}, {6, 6}, {40, 10}}, {});

// The commands that give notices over many files, run on all of them.
const std::vector<std::string> ManyFileCommands[] = {
    {"info"}, {"info", "--json"}, {"decode", "-d", "../out"}, {"plan", "-d", "../out"},
    {"mirror", "-d", "../out"}, {"high-speed", "-d", "../out"}, {"convert", "-d", "../out"},
    {"set", "--mode", "3", "-d", "../out"}, {"render", "-d", "../out"}, {"make-preview", "-d", "../out"},
    {"model", "-d", "../out"},
    {"path"},
    {"pieces"},
};
// And the one that opens a single design.
const char* const SingleFileCommand = "choices";

const std::string RefusedX = "ridewright-cli: x.TD4: x.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). "
                             "Ridewright edits designs of the first game (.TD4).";

class Notices : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override
    {
        fs::create_directory(dir.file("many"));
        for (const char* name : {"a.TD4", "b.TD4", "c.TD4"})
            writeDesign(name, Small);
        writeDesign("d.TD4", Smaller);
        // Refused: a second-game design is an error for each file, never
        // folded into one line.
        writeDesign("x.TD4", test::smallDesign({{7, 0x08}}, {}));
        writeDesign("y.TD4", test::smallDesign({{7, 0x08}}, {}));
    }
    void writeDesign(const std::string& name, const Bytes& design)
    {
        test::writeFile(dir.file("many/" + name), test::encodeDesign(design));
    }
};

TEST_F(Notices, ANoticeManyDesignsShareIsPrintedOnceAndCountedAndQuietDropsThem)
{
    const std::vector<std::string> inputs = {"a.TD4", "b.TD4", "c.TD4", "d.TD4", "x.TD4", "y.TD4"};
    const std::string& refusedX = RefusedX;
    const std::string refusedY = "ridewright-cli: y.TD4: y.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). "
                                 "Ridewright edits designs of the first game (.TD4).";
    for (const auto& command : ManyFileCommands) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : "") + (quiet ? " -q" : ""));
            fs::remove_all(dir.file("out"));
            std::vector<std::string> args = command;
            if (quiet)
                args.push_back(command.size() % 2 ? "-q" : "--quiet");
            args.insert(args.end(), inputs.begin(), inputs.end());
            const auto r = test::runCli(args, dir.file("many"));
            EXPECT_EQ(r.status, 1);
            const std::vector<std::string> expected =
                quiet ? std::vector<std::string>{refusedX, refusedY}
                      : std::vector<std::string>{
                            withoutNewline(test::sizeNotice("a.TD4", Small)),
                            withoutNewline(test::sizeNotice("d.TD4", Smaller)),
                            refusedX,
                            refusedY,
                            "ridewright-cli: 2 more designs had the same notice as a.TD4 (not repeated above)",
                        };
            EXPECT_EQ(linesOf(r.err), expected);
        }
    }
}

TEST_F(Notices, QuietDropsTheNoticeOfASingleDesignButNotItsRefusal)
{
    for (const char* quiet : {"", "-q", "--quiet"}) {
        SCOPED_TRACE(quiet);
        std::vector<std::string> args = {SingleFileCommand, "a.TD4"};
        if (*quiet)
            args.push_back(quiet);
        const auto opened = test::runCli(args, dir.file("many"));
        EXPECT_EQ(opened.status, 0);
        EXPECT_EQ(opened.err, *quiet ? "" : test::sizeNotice("a.TD4", Small));
        EXPECT_FALSE(opened.out.empty());

        args[1] = "x.TD4";
        const auto refused = test::runCli(args, dir.file("many"));
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(linesOf(refused.err), std::vector<std::string>{RefusedX});
    }
}

// The commands that write a design with a track of a text: what they say of
// the track written is a notice too.
const std::vector<std::string> TrackTextCommands[] = {
    {"track", "a.TD4", "--apply", "open.txt", "-o", "../out/a.TD4"},
    {"new", "--ride-type", "Steel Twister Roller Coaster", "open.txt", "-o", "../out/a.TD4"},
};

TEST_F(Notices, QuietDropsWhatIsSaidOfAnEditedTrack)
{
    const std::string text = "ridewright-track 1\nendStation\n";
    test::writeFile(dir.file("many/open.txt"), Bytes(text.begin(), text.end()));
    for (const auto& command : TrackTextCommands) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(command[0] + (quiet ? " -q" : ""));
            fs::remove_all(dir.file("out"));
            fs::create_directory(dir.file("out"));
            std::vector<std::string> args = command;
            if (quiet)
                args.push_back("-q");
            const auto r = test::runCli(args, dir.file("many"));
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(fs::exists(dir.file("out/a.TD4")));
            // The design's upward launch runs its train back: its open
            // track is whole. The new design runs a circuit.
            const std::vector<std::string> said =
                command[0] == "track"
                    ? std::vector<std::string>{withoutNewline(test::sizeNotice("a.TD4", Small)),
                                               "ridewright-cli: ../out/a.TD4: The statistics were recorded before the "
                                               "track changed; the game measures the ride again when it is tested."}
                    : std::vector<std::string>{"ridewright-cli: ../out/a.TD4: the track is not a circuit (ends 1 "
                                               "tile ahead of the station)"};
            EXPECT_EQ(linesOf(r.err), quiet ? std::vector<std::string>{} : said);
        }
    }
}

// Every command whose help offers --quiet is one the tests above run with it,
// so that a command whose flag never reaches the run it is meant to quieten
// cannot go unseen.
TEST(QuietOption, EveryCommandThatOffersItIsCheckedAbove)
{
    std::set<std::string> checked = {SingleFileCommand};
    for (const auto& command : ManyFileCommands)
        checked.insert(command[0]);
    for (const auto& command : TrackTextCommands)
        checked.insert(command[0]);

    const auto help = test::runCli({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    std::set<std::string> offering;
    std::size_t commands = 0;
    bool listed = false;
    for (const std::string& line : linesOf(help.out)) {
        listed = listed || line.starts_with("Subcommands:");
        // A command's line starts two spaces in; its description's further
        // lines start further in.
        if (!listed || line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
            continue;
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        ++commands;
        const auto own = test::runCli({name, "--help"});
        ASSERT_EQ(own.status, 0) << name << ": " << own.err;
        if (own.out.find("--quiet") != std::string::npos)
            offering.insert(name);
    }
    EXPECT_GT(commands, checked.size());
    EXPECT_EQ(offering, checked);
}

// Notices in other words are each printed in their turn, and with nothing
// left out no summary follows.
TEST_F(Notices, NoticesGivenOnceEachAreNotSummarised)
{
    const auto r = test::runCli({"info", "a.TD4", "d.TD4"}, dir.file("many"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, test::sizeNotice("a.TD4", Small) + test::sizeNotice("d.TD4", Smaller));
}

} // namespace
} // namespace rw
