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

// Every command that works on many files at once takes -j the same way: a
// count of threads it then works with, anything else refused as a usage
// error before any file is touched.
TEST_F(CommandLine, JobsIsACountOfThreadsOnEveryCommandThatSpreadsItsWork)
{
    test::writeFile(dir.file("a.TD4"), test::readTestData("wooden-simple.TD4"));
    const std::vector<std::vector<std::string>> commands = {
        {"verify"}, {"info"}, {"scan"}, {"duplicates"}, {"plan", "-d", "out"}, {"render", "-d", "out"},
        {"make-preview", "-d", "out"}, {"path"},
    };
    for (const auto& command : commands) {
        for (const char* jobs : {"1", "3", "4096"}) {
            SCOPED_TRACE(command[0] + " -j " + jobs);
            fs::remove_all(dir.file("out"));
            std::vector<std::string> args = command;
            args.insert(args.end(), {jobs[0] == '3' ? "--jobs" : "-j", jobs, "a.TD4", "a.TD4"});
            const auto r = run(args);
            // duplicates finds a.TD4 given twice the same as itself: no
            // group, and nothing wrong. A design given twice to a command
            // that writes is one output refused the second time.
            EXPECT_EQ(r.status, command.size() > 1 ? 2 : 0) << r.err;
            EXPECT_FALSE(r.out.empty());
        }
        for (const char* jobs : {"0", "x", "-1", "4097", "2.5", ""}) {
            SCOPED_TRACE(command[0] + " -j '" + jobs + "'");
            fs::remove_all(dir.file("out"));
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--jobs", jobs, "a.TD4"});
            const auto r = run(args);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(dir.file("out")));
            EXPECT_EQ(r.err.rfind("--jobs: a number of threads from 1 to 4096\n", 0), 0u) << r.err;
        }
    }
}

} // namespace
} // namespace rw
