// What every command that reads a design does with a file that is not one:
// other games' designs and damaged files are refused with status 1, files
// that cannot be read at all with status 2, and neither ever waits on the
// file or reads more of it than a design could need.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

// Every command that opens a design, "IN" standing for the file.
const std::vector<std::vector<std::string>> OpeningCommands = {
    {"choices", "IN"},
    {"choices", "--json", "IN"},
    {"info", "IN"},
    {"info", "--json", "IN"},
    {"decode", "IN", "out.bin"},
    {"mirror", "IN", "-o", "out.TD4"},
    {"convert", "IN", "-o", "out.TD4"},
    {"high-speed", "IN", "-o", "out.TD4"},
    {"set", "IN", "--mode", "1", "-o", "out.TD4"},
};

std::vector<std::string> withInput(std::vector<std::string> args, const std::string& input)
{
    std::replace(args.begin(), args.end(), std::string("IN"), input);
    return args;
}

std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

std::vector<std::string> folderListing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// n blocks "80 41", each a run of 129 bytes: a small file that decodes to a
// great deal.
Bytes runBlocks(std::size_t n)
{
    Bytes file(2 * n);
    for (std::size_t i = 0; i < file.size(); i += 2) {
        file[i] = 0x80;
        file[i + 1] = 0x41;
    }
    return file;
}

class FileChecks : public ::testing::Test {
protected:
    test::TempDir dir;
    // Generous for a start-up and a refusal, far too short for a tool that
    // waits on a pipe or decodes a gigabyte.
    test::CliResult run(const std::vector<std::string>& args)
    {
        return test::runCli(args, dir.path().string(), 10s);
    }
};

