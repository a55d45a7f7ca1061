// Standard output that cannot be written (here /dev/full, a disk that is
// always full) is an error like a file that cannot be written, whichever
// command prints.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli_runner.h"
#include "support/test_support.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

const std::string FullDiskMessage = std::string("ridewright-cli: standard output: ") + std::strerror(ENOSPC) + "\n";

TEST(OutputFailure, EveryKindOfCommandFailsWithOneMessage)
{
    test::TempDir dir;
    const test::Bytes design = test::readTestData("wooden-simple.TD4");
    fs::create_directories(dir.path() / "coll");
    test::writeFile(dir.file("coll/a.TD4"), design);
    // A copy, so that duplicates has a group to print.
    test::writeFile(dir.file("coll/b.TD4"), design);

    const std::vector<std::vector<std::string>> cases = {
        {"info", "coll/a.TD4"},
        {"info", "--json", "coll/a.TD4"},
        {"verify", "coll"},
        {"scan", "--json", "coll"},
        {"scan", "coll"},
        {"duplicates", "coll"},
        {"plan", "-d", "plans", "coll"},
        {"--version"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const test::CliResult result = test::runCliInto("/dev/full", args, dir.path().string());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, FullDiskMessage);
    }
}

// Once output is lost the run ends at the next file: the refusal of the last
// file of the folder, far past the first block of output, is never reached.
TEST(OutputFailure, TheRunStopsAtTheNextFile)
{
    test::TempDir dir;
    const test::Bytes design = test::readTestData("wooden-simple.TD4");
    fs::create_directories(dir.path() / "coll");
    // A report of about a kilobyte each: several blocks of output in all.
    for (int i = 0; i < 300; ++i)
        test::writeFile(dir.file("coll/d" + std::to_string(1000 + i) + ".TD4"), design);
    const std::string notADesign = "not a design";
    test::writeFile(dir.file("coll/zz.TD4"), test::Bytes(notADesign.begin(), notADesign.end()));

    const test::CliResult result = test::runCliInto("/dev/full", {"info", "coll"}, dir.path().string());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, FullDiskMessage);
}

// The files a writing command made are there, but once its report of them
// cannot be given it makes no more.
TEST(OutputFailure, AWritingCommandStopsOnceItsReportIsLost)
{
    test::TempDir dir;
    const test::Bytes design = test::readTestData("wooden-simple.TD4");
    for (const char* name : {"a.TD4", "b.TD4", "c.TD4"})
        test::writeFile(dir.file(name), design);

    const test::CliResult result =
        test::runCliInto("/dev/full", {"mirror", "-d", "out", "a.TD4", "b.TD4", "c.TD4"}, dir.path().string());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, FullDiskMessage);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "out"), {}), 1);
}

// A reader that leaves (`| head`) is no error worth a word: the tool ends
// quietly, by SIGPIPE as any filter does, or where that signal is ignored,
// with status 2 and nothing on stderr.
TEST(OutputFailure, AClosedPipeIsQuiet)
{
    test::TempDir dir;
    const test::Bytes design = test::readTestData("wooden-simple.TD4");
    fs::create_directories(dir.path() / "coll");
    for (int i = 0; i < 300; ++i)
        test::writeFile(dir.file("coll/d" + std::to_string(1000 + i) + ".TD4"), design);

    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        // The tool's own status, kept by the shell that runs it.
        const std::string script = "cd '" + dir.path().string() + "' && { " + (ignored ? "trap '' PIPE; " : "")
                                 + "'" + RIDEWRIGHT_CLI + "' info coll 2>err.txt; echo $? >status.txt; } | head -n 1\n";
        test::writeFile(dir.file("pipe.sh"), test::Bytes(script.begin(), script.end()));
        ASSERT_EQ(std::system(("bash '" + dir.file("pipe.sh") + "' >/dev/null").c_str()), 0);
        const test::Bytes status = test::readFile(dir.file("status.txt"));
        const test::Bytes err = test::readFile(dir.file("err.txt"));
        EXPECT_EQ(std::string(status.begin(), status.end()), ignored ? "2\n" : "141\n");
        EXPECT_EQ(std::string(err.begin(), err.end()), "");
    }
}

} // namespace
} // namespace rw
