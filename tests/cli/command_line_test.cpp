#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "design_fixtures.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

class CommandLine : public ::testing::Test {
protected:
    test::TempDir dir;
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
};

// A mistyped command is told as such, with the commands to choose from; the
// generic "a subcommand is required" read as though nothing had been typed.
TEST_F(CommandLine, AnUnknownCommandNamesItselfAndListsTheCommands)
{
    for (const char* word : {"frobnicate", "verfy", "decode.TD4"}) {
        SCOPED_TRACE(word);
        const auto r = run({word, "a.TD4"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string("ridewright-cli: ") + word + ": not a command; the commands are ", 0), 0u)
            << r.err;
        for (const char* command : {"decode", "verify", "info", "plan", "scan", "import-preview", "duplicates"})
            EXPECT_NE(r.err.find(command), std::string::npos) << command;
        EXPECT_EQ(r.err.find("required"), std::string::npos) << r.err;
    }
    // A real command is still one.
    test::writeFile(dir.file("a.TD4"), test::readTestData("wooden-simple.TD4"));
    EXPECT_EQ(run({"verify", "a.TD4"}).status, 0);
}

// "-loop.TD4" parses as options; the one way to give it is after "--", and
// that is what the tool says, rather than that a file is missing.
TEST_F(CommandLine, AFileNamedLikeAnOptionIsToldToGoAfterTheDoubleDash)
{
    test::writeFile(dir.file("-leading-dash.TD4"), test::readTestData("wooden-simple.TD4"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "-leading-dash.TD4"}, {"verify", "-leading-dash.TD4"},
          {"plan", "-d", "out", "-leading-dash.TD4"}}) {
        SCOPED_TRACE(args[0]);
        const auto r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "ridewright-cli: -leading-dash.TD4: a file named like an option; put such names after --, "
                         "as in\n  ridewright-cli "
                             + args[0] + " [OPTIONS] -- -leading-dash.TD4\n");
    }
    const auto after = run({"info", "--", "-leading-dash.TD4"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_NE(after.out.find("Wooden Roller Coaster"), std::string::npos) << after.out;

    // A real option that is wrong is still CLI11's to explain.
    const auto wrong = run({"info", "--nonsense", "x.TD4"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.find("named like an option"), std::string::npos) << wrong.err;
}

} // namespace
} // namespace rw