TEST_F(FileChecks, EveryCommandRefusesWhatIsNotAFirstGameDesign)
{
    const struct {
        const char* name;
        Bytes file;
        const char* refusal; // after "NAME "
        const char* verifyLine;
    } files[] = {
        {"td6.TD4", test::encodeDesign(test::smallDesign({{7, 0x08}}, {16, 0})),
         "is a RollerCoaster Tycoon 2 track design (.TD6).",
         "a RollerCoaster Tycoon 2 track design (.TD6), not a design of the first game"},
        {"td7.TD4", test::encodeDesign(test::smallDesign({{7, 0x0C}}, {16, 0})),
         "is a track design in a later game's format (.TD7).",
         "a track design in a later game's format (.TD7), not a design of the first game"},
        {"empty.TD4", {}, "is not a track design", "too short to hold a checksum"},
        // A literal block of six bytes behind a valid trailer: too short for a head.
        {"eleven.TD4", test::encodeDesign({1, 2, 3, 4, 5, 6}), "is not a track design", "not a track design"},
        // As large as a file is read (1 MiB), decoding to 64 MiB.
        {"runs.TD4", runBlocks(std::size_t(1) << 19), "is not a track design", "not a track design"},
    };
    ASSERT_EQ(files[3].file.size(), 11u);

    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        test::writeFile(dir.file(f.name), f.file);
        const auto before = folderListing(dir.path());
        const std::string refusal = std::string("ridewright-cli: ") + f.name + ": " + f.name + " " + f.refusal;

        for (const auto& command : OpeningCommands) {
            const auto args = withInput(command, f.name);
            SCOPED_TRACE(joined(args));
            const auto r = run(args);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.err.rfind(refusal, 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_LT(r.elapsed, 2s);
            EXPECT_EQ(folderListing(dir.path()), before);
        }

        const auto r = run({"verify", f.name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(f.name) + ": " + f.verifyLine + "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(FileChecks, AFileOverTheReadLimitIsRefusedBeforeItIsRead)
{
    // 16 MiB of run blocks: reading and decoding it whole would take a
    // gigabyte.
    const Bytes huge = runBlocks(std::size_t(8) << 20);
    test::writeFile(dir.file("huge.TD4"), huge);
    test::writeFile(dir.file("huge.TP4"), huge);

    auto commands = OpeningCommands;
    commands.push_back({"verify", "IN"});
    commands.push_back({"encode", "IN", "out.TD4"});
    commands.push_back({"preview", "huge.TP4", "-o", "out.png"});
    for (const auto& command : commands) {
        const auto args = withInput(command, "huge.TD4");
        SCOPED_TRACE(joined(args));
        const auto r = run(args);
        EXPECT_EQ(r.status, 2);
        const std::string name = args[0] == "preview" ? "huge.TP4" : "huge.TD4";
        EXPECT_EQ(r.err.rfind("ridewright-cli: " + name + ": File too large", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_LT(r.elapsed, 2s);
    }
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"huge.TD4", "huge.TP4"}));
}

TEST_F(FileChecks, FoldersAndPipesAreRefusedWithoutWaiting)
{
    // Windows keeps no pipes among files (its own are refused in the file
    // layer's tests): there, folders only.
    std::vector<std::pair<const char*, const char*>> kinds = {{"folder", "folder"}};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(dir.file("pipe.TD4").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.TP4").c_str(), 0600), 0);
    kinds.insert(kinds.begin(), {"pipe", "named pipe"});
#endif
    fs::create_directory(dir.file("folder.TD4"));
    fs::create_directory(dir.file("folder.TP4"));

    auto commands = OpeningCommands;
    commands.push_back({"verify", "IN"});
    commands.push_back({"encode", "IN", "out.TD4"});
    commands.push_back({"preview", "IN.TP4", "-o", "out.png"});
    for (const auto& [stem, what] : kinds) {
        for (auto args : commands) {
            const bool preview = args[0] == "preview";
            const std::string input = std::string(stem) + (preview ? ".TP4" : ".TD4");
            std::replace(args.begin(), args.end(), std::string(preview ? "IN.TP4" : "IN"), input);
            SCOPED_TRACE(joined(args));
            const auto r = run(args);
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err.rfind("ridewright-cli: " + input + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(what), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }

#ifndef _WIN32
    // A pipe where the companion preview would be is passed by, not waited on.
    fs::remove(dir.file("pipe.TD4"));
    test::writeFile(dir.file("pipe.TD4"), test::encodeDesign(test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {}))));
    const auto r = run({"mirror", "pipe.TD4", "-o", "turned.TD4"});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "pipe.TD4 -> turned.TD4\n");
    EXPECT_FALSE(fs::exists(dir.file("turned.TP4")));
#endif
}

TEST_F(FileChecks, NoticesGoToStderrAndLeaveTheStatusAlone)
{
    const Bytes plain = test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0}));
    Bytes unknownVehicle = plain;
    unknownVehicle[1] = 89;
    Bytes badChecksum = test::encodeDesign(plain);
    badChecksum.back() ^= 0x01;
    const struct {
        const char* name;
        Bytes file;
        const char* notice; // after "ridewright-cli: NAME: "
    } files[] = {
        {"vehicle.TD4", test::encodeDesign(unknownVehicle),
         "This design's vehicle (code 89) is not one Ridewright knows; saving will store "},
        {"checksum.TD4", badChecksum, "checksum.TD4's checksum matches no edition of the game"},
        {"short.TD4", test::encodeDesign(test::smallDesign({{0, 52}, {6, 1}}, {16, 0})),
         "short.TD4 is not the size the game saves (80 bytes instead of 8,058)"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"choices", "IN"},
        {"info", "IN"},
        {"mirror", "IN", "-o", "out.TD4", "--force"},
        {"high-speed", "IN", "-o", "out.TD4", "--force"},
        {"set", "IN", "--mode", "1", "-o", "out.TD4", "--force"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        test::writeFile(dir.file(f.name), f.file);
        const std::string line = std::string("ridewright-cli: ") + f.name + ": " + f.notice;
        for (const auto& command : commands) {
            const auto args = withInput(command, f.name);
            SCOPED_TRACE(joined(args));
            const auto r = run(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // The command did its work all the same.
            const bool writes = args.back() == "--force";
            EXPECT_EQ(fs::remove(dir.file("out.TD4")), writes);
            // Every command prints something: its report, or what it wrote.
            EXPECT_FALSE(r.out.empty());
        }

        // info --json carries the same sentence.
        const auto r = run({"info", "--json", f.name});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto notices = nlohmann::json::parse(r.out).at("notices");
        ASSERT_EQ(notices.size(), 1u) << notices;
        EXPECT_EQ("ridewright-cli: " + std::string(f.name) + ": " + notices[0].get<std::string>() + "\n", r.err);
    }
}

} // namespace
} // namespace rw
