#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "cli/cli_support.h"
#include "cli_runner.h"
#include "design_fixtures.h"
#include "platform/companion_preview.h"
#include "preview/png_file.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;
using test::linesOf;
using test::runCli;

namespace fs = std::filesystem;

// Every file under folder, by its path from folder, sorted.
std::vector<std::string> filesUnder(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// A loop that opens without notices, and a ride that can run powered launch.
const Bytes LoopDesign = test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0x10, 0, 0, 81, 0x80, 212, 17}));
const Bytes FastDesign = test::gameSized(test::smallDesign({{0, 52}, {1, 2}, {6, 6}, {40, 10}}, {16, 0}));

class BatchCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override
    {
        fs::create_directories(dir.path() / "in" / "sub");
        fs::create_directories(dir.path() / "out");
        writeDesign("in/loop.TD4", LoopDesign);
        test::writeFile(dir.file("in/game.TD4"), test::readTestData("wooden-simple.TD4"));
        writeDesign("in/sub/fast.td4", FastDesign);
        test::writeFile(dir.file("in/sub/notes.txt"), Bytes{1, 2, 3});
        // A link back up: walking into it would never end. (Windows lets
        // only administrators make one.)
#ifndef _WIN32
        fs::create_directory_symlink("..", dir.path() / "in" / "sub" / "up");
#endif
    }

    void writeDesign(const std::string& name, const Bytes& design)
    {
        test::writeFile(dir.file(name), test::encodeDesign(design));
    }
    test::CliResult run(const std::vector<std::string>& args) { return runCli(args, dir.path().string()); }
};

