// Commands run one after another in one process, as the collection
// benchmark runs them: no run may see what an earlier one kept.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "design_fixtures.h"
#include "platform/file_io.h"
#include "support/test_support.h"

namespace rw {
namespace {

// Runs the command in this process with its output captured.
int runHere(std::vector<std::string> args, std::string& out, std::string& err)
{
    args.insert(args.begin(), "ridewright-cli");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::ostringstream outText, errText;
    std::streambuf* oldOut = std::cout.rdbuf(outText.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(errText.rdbuf());
    const int status = cli::runCommandLine(int(argv.size() - 1), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    out = outText.str();
    err = errText.str();
    return status;
}

TEST(CommandRun, ASecondRunInTheSameProcessStartsAfresh)
{
    test::TempDir dir;
    const std::string design = dir.file("loop.TD4");
    // Not the size the game saves: a notice on every run.
    test::writeFile(design, test::encodeDesign(test::smallDesign({{0, 52}}, {16, 0})));
    const std::string folder = dir.file("out");

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        std::string out, err;
        // The same output again is no second input of the same name, and
        // the notice is the first of its run, so it is printed again.
        EXPECT_EQ(runHere({"decode", design, "-d", folder, "--force"}, out, err), 0) << err;
        EXPECT_NE(err.find("is not the size the game saves"), std::string::npos) << err;
        EXPECT_EQ(err.find("more design"), std::string::npos) << err;
    }
}

std::string appearing;

void anotherProgramWrites(std::size_t) { test::writeFile(appearing, {'t', 'h', 'e', 'i', 'r', 's'}); }

// An output that is not there when it is checked but is when the design is
// put in place is kept, and refused as one that was there from the start.
TEST(CommandRun, AnOutputThatAppearsAfterTheCheckIsNotReplacedWithoutForce)
{
    test::TempDir dir;
    const std::string design = dir.file("loop.TD4");
    test::writeFile(design, test::encodeDesign(test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0}))));
    appearing = dir.file("out.TD4");
    struct HookReset {
        ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
    } reset;
    file_io_hooks::beforeReplacing = anotherProgramWrites;

    std::string out, err;
    EXPECT_EQ(runHere({"mirror", design, "-o", appearing}, out, err), 2);
    EXPECT_EQ(err, "ridewright-cli: " + appearing + ": File exists (use --force to replace it)\n");
    EXPECT_EQ(test::readFile(appearing), (test::Bytes{'t', 'h', 'e', 'i', 'r', 's'}));
}

} // namespace
} // namespace rw
