#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_runner.h"
#include "cli/command_line.h"
#include "design_fixtures.h"
#include "platform/console.h"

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
        {"make-preview", "-d", "out"}, {"model", "-d", "out"}, {"path"},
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

// Double-clicked in Explorer, the tool has a console window of its own,
// which closes the moment it ends: it explains itself and waits for Enter
// instead of giving the usage error. Started from a Command Prompt, which
// shares its console, or with no console to read Enter from, it does not.
TEST(StartedFromExplorer, ExplainsItselfAndWaitsForEnterOnlyInAWindowOfItsOwn)
{
    EXPECT_TRUE(ownsItsWindow(1, true));
    EXPECT_FALSE(ownsItsWindow(2, true)); // cmd and the tool
    EXPECT_FALSE(ownsItsWindow(1, false));
    EXPECT_FALSE(ownsItsWindow(0, false));

    std::ostringstream out;
    std::istringstream in("\nnot read\n");
    EXPECT_EQ(cli::explainAndWait(out, in), 0);
    const std::string said = out.str();
    for (const char* words : {"designs (.TD4)", "Command Prompt", "ridewright-cli info *.TD4", "ridewright-cli --help"})
        EXPECT_NE(said.find(words), std::string::npos) << words;
    for (const std::string& line : test::linesOf(said))
        EXPECT_LT(line.size(), 80u) << line; // a console window is 80 wide
    EXPECT_TRUE(said.ends_with("Press Enter to close this window.\n")) << said;
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "not read"); // one line waited for, no more

    // Run by a program (as here), it has nothing of its own to wait in.
    const auto r = test::runCli({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.find("Press Enter"), std::string::npos);
}

#ifdef _WIN32
// No shell on Windows expands "*.TD4" or removes quotes: the tool does, as
// cmd's users expect of a command-line program, and prints paths with "\".
TEST_F(CommandLine, OnWindowsTheToolExpandsWildcardsAndTakesQuotedFolders)
{
    const auto design = test::readTestData("wooden-simple.TD4");
    fs::create_directories(dir.path() / "sub");
    fs::create_directories(dir.path() / "My Tracks");
    for (const char* name : {"a.TD4", "Big1.td4", "big2.TD4", "sub/Big3.TD4", "My Tracks/x.TD4"})
        test::writeFile(dir.file(name), design);
    test::writeFile(dir.file("notes.txt"), design);

    // The names each line of verify starts with, in order.
    const auto names = [](const std::string& out) {
        std::vector<std::string> found;
        for (const std::string& line : test::linesOf(out))
            found.push_back(line.substr(0, line.find(": ")));
        return found;
    };
    using Names = std::vector<std::string>;
    const struct {
        const char* typed;
        Names names;
    } cases[] = {
        {" verify *.TD4", {"Big1.td4", "a.TD4", "big2.TD4"}},
        {" verify BIG*.td4 a.TD4", {"Big1.td4", "big2.TD4", "a.TD4"}},
        {" verify sub\\*.TD4", {"sub\\Big3.TD4"}},
        {" verify */*.TD4", {"My Tracks\\x.TD4", "sub\\Big3.TD4"}},
        {" verify sub", {"sub\\Big3.TD4"}},
        {" verify sub/", {"sub\\Big3.TD4"}},
        {" verify \"My Tracks\\\" ?.TD4", {"My Tracks\\x.TD4", "a.TD4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto r = test::runCliAsTyped(c.typed, dir.path().string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(names(r.out), c.names) << r.out;
    }

    // A quoted wildcard is a name, and one that matches nothing is kept as
    // typed: either way the tool says there is no such file.
    for (const char* typed : {" verify \"*.TD4\"", " verify *.TP4"}) {
        SCOPED_TRACE(typed);
        const auto r = test::runCliAsTyped(typed, dir.path().string());
        EXPECT_EQ(r.status, 2);
        const std::string name = typed[8] == '"' ? "*.TD4" : "*.TP4";
        EXPECT_EQ(r.err.rfind("ridewright-cli: " + name + ": ", 0), 0u) << r.err;
    }

    // Records name paths as the lines do.
    const auto csv = test::runCliAsTyped(" scan --csv sub/", dir.path().string());
    EXPECT_NE(csv.out.find("\nsub\\Big3.TD4,"), std::string::npos) << csv.out;
    const auto json = test::runCliAsTyped(" info -q --json sub/Big3.TD4 a.TD4", dir.path().string());
    EXPECT_NE(json.out.find(R"("path":"sub\\Big3.TD4")"), std::string::npos) << json.out;
}
#endif

} // namespace
} // namespace rw