TEST_F(BatchCommands, AFolderStandsForItsDesignsInSortedOrderWithoutFollowingLinks)
{
    const auto r = run({"verify", "in"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].rfind("in/game.TD4: checksum OK", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("in/loop.TD4: checksum OK", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("in/sub/fast.td4: checksum OK", 0), 0u) << lines[2];
}

TEST_F(BatchCommands, DirectoryOptionWritesEachResultUnderTheSingleFileName)
{
    writeDesign("in/sub/only.TD4", LoopDesign);
    test::writeFile(dir.file("in/sub/only.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("raw.bin"), LoopDesign);
    const struct {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> written;
    } cases[] = {
        {{"decode", "in/loop.TD4", "in/sub", "-d", "out"}, 0, {"fast.bin", "loop.bin", "only.bin"}},
        {{"encode", "raw.bin", "-d", "out"}, 0, {"raw.TD4"}},
        {{"mirror", "in/loop.TD4", "in/sub/only.TD4", "-d", "out"},
         0,
         {"loopMirror.TD4", "onlyMirror.TD4", "onlyMirror.TP4"}},
        {{"convert", "in/game.TD4", "in/loop.TD4", "-d", "out"}, 0, {"game.TD4"}},
        {{"high-speed", "in/sub/fast.td4", "-d", "out"}, 0, {"fast.td4"}},
        // A design and its own preview give one picture; fast.td4 has none.
        {{"preview", "in/sub", "-d", "out"}, 2, {"only.png"}},
        {{"preview", "in/sub/only.TD4", "-d", "out"}, 0, {"only.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        fs::remove_all(dir.path() / "out");
        fs::create_directory(dir.path() / "out");
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(filesUnder(dir.path() / "out"), c.written);

        // A folder that is not there yet is made, with its parents.
        fs::remove_all(dir.path() / "out");
        std::vector<std::string> args = c.args;
        args.back() = "out/new/folder";
        const auto made = run(args);
        EXPECT_EQ(made.status, c.status) << made.err;
        EXPECT_EQ(filesUnder(dir.path() / "out/new/folder"), c.written);
    }
}

// Every command that writes says what it wrote the same way, one line a
// file: the file read, an arrow, the file written.
TEST_F(BatchCommands, EveryWritingCommandSaysWhatItWrote)
{
    test::writeFile(dir.file("in/loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("raw.bin"), LoopDesign);
    test::writeFile(dir.file("picture.png"), encodePalettePng(IndexedPicture(20, 10)));
    const struct {
        std::vector<std::string> args;
        std::string out; // for plan, what the line starts with
    } cases[] = {
        {{"decode", "in/loop.TD4", "-o", "out/loop.bin"}, "in/loop.TD4 -> out/loop.bin\n"},
        {{"decode", "in/loop.TD4", "out/two.bin"}, "in/loop.TD4 -> out/two.bin\n"},
        {{"encode", "raw.bin", "-d", "out"}, "raw.bin -> out/raw.TD4\n"},
        {{"mirror", "in/loop.TD4", "-d", "out"}, "in/loop.TD4 -> out/loopMirror.TD4\nin/loop.TP4 -> out/loopMirror.TP4\n"},
        {{"convert", "in/game.TD4", "-d", "out"}, "in/game.TD4 -> out/game.TD4\n"},
        {{"high-speed", "in/sub/fast.td4", "-d", "out"}, "in/sub/fast.td4 -> out/fast.td4\n"},
        {{"high-speed", "in/loop.TP4", "-d", "out"}, "in/loop.TD4 -> out/loop.TD4\n"},
        {{"preview", "in/loop.TD4", "-d", "out"}, "in/loop.TP4 -> out/loop.png\n"},
        {{"import-preview", "picture.png", "-o", "out/picture.TP4"}, "picture.png -> out/picture.TP4\n"},
        {{"plan", "in/game.TD4", "-d", "out"}, "in/game.TD4 -> out/game.png: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        fs::remove_all(dir.path() / "out");
        fs::create_directory(dir.path() / "out");
        const auto r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.args[0] == "plan")
            EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        else
            EXPECT_EQ(r.out, c.out);
        for (const std::string& line : linesOf(r.out)) {
            const std::string written = line.substr(line.find(" -> ") + 4);
            EXPECT_TRUE(fs::exists(dir.file(written.substr(0, written.find(':'))))) << line;
        }
    }
}

TEST_F(BatchCommands, AFailingFileIsOneLineTheOthersAreWrittenAndTheWorstStatusWins)
{
    writeDesign("td6.TD4", test::smallDesign({{7, 0x08}}, {}));
    auto r = run({"decode", "in/loop.TD4", "td6.TD4", "missing.TD4", "in/game.TD4", "-d", "out"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(filesUnder(dir.path() / "out"), (std::vector<std::string>{"game.bin", "loop.bin"}));
    EXPECT_EQ(test::readFile(dir.file("out/loop.bin")), LoopDesign);
    const auto errors = linesOf(r.err);
    ASSERT_EQ(errors.size(), 2u) << r.err;
    EXPECT_EQ(errors[0].rfind("ridewright-cli: td6.TD4: ", 0), 0u);
    EXPECT_EQ(errors[1], "ridewright-cli: missing.TD4: No such file or directory");

    // A refusal alone is status 1; the file after it is still written.
    r = run({"high-speed", "td6.TD4", "in/sub/fast.td4", "-d", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::exists(dir.file("out/fast.td4")));
}

// in/loop.TD4 and other/loop.TD4 are both at the top of the folders named,
// so their folders do not tell them apart and both land on out/loop.*: the
// first is written, and the second, even with --force, is refused rather
// than silently written over it.
TEST_F(BatchCommands, TwoInputsOfOneNameNeverOverwriteEachOther)
{
    fs::create_directory(dir.path() / "other");
    writeDesign("other/loop.TD4", FastDesign);
    const struct {
        const char* command;
        const char* output;
    } cases[] = {{"decode", "loop.bin"}, {"mirror", "loopMirror.TD4"}, {"plan", "loop.png"}, {"render", "loop.png"},
                 {"model", "loop.glb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove_all(dir.path() / "out");
        fs::create_directory(dir.path() / "out");
        const auto r = run({c.command, "in", "other", "-d", "out", "--force"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("ridewright-cli: out/") + c.output
                             + ": Already written from another input of the same name; not replaced\n"),
                  std::string::npos)
            << r.err;
        const auto single = run({c.command, "in/loop.TD4", "-o", "single"});
        ASSERT_LE(single.status, 1) << single.err;
        EXPECT_EQ(test::readFile(dir.file(std::string("out/") + c.output)), test::readFile(dir.file("single")));
        fs::remove(dir.file("single"));
    }
}

// Inputs of one name from different folders keep those folders below -d's,
// found by a walk (below the folder named) or named themselves (as written);
// every other input still goes into -d's folder itself.
TEST_F(BatchCommands, InputsOfOneNameKeepTheirFoldersBelowTheDirectory)
{
    fs::create_directories(dir.path() / "in" / "sub" / "deeper");
    writeDesign("in/sub/loop.TD4", FastDesign);
    // Another letter case is the same name to the game's system.
    writeDesign("in/sub/deeper/Loop.td4", LoopDesign);
    test::writeFile(dir.file("in/loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("in/sub/loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("in/photo.png"), encodePalettePng(IndexedPicture(20, 10)));
    test::writeFile(dir.file("in/sub/photo.png"), encodePalettePng(IndexedPicture(20, 10)));
    const std::string absolute = (dir.path() / "in" / "loop.TD4").string();
    const std::string absoluteFolders = (dir.path() / "in").relative_path().generic_string();
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> written;
    } cases[] = {
        {{"decode", "in"}, {"fast.bin", "game.bin", "loop.bin", "sub/deeper/Loop.bin", "sub/loop.bin"}},
        {{"mirror", "in"},
         {"fastMirror.td4", "gameMirror.TD4", "loopMirror.TD4", "loopMirror.TP4", "sub/deeper/LoopMirror.td4",
          "sub/loopMirror.TD4", "sub/loopMirror.TP4"}},
        {{"plan", "in"}, {"fast.png", "game.png", "loop.png", "sub/deeper/Loop.png", "sub/loop.png"}},
        {{"render", "in"}, {"fast.png", "game.png", "loop.png", "sub/deeper/Loop.png", "sub/loop.png"}},
        {{"make-preview", "in/sub/deeper", "in/loop.TD4", "--force"}, {"Loop.TP4", "in/loop.TP4"}},
        // The designs without a preview are errors; the previews are drawn.
        {{"preview", "in"}, {"loop.png", "sub/loop.png"}},
        {{"import-preview", "in"}, {"photo.TP4", "sub/photo.TP4"}},
        // Named themselves: the folders as written, "." and ".." left out.
        {{"decode", "in/loop.TD4", "./in/sub/../sub/loop.TD4", "in/sub/fast.td4"},
         {"fast.bin", "in/loop.bin", "in/sub/loop.bin"}},
        {{"decode", absolute, "in/sub/loop.TD4"}, {absoluteFolders + "/loop.bin", "in/sub/loop.bin"}},
        // Both kinds at once: in/sub/loop.TD4 is at the top of the walk.
        {{"decode", "in/sub", "in/loop.TD4"}, {"deeper/Loop.bin", "fast.bin", "in/loop.bin", "loop.bin"}},
#ifdef _WIN32
        {{"decode", "in\\sub", "in\\loop.TD4"}, {"deeper/Loop.bin", "fast.bin", "in/loop.bin", "loop.bin"}},
        // A folder named with its separator; the same design found and named.
        {{"decode", "in\\", "in\\sub\\loop.TD4"},
         {"fast.bin", "game.bin", "in/sub/loop.bin", "loop.bin", "sub/deeper/Loop.bin", "sub/loop.bin"}},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        fs::remove_all(dir.path() / "out");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-d", "out"});
        const auto r = run(args);
        EXPECT_LE(r.status, 2) << r.err;
        EXPECT_EQ(r.err.find("Already written"), std::string::npos) << r.err;
        std::vector<std::string> written = c.written;
        std::sort(written.begin(), written.end());
        EXPECT_EQ(filesUnder(dir.path() / "out"), written);
    }

    // What is said is where it went.
    const auto r = run({"decode", "in/sub", "in/loop.TD4", "-d", "said", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "in/sub/deeper/Loop.td4 -> said/deeper/Loop.bin\nin/sub/fast.td4 -> said/fast.bin\n"
                     "in/sub/loop.TD4 -> said/loop.bin\nin/loop.TD4 -> said/in/loop.bin\n");
}

// A folder below -d's is made by the first file written into it: one whose
// inputs were all refused is not left behind empty.
TEST_F(BatchCommands, AFolderBelowTheDirectoryIsMadeOnlyForAFileWritten)
{
    fs::create_directories(dir.path() / "in" / "maze");
    writeDesign("in/sub/loop.TD4", FastDesign);
    writeDesign("in/maze/loop.TD4", test::gameSized(test::smallDesign({{0, 20}}, {16, 0})));
    const auto r = run({"mirror", "in", "-d", "out"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "ridewright-cli: in/maze/loop.TD4: Sorry... unable to change Mazes\n");
    EXPECT_TRUE(fs::exists(dir.file("out/sub/loopMirror.TD4")));
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "maze"));
}

// The commands that draw a picture a design do so on every core; what they
// print and write must be what running them on one file after another
// gives, in the same order: the designs differ, one in the middle is
// refused, and one (the game's) closes where the others do not.
TEST_F(BatchCommands, PicturesDrawnOnEveryCoreComeOutAsOneByOne)
{
    fs::create_directory(dir.path() / "many");
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "many/d" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TD4";
        Bytes design = LoopDesign;
        design.at(8) = std::uint8_t(i); // the track's colours
        if (i == 17)
            design = test::smallDesign({{7, 0x08}}, {});
        if (i == 23)
            test::writeFile(dir.file(name), test::readTestData("wooden-simple.TD4"));
        else
            writeDesign(name, design);
        names.push_back(name);
    }
    const struct {
        const char* command;
        const char* extension;
        std::size_t lines; // one for each picture written
    } cases[] = {{"plan", ".png", 39}, {"render", ".png", 39}, {"make-preview", ".TP4", 39}, {"model", ".glb", 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::string out, err;
        int worst = 0;
        for (const std::string& name : names) {
            const auto one = run({c.command, name, "-d", "one"});
            out += one.out;
            err += one.err;
            worst = std::max(worst, one.status);
        }
        const auto all = run({c.command, "many", "-d", "all"});
        const auto renamed = [](std::string text) {
            for (std::size_t at = text.find("one/"); at != std::string::npos; at = text.find("one/", at))
                text.replace(at, 4, "all/");
            return text;
        };
        EXPECT_EQ(all.status, worst);
        EXPECT_EQ(all.out, renamed(out));
        EXPECT_EQ(all.err, renamed(err));
        EXPECT_EQ(linesOf(all.out).size(), c.lines);
        for (int i : {0, 9, 23, 39}) {
            const std::string file = "d" + std::string(i < 10 ? "0" : "") + std::to_string(i) + c.extension;
            EXPECT_EQ(test::readFile(dir.file("all/" + file)), test::readFile(dir.file("one/" + file))) << file;
        }
        fs::remove_all(dir.path() / "one");
        fs::remove_all(dir.path() / "all");
    }
}

TEST_F(BatchCommands, OutputNamesASingleInputOnly)
{
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"decode", "in", "-o", "x.bin"}, 2},
        {{"decode", "in/loop.TD4", "in/game.TD4", "in/sub/fast.td4"}, 2},
        {{"mirror", "in", "-o", "x.TD4"}, 2},
        {{"convert", "in/game.TD4", "in/loop.TD4"}, 2},
        {{"high-speed", "in/sub", "-o", "fast-out.TD4"}, 0},
        {{"decode", "in/loop.TD4", "-o", "y.bin"}, 0},
        {{"decode", "in", "-d", "in/loop.TD4"}, 2}, // a file where the folder would be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    EXPECT_EQ(filesUnder(dir.path() / "out"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.file("x.bin")));
    EXPECT_FALSE(fs::exists(dir.file("x.TD4")));
    EXPECT_EQ(test::readFile(dir.file("y.bin")), LoopDesign);
    EXPECT_TRUE(fs::exists(dir.file("fast-out.TD4")));
}

TEST_F(BatchCommands, InfoJsonOverSeveralFilesIsOneObjectALine)
{
    const auto r = run({"info", "--json", "in"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const char* files[] = {"in/game.TD4", "in/loop.TD4", "in/sub/fast.td4"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto object = nlohmann::json::parse(lines[i]);
        ASSERT_TRUE(object.is_object());
        EXPECT_EQ(object["path"], files[i]);
    }
    EXPECT_EQ(nlohmann::json::parse(lines[1])["rideType"]["code"], 52);
}

TEST_F(BatchCommands, ScanGivesARecordForEveryFileFoundNeverStopping)
{
    writeDesign("td6.TD4", test::smallDesign({{7, 0x08}}, {}));
    // The same track under another ride type.
    Bytes renamed = LoopDesign;
    renamed[0] = 51;
    writeDesign("copy.TD4", renamed);
    test::writeFile(dir.file("in/loop.TP4"), test::samplePreviewFile());

    // There but unreadable: a pipe is refused without waiting on it. Windows
    // keeps no pipes among files; a folder named like a design is as
    // unreadable.
#ifdef _WIN32
    fs::create_directory(dir.file("pipe.TD4"));
#else
    ASSERT_EQ(::mkfifo(dir.file("pipe.TD4").c_str(), 0600), 0);
#endif

    auto r = run({"scan", "--json", "in/loop.TD4", "td6.TD4", "pipe.TD4", "copy.TD4", "in/game.TD4"});
    EXPECT_EQ(r.status, 2) << "a file that cannot be read";
    EXPECT_EQ(r.err, "");
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    std::vector<nlohmann::json> records;
    for (const std::string& line : lines)
        records.push_back(nlohmann::json::parse(line));

    const auto& loop = records[0];
    EXPECT_EQ(loop["path"], "in/loop.TD4");
    EXPECT_EQ(loop["kind"], "design");
    EXPECT_EQ(loop["layout"], "original");
    EXPECT_EQ(loop["checksum"], "original");
    EXPECT_EQ(loop["rideType"]["code"], 52);
    EXPECT_TRUE(loop["rideType"]["name"].is_string());
    EXPECT_EQ(loop["mode"]["code"], 1);
    EXPECT_EQ(loop["elements"], 4);
    EXPECT_EQ(loop["preview"], "in/loop.TP4");
    EXPECT_TRUE(loop["closed"].is_boolean());
    EXPECT_TRUE(loop["tiles"]["width"].is_number_integer());
    EXPECT_TRUE(loop["excitement"].is_number());
    EXPECT_TRUE(loop["reason"].is_null());

    const struct {
        std::size_t at;
        const char* kind;
    } others[] = {{1, "rct2-design"}, {2, "unreadable"}, {3, "design"}, {4, "design"}};
    for (const auto& c : others) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(records[c.at]["kind"], c.kind);
    }
    EXPECT_TRUE(records[1]["track"].is_null());
    EXPECT_TRUE(records[1]["rideType"].is_null());
    EXPECT_EQ(records[1]["reason"], "td6.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). "
                                    "Ridewright edits designs of the first game (.TD4).");
    EXPECT_TRUE(records[2]["layout"].is_null());
    EXPECT_TRUE(records[2]["reason"].is_string());
    // Every record has the same keys, in the same order.
    for (const auto& record : records) {
        ASSERT_EQ(record.size(), loop.size());
        auto a = record.begin();
        for (auto b = loop.begin(); b != loop.end(); ++a, ++b)
            EXPECT_EQ(a.key(), b.key());
    }
    EXPECT_EQ(records[3]["track"], loop["track"]);
    EXPECT_EQ(records[3]["preview"], nullptr);
    EXPECT_NE(records[4]["track"], loop["track"]);
    EXPECT_EQ(records[4]["layout"], "expansion");

    r = run({"scan", "--csv", "td6.TD4", "in/loop.TD4"});
    EXPECT_EQ(r.status, 1) << "a refused file";
    EXPECT_EQ(r.err, "");
    const auto rows = linesOf(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[0].rfind("path,kind,checksum,layout,edition,editionReason,rideType.code,rideType.name,", 0), 0u)
        << rows[0];
    EXPECT_TRUE(rows[0].ends_with(",preview,reason")) << rows[0];
    // A refused file's reason is its last cell.
    EXPECT_EQ(rows[1].rfind("td6.TD4,rct2-design,original,,", 0), 0u) << rows[1];
    EXPECT_TRUE(rows[1].ends_with(",td6.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). "
                                  "Ridewright edits designs of the first game (.TD4).")) << rows[1];
    EXPECT_EQ(rows[2].rfind("in/loop.TD4,design,original,original,added-attractions,", 0), 0u) << rows[2];
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), std::count(rows[2].begin(), rows[2].end(), ','));

    // The table lines its columns up: every row starts its second column at
    // the same place.
    r = run({"scan", "td6.TD4", "in"});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto table = linesOf(r.out);
    ASSERT_EQ(table.size(), 5u) << r.out;
    EXPECT_TRUE(table[0].ends_with("  reason")) << table[0];
    EXPECT_TRUE(table[1].ends_with("  td6.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). "
                                   "Ridewright edits designs of the first game (.TD4).")) << table[1];
    const std::size_t column = table[0].find("kind");
    for (const std::string& row : table) {
        ASSERT_GT(row.size(), column);
        EXPECT_EQ(row[column - 1], ' ') << row;
        EXPECT_NE(row[column], ' ') << row;
    }
}

// A path the user typed that is not there is a mistake in the command, as
// for every other command; the records of the others still come.
#ifndef _WIN32
// What a walk finds named like a design that is no file is refused in its
// place, with its reason, by every command: never passed over without a
// word, and a pipe never waited on.
TEST_F(BatchCommands, WhatAWalkFindsNamedLikeADesignButNoFileIsRefusedWithItsReason)
{
    fs::create_directory(dir.file("odd"));
    ASSERT_EQ(::mkfifo(dir.file("odd/pipe.TD4").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("odd/socket.td4");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    fs::create_symlink("missing.TD4", dir.path() / "odd" / "nothing.TD4");
    fs::create_symlink("round.Td4", dir.path() / "odd" / "round.Td4");
    fs::create_symlink("/dev/null", dir.path() / "odd" / "null.TD4");
    fs::create_directory_symlink("..", dir.path() / "odd" / "up.TD4");
    writeDesign("odd/real.TD4", LoopDesign);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"odd/nothing.TD4", "Not a regular file (a link to nothing)"},
        {"odd/null.TD4", "Not a regular file (a device)"},
        {"odd/pipe.TD4", "Not a regular file (a named pipe)"},
        {"odd/round.Td4", "Not a regular file (a loop of links)"},
        {"odd/socket.td4", "Not a regular file (a socket)"},
        {"odd/up.TD4", "Not a regular file (a folder)"},
    };
    std::string expectedErr;
    for (const auto& [path, reason] : refused)
        expectedErr += "ridewright-cli: " + path + ": " + reason + "\n";

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"verify", "odd"}, {"info", "odd"}, {"mirror", "-d", "out", "odd"}}) {
        SCOPED_TRACE(args[0]);
        const auto r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, expectedErr);
        EXPECT_NE(r.out, "");
    }

    const auto r = run({"scan", "--json", "odd"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), refused.size() + 1) << r.out;
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const auto record = nlohmann::json::parse(line);
        if (record["path"] == "odd/real.TD4") {
            EXPECT_EQ(record["kind"], "design");
            continue;
        }
        ASSERT_LT(at, refused.size());
        EXPECT_EQ(record["path"], refused[at].first);
        EXPECT_EQ(record["kind"], "unreadable");
        EXPECT_EQ(record["reason"], refused[at].second);
        ++at;
    }
    EXPECT_EQ(at, refused.size());
}
#endif

TEST_F(BatchCommands, ScanOfAPathThatDoesNotExistIsAnError)
{
    for (const char* format : {"--json", "--csv", "--sort=path"}) {
        SCOPED_TRACE(format);
        const auto r = run({"scan", format, "nothere.TD4", "in/loop.TD4"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "ridewright-cli: nothere.TD4: No such file or directory\n");
        EXPECT_EQ(r.out.find("nothere"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("in/loop.TD4"), std::string::npos) << r.out;
    }
    const auto fine = run({"scan", "in"});
    EXPECT_EQ(fine.status, 0) << fine.err;

    // Nothing there at all: the error and no table, header or not.
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{}, {"--json"}, {"--csv"}, {"--sort=path"}}) {
        SCOPED_TRACE(format.empty() ? "table" : format[0]);
        std::vector<std::string> args = {"scan", "nothere.TD4", "nothere.TD4"};
        args.insert(args.end(), format.begin(), format.end());
        const auto none = run(args);
        EXPECT_EQ(none.status, 2);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(linesOf(none.err), std::vector<std::string>(2, "ridewright-cli: nothere.TD4: No such file or directory"));
    }
}

// More files than are ever held between their work and their printing, with
// failures among them: the lines still come in the folder's order.
TEST_F(BatchCommands, ManyFilesAreReportedInOrderWhateverTheThreadsDo)
{
    fs::create_directories(dir.path() / "many");
    Bytes corrupt = test::encodeDesign(LoopDesign);
    corrupt.back() ^= 1;
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many/%03d.TD4", i);
        if (i % 97 == 5)
            test::writeFile(dir.file(name), corrupt);
        else
            writeDesign(name, LoopDesign);
        expected.push_back(std::string(name) + (i % 97 == 5 ? ": checksum mismatch" : ": checksum OK"));
    }
    expected.push_back("in/loop.TD4: checksum OK");

    const auto r = run({"verify", "many", "missing.TD4", "in/loop.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(linesOf(r.err), std::vector<std::string>{"ridewright-cli: missing.TD4: No such file or directory"});
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];

    const auto scan = run({"scan", "--json", "many"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    const auto records = linesOf(scan.out);
    ASSERT_EQ(records.size(), 600u);
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(nlohmann::json::parse(records[i])["path"], expected[i].substr(0, expected[i].find(':')));
}

// info and scan write each file's result over the one the file before it
// in the same slot left, once there are more files than slots (256): a
// clean design after one with a notice, a design after a refused file, each
// must come out as it would alone.
TEST_F(BatchCommands, AResultWrittenOverAnEarlierOneKeepsNothingOfIt)
{
    fs::create_directories(dir.path() / "mixed");
    Bytes noticed = test::encodeDesign(LoopDesign);
    noticed.back() ^= 1;
    const Bytes td6 = test::encodeDesign(test::smallDesign({{7, 0x08}}, {}));
    for (int i = 0; i < 600; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "mixed/%03d.TD4", i);
        if (i % 3 == 0)
            writeDesign(name, LoopDesign);
        else
            test::writeFile(dir.file(name), i % 3 == 1 ? noticed : td6);
    }
    const auto nameOf = [](std::size_t i) {
        char name[32];
        std::snprintf(name, sizeof name, "mixed/%03zu.TD4", i);
        return std::string(name);
    };

    const auto info = run({"info", "--json", "-j", "3", "mixed"});
    EXPECT_EQ(info.status, 1);
    const auto objects = linesOf(info.out);
    ASSERT_EQ(objects.size(), 400u);
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const std::size_t i = k / 2 * 3 + k % 2;
        const auto object = nlohmann::json::parse(objects[k]);
        ASSERT_EQ(object["path"], nameOf(i));
        ASSERT_EQ(object["notices"].size(), i % 3 == 1 ? 1u : 0u) << nameOf(i);
    }

    const auto reports = run({"info", "-j", "3", "mixed"});
    EXPECT_EQ(reports.status, 1);
    std::size_t heads = 0, firstLines = 0;
    for (const std::string& line : linesOf(reports.out)) {
        heads += line.starts_with("mixed/");
        firstLines += line.starts_with("File Format = ");
    }
    EXPECT_EQ(heads, 400u);
    EXPECT_EQ(firstLines, 400u);

    const auto scan = run({"scan", "--json", "-j", "3", "mixed"});
    EXPECT_EQ(scan.status, 1);
    const auto records = linesOf(scan.out);
    ASSERT_EQ(records.size(), 600u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto record = nlohmann::json::parse(records[i]);
        ASSERT_EQ(record["kind"], i % 3 == 2 ? "rct2-design" : "design") << nameOf(i);
        ASSERT_EQ(record["checksum"] == "mismatch", i % 3 == 1) << nameOf(i);
        ASSERT_EQ(record["rideType"].is_null(), i % 3 == 2) << nameOf(i);
        ASSERT_EQ(record["reason"].is_null(), i % 3 != 2) << nameOf(i);
    }
    const auto csv = run({"scan", "--csv", "-j", "3", "mixed"});
    const auto rows = linesOf(csv.out);
    ASSERT_EQ(rows.size(), 601u);
    for (std::size_t i = 0; i < 600; ++i) {
        ASSERT_EQ(rows[i + 1].rfind(nameOf(i) + ",", 0), 0u) << rows[i + 1];
        ASSERT_EQ(std::count(rows[i + 1].begin(), rows[i + 1].end(), ','),
                  std::count(rows[0].begin(), rows[0].end(), ','));
    }
}

TEST_F(BatchCommands, ScanKeepsWhatWhereAsksForInTheOrderSortAsksFor)
{
    writeDesign("td6.TD4", test::smallDesign({{7, 0x08}}, {}));
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> paths;
    } cases[] = {
        {{"--where", "rideType.code=52"}, {"in/loop.TD4", "in/sub/fast.td4"}},
        // Texts compare in any letter case; every condition must hold.
        {{"--where", "mode.name=continuous circuit MODE", "--where", "elements>=4"}, {"in/game.TD4", "in/loop.TD4"}},
        {{"--where", "reason!=x", "--where", "closed=false"}, {"in/loop.TD4", "in/sub/fast.td4"}},
        {{"--where", "kind!=design"}, {"td6.TD4"}},
        // A file without the field comes last, whichever way round.
        {{"--sort", "elements"}, {"in/sub/fast.td4", "in/loop.TD4", "in/game.TD4", "td6.TD4"}},
        {{"--sort", "elements", "--reverse"}, {"in/game.TD4", "in/loop.TD4", "in/sub/fast.td4", "td6.TD4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> args{"scan", "--csv", "in", "td6.TD4"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run(args);
        // The refused file counts whether or not its record is kept.
        ASSERT_EQ(r.status, 1) << r.err;
        auto rows = linesOf(r.out);
        ASSERT_FALSE(rows.empty());
        rows.erase(rows.begin()); // the header
        std::vector<std::string> paths;
        for (const std::string& row : rows)
            paths.push_back(row.substr(0, row.find(',')));
        EXPECT_EQ(paths, c.paths);
    }
    for (const char* wrong : {"speed=3", "excitement", "=3", "rideTypeCode=52", "statistics=1"}) {
        SCOPED_TRACE(wrong);
        const auto r = run({"scan", "in", "--where", wrong});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("ridewright-cli: --where: ", 0), 0u) << r.err;
    }
}

// A folder scan takes each design's preview from the folder's listing; it
// must pick what the window's own look-up on disk picks.
TEST_F(BatchCommands, ScanFindsThePreviewTheWindowWouldOpen)
{
    const Bytes preview = test::samplePreviewFile();
    test::writeFile(dir.file("in/loop.tp4"), preview);
    test::writeFile(dir.file("in/game.tP4"), preview);
    test::writeFile(dir.file("in/game.Tp4"), preview);
    fs::create_directory(dir.path() / "in" / "sub" / "fast.TP4"); // a folder is no preview
    test::writeFile(dir.file("in/sub/fast.td4.TP4"), preview);  // nor is another file's name

    const auto r = run({"scan", "--json", "in"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
#ifdef _WIN32
    // Letter case does not matter there: game.Tp4 was written into game.tP4,
    // which keeps its name.
    const char* expected[] = {"in/game.tP4", "in/loop.tp4", nullptr};
#else
    const char* expected[] = {"in/game.Tp4", "in/loop.tp4", nullptr};
#endif
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto record = nlohmann::json::parse(lines[i]);
        const std::string path = record["path"];
        SCOPED_TRACE(path);
        const std::string onDisk = findCompanionPreview((dir.path() / path).string());
        EXPECT_EQ(onDisk.empty() ? std::string() : fs::relative(onDisk, dir.path()).generic_string(),
                  expected[i] ? expected[i] : "");
        if (expected[i])
            EXPECT_EQ(record["preview"], expected[i]);
        else
            EXPECT_TRUE(record["preview"].is_null());
    }
}

// Packs from old Windows disks carry Latin-1 names; their records must not
// be lost to a JSON encoder that insists on UTF-8. (On Windows itself names
// are UTF-16, and every one of them has a UTF-8 spelling.)
#ifndef _WIN32
TEST_F(BatchCommands, ANameThatIsNotUtf8KeepsItsRecordsWithTheBadByteReplaced)
{
    fs::create_directories(dir.path() / "latin");
    writeDesign("latin/caf\xE9.TD4", LoopDesign);
    writeDesign("latin/copy.TD4", LoopDesign);
    const std::string shown = "latin/caf\xEF\xBF\xBD.TD4";
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"scan", "--json", "latin"}, 0},
        {{"info", "--json", "latin"}, 0},
        {{"duplicates", "--json", "latin"}, 0},
        {{"plan", "--json", "-d", "out", "latin"}, 1}, // the small loop is not a closed circuit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(shown), std::string::npos) << r.out;
        for (const std::string& line : linesOf(r.out))
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}
#endif

TEST(Progress, LineGivesCountTotalAndRate)
{
    const struct {
        std::size_t done, total;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 10, 0.0, "0/10 files, 0.0 per second"},
        {3, 10, 2.0, "3/10 files, 1.5 per second"},
        {500, 1000, 2.0, "500/1000 files, 250 per second"},
        {1000, 1000, 0.5, "1000/1000 files, 2000 per second"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::progressText(c.done, c.total, c.seconds), c.text);
}

} // namespace
} // namespace rw
