/*
 * Runs the command line tool on small track designs and checks four things: the exit status, the
 * text on stdout, the text on stderr and the files left in the folder. A test writes its inputs
 * into the fixture's temporary folder, runs a command with names relative to that folder, then
 * decodes what was written and compares it byte for byte with an edited copy of the input. Status
 * 0 is success, 1 a design or choice that is refused, 2 trouble with files or arguments. Expected
 * messages are whole strings, so a change of wording in the tool has to be made here too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;
using test::runCli;

namespace fs = std::filesystem;

// Names of files and folders directly inside the folder, without descending. directory_iterator
// gives no fixed order, so the names are sorted by character code to make listings comparable;
// capitals come first, which is why "turned.TP4" precedes "turned.td4" below. A folder that does
// not exist throws and fails the test.
std::vector<std::string> folderListing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Ends every line with a newline, the last one included, as the tool prints a report. An empty
// list gives an empty string.
std::string lines(const std::vector<std::string>& text)
{
    std::string out;
    for (const std::string& line : text)
        out += line + "\n";
    return out;
}

// Each line parsed on its own, as a reader of JSON Lines does.
std::vector<nlohmann::json> jsonLines(const std::string& text)
{
    std::vector<nlohmann::json> objects;
    std::size_t start = 0;
    // Steps from newline to newline, so text after the last newline is never parsed. Malformed
    // JSON throws from parse and fails the test.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        objects.push_back(nlohmann::json::parse(text.substr(start, end - start)));
        EXPECT_TRUE(objects.back().is_object());
    }
    // After a final newline start equals the size of the text; a last line cut short leaves it
    // smaller. Empty output passes with no objects, so callers check the count themselves or use
    // at().
    EXPECT_EQ(start, text.size()) << "output ends without a newline";
    return objects;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and none
// sees another's files.
class DesignCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    // Takes the plain bytes of a design and stores them encoded, so files that are already encoded
    // go through test::writeFile instead. In test::smallDesign the first list holds pairs of
    // offset and value, and the second the track bytes, which start at offset 56: {{0, 52}}, {16,
    // 0} gives ride type 52 and a single piece 16.
    void writeDesign(const std::string& name, const Bytes& design) { test::writeFile(dir.file(name), test::encodeDesign(design)); }
    // The temporary folder is passed along with the arguments, so names in args, in messages and
    // in printed results are all relative to it.
    test::CliResult run(const std::vector<std::string>& args) { return runCli(args, dir.path().string()); }
};

// The game's own file, whose figures are known.
const std::vector<std::string> GameDesignReport = {
    "File Format = 1st Expansion pack (AA/CF)",
    "Ride type = Wooden Roller Coaster",
    "Vehicle type = Wooden Roller Coaster Train",
    "Operating Mode = Continuous Circuit Mode",
    "Color scheme = All vehicles are same color",
    "# of Trains = 1",
    "# Cars/Trains = 2",
    "Speed = 0 mph",
    "Max Speed =    4 mph",
    "Avg Speed =    2 mph",
    "Ride Length =  54 feet",
    "Pos G's =     0.96",
    "Neg G's =     0.96",
    "Lat G's =     0.32",
    "# Inversions = 0",
    "# drops =      0",
    "Highest drop = 0 feet",
    "Excitement =   0.10",
    "Intensity =    3.20",
    "Nausea =       0.10",
};

// Covers a file with known figures and a made-up one whose vehicle and mode do not suit the ride.
// Info has to show what is in the file, without the corrections that set and high-speed make.
TEST_F(DesignCommands, InfoPrintsTheReportAsStored)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    auto r = run({"info", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, lines(GameDesignReport));

    // A vehicle and mode the rules would correct are shown as stored.
    writeDesign("odd.TD4", test::smallDesign({{0, 52}, {1, 42}, {6, 0}, {40, 6}}, {}));
    r = run({"info", "odd.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Vehicle type = Ferris Wheel\nOperating Mode = Normal Mode\n"), std::string::npos) << r.out;
    // Byte 40 holds 6, which is displayed as 14 mph; set turns 14 back into 6 further down.
    EXPECT_NE(r.out.find("Speed = 14 mph\n"), std::string::npos) << r.out;
}

// With more than one input each report gets a heading with its file name, and a blank line
// separates the reports. A file that cannot be opened costs the status but not the reports after
// it.
TEST_F(DesignCommands, InfoOnSeveralFilesHeadsEachReportAndGoesOnPastAMissingOne)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    // For a maze byte 40 counts guests, so the 12 stored here appears as "max # on ride = 12" and
    // not as a speed.
    const Bytes maze = test::smallDesign({{0, 20}, {40, 12}}, {});
    writeDesign("maze.TD4", maze);
    const auto r = run({"info", "game.TD4", "missing.TD4", "maze.TD4"});
    EXPECT_EQ(r.status, 2);
    // Messages come in the order of the inputs: first the missing file, then the notice that
    // maze.TD4 is not of the usual size. Designs straight from smallDesign draw this notice, and
    // it does not change the status by itself; test::gameSized avoids it where stderr is to stay
    // empty.
    EXPECT_EQ(r.err, "ridewright-cli: missing.TD4: No such file or directory\n" + test::sizeNotice("maze.TD4", maze));
    const std::string expectedStart = "game.TD4:\n" + lines(GameDesignReport) + "\nmaze.TD4:\n"
                                    + "File Format = Original RCT\nRide type = Hedge Maze\n";
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(r.out.find("\nmax # on ride = 12\n"), std::string::npos);
    // Two blocks of a heading and 20 report lines, 2 * 21, and the blank line between them. The
    // missing file adds nothing to stdout.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2 * 21 + 1);
}

// A single input prints one JSON document, several print one object to a line. The "stored" part
// carries the numbers as they are in the file, while "report" carries the finished text lines.
TEST_F(DesignCommands, InfoAsJson)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    // The values are picked so that stored and displayed figures differ. Bytes 43 and 44 form one
    // number with the low byte first, 0x0152 or 338. Byte 46 is signed, so 0xF6 is -10. Byte 48,
    // 0xE3, has high bits set that do not belong to the number of inversions.
    writeDesign("neg.TD4", test::smallDesign({{0, 22}, {7, 0x03}, {43, 0x52}, {44, 0x01}, {46, 0xF6}, {48, 0xE3}}, {}));

    auto r = run({"info", "--json", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto one = nlohmann::json::parse(r.out);
    ASSERT_TRUE(one.is_object());
    EXPECT_EQ(one["path"], "game.TD4");
    EXPECT_EQ(one["report"].get<std::vector<std::string>>(), GameDesignReport);
    EXPECT_EQ(one["rideType"], (nlohmann::json{{"code", 0}, {"name", "Wooden Roller Coaster"}}));
    EXPECT_EQ(one["vehicle"]["code"], 2);
    EXPECT_EQ(one["mode"]["code"], 1);
    EXPECT_EQ(one["layout"], "expansion");
    // The stored length of 50 is the one the report gives as 54 feet, so the unconverted number
    // must be what appears here.
    EXPECT_EQ(one["stored"]["rideLength"], 50);
    EXPECT_EQ(one["stored"]["size"], 8198);

    // Several files: one object a line.
    r = run({"info", "--json", "game.TD4", "neg.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto several = jsonLines(r.out);
    ASSERT_EQ(several.size(), 2u);
    EXPECT_EQ(several[0]["path"], "game.TD4");
    const auto& neg = several[1];
    EXPECT_EQ(neg["path"], "neg.TD4");
    EXPECT_EQ(neg["rideType"]["code"], 22);
    // A colour scheme code without a name still yields an object with its code, and "?" in place
    // of the name.
    EXPECT_EQ(neg["colourScheme"], (nlohmann::json{{"code", 3}, {"name", "?"}}));
    EXPECT_EQ(neg["layout"], "original");
    EXPECT_EQ(neg["stored"]["rideLength"], 338);
    EXPECT_EQ(neg["stored"]["negativeG"], -10);
    EXPECT_EQ(neg["stored"]["inversions"], 0xE3);
    // The stored -10 is displayed as 3.20, without a sign.
    EXPECT_EQ(neg["report"][12], "Neg G's =     3.20");
    // Of 0xE3 only the low part counts as inversions, which leaves 3; "stored" above keeps the
    // whole byte.
    EXPECT_EQ(neg["report"][14], "# Inversions = 3");
}

// Checks the figures a program would read, next to the report lines meant for people: their names
// and order, their values, their JSON kinds, and null where a figure does not apply to the ride.
TEST_F(DesignCommands, InfoAsJsonAddsTheFiguresAsTypedValuesAndTheNotices)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    const Bytes karts = test::smallDesign({{0, 22}, {40, 5}, {46, 0xF6}, {48, 0xE3}, {52, 32}}, {});
    writeDesign("karts.TD4", karts);

    auto r = run({"info", "--json", "game.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    // ordered_json keeps the keys as printed. Plain nlohmann::json sorts them, and the order
    // compared below would be lost.
    const auto one = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : one.items())
        keys.push_back(key);
    // The design's record, as scan and plan give it, then info's own.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "path", "layout", "edition", "editionReason", "rideType", "vehicle", "mode", "colourScheme",
                        "trains", "carsPerTrain", "speedMph", "maxGuests", "laps", "maxSpeedMph", "averageSpeedMph",
                        "rideLengthFeet", "positiveG", "negativeG", "lateralG", "inversions", "drops",
                        "highestDropFeet", "excitement", "intensity", "nausea", "statisticsBeforeTrackChange", "elements",
                        "track", "closed",
                        "circuitProblem", "tiles", "minHeightLandSteps", "maxHeightLandSteps", "report", "stored",
                        "notices"}));
    // The report's figures, GameDesignReport line by line.
    const auto expected = nlohmann::ordered_json::parse(R"({
        "layout": "expansion",
        "rideType": {"code": 0, "name": "Wooden Roller Coaster"},
        "vehicle": {"code": 2, "name": "Wooden Roller Coaster Train"},
        "mode": {"code": 1, "name": "Continuous Circuit Mode"},
        "colourScheme": {"code": 0, "name": "All vehicles are same color"},
        "trains": 1, "carsPerTrain": 2, "speedMph": 0, "maxGuests": null, "laps": null,
        "maxSpeedMph": 4, "averageSpeedMph": 2, "rideLengthFeet": 54,
        "positiveG": 0.96, "negativeG": 0.96, "lateralG": 0.32,
        "inversions": 0, "drops": 0, "highestDropFeet": 0,
        "excitement": 0.1, "intensity": 3.2, "nausea": 0.1})");
    // Equal numbers compare equal across kinds, so the kinds are checked too.
    for (const auto& [key, value] : expected.items()) {
        SCOPED_TRACE(key);
        // Asking for an absent key here would create it as null, which is just what maxGuests and
        // laps expect. The comparison of the whole key list above is what proves that they are
        // present.
        EXPECT_EQ(one[key], value);
        // For nlohmann::json 4 and 4.0 are equal, so a figure that changed from a whole number to
        // a fraction would pass the line above and is caught here.
        EXPECT_EQ(one[key].type(), value.type());
    }
    // A design without notices has an empty array, not null and not a missing key, so readers can
    // loop over it without a check.
    EXPECT_EQ(one["notices"], nlohmann::json::array());

    // Go karts count laps; the stored bytes stay as stored, apart from the figures.
    r = run({"info", "--json", "game.TD4", "karts.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The second line belongs to karts.TD4; at() throws if the tool printed fewer lines, which
    // fails the test at this point.
    const auto k = jsonLines(r.out).at(1);
    // Byte 40 is 5, and for this ride type it means laps. The same byte must not be given as a
    // speed too, so speedMph is null.
    EXPECT_EQ(k["laps"], 5);
    EXPECT_TRUE(k["speedMph"].is_null());
    EXPECT_EQ(k["stored"]["inversions"], 0xE3);
    EXPECT_EQ(k["inversions"], 3);
    EXPECT_EQ(k["stored"]["negativeG"], -10);
    EXPECT_EQ(k["negativeG"], 3.2);
    // Byte 52 holds 32, tenths of a point: 3.2.
    EXPECT_EQ(k["intensity"], 3.2);
    ASSERT_EQ(k["notices"].size(), 1u);
    EXPECT_EQ(r.err, test::sizeNotice("karts.TD4", karts));
    // The notice in the JSON is the stderr message without the program and file name in front and
    // the newline behind, so both have to come from the same text.
    EXPECT_EQ("ridewright-cli: karts.TD4: " + k["notices"][0].get<std::string>() + "\n", r.err);
}

// The status of a run over several files is the highest that occurred: a refused design gives 1, a
// missing file 2, and a good file after them does not lower it.
TEST_F(DesignCommands, InfoGoesOnPastARefusedFileAndTheWorstStatusWins)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    // The 0x08 in byte 7 is what makes this otherwise plain design count as one of the later
    // game's.
    writeDesign("td6.TD4", test::smallDesign({{7, 0x08}}, {}));
    const std::string refusal = "ridewright-cli: td6.TD4: td6.TD4 is a RollerCoaster Tycoon 2 track design (.TD6).";

    auto r = run({"info", "td6.TD4", "game.TD4"});
    EXPECT_EQ(r.status, 1);
    // The heading stays although just one report is printed, because it depends on the number of
    // inputs and not on how many succeed. No blank line comes before it, as no report precedes it.
    EXPECT_EQ(r.out, "game.TD4:\n" + lines(GameDesignReport));
    // rfind with position 0 tests whether the text starts with the refusal; the message goes on
    // after that.
    EXPECT_EQ(r.err.rfind(refusal, 0), 0u) << r.err;

    r = run({"info", "--json", "game.TD4", "td6.TD4"});
    EXPECT_EQ(r.status, 1);
    const auto all = jsonLines(r.out);
    // A refused file leaves no line in the JSON output, so the number of lines can be smaller than
    // the number of inputs.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["path"], "game.TD4");

    r = run({"info", "td6.TD4", "missing.TD4", "game.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(refusal, 0), 0u) << r.err;
    // The newline searched for in front shows that this message begins a line of its own after the
    // refusal of the first file.
    EXPECT_NE(r.err.find("\nridewright-cli: missing.TD4: No such file or directory\n"), std::string::npos) << r.err;
}

// Mirrors a design, checks the exact bytes that change, then mirrors the result twice to show that
// the operation undoes itself.
TEST_F(DesignCommands, MirrorWritesTheMirroredDesignUnderTheMirrorName)
{
    const Bytes design = test::smallDesign({{0, 52}}, {16, 0x10, 0, 0, 81, 0x80, 212, 17});
    writeDesign("loop.TD4", design);

    auto r = run({"mirror", "loop.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loop.TD4 -> loopMirror.TD4\n");
    // What is written is the design as opened; Normal Mode, which the
    // rules do not offer this ride, is the game's own and stays.
    const Bytes opened = design;
    Bytes expected = opened;
    // Pieces lie at even offsets from 56, each followed by a byte that mirroring leaves alone.
    // Left and right partners swap codes: 16 becomes 17, 81 becomes 82 and 212 becomes 211. Piece
    // 0 at offset 58 has no side and stays.
    expected[56] = 17;
    expected[60] = 82;
    expected[62] = 211;
    EXPECT_EQ(test::readDesign(dir.file("loopMirror.TD4")), expected);
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"loop.TD4", "loopMirror.TD4"}));

    // Mirroring the mirror gives the first design back, under the first name.
    r = run({"mirror", "loopMirror.TD4", "-o", "again.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readDesign(dir.file("again.TD4")), opened);
    // Without -o the name loses its "Mirror" ending instead of gaining a second one. That leads
    // back to loop.TD4, which still exists, hence --force.
    r = run({"mirror", "loopMirror.TD4", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loopMirror.TD4 -> loop.TD4\n");
    EXPECT_EQ(test::readDesign(dir.file("loop.TD4")), opened);
}

// On Windows both separate folders, as path_names' own tests check.
#ifndef _WIN32
TEST_F(DesignCommands, ColonsAndBackslashesAreOrdinaryCharactersOfANameHere)
{
    // Two names that differ before a ":" or a "\\" are two designs, and
    // each keeps its whole name.
    const Bytes design = test::smallDesign({{0, 52}}, {16, 0});
    writeDesign("a:loop.TD4", design);
    writeDesign("b\\loop.TD4", design);
    fs::create_directory(dir.path() / "out");
    const auto r = run({"mirror", "-d", "out", "a:loop.TD4", "b\\loop.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folderListing(dir.path() / "out"), (std::vector<std::string>{"a:loopMirror.TD4", "b\\loopMirror.TD4"}));
}
#endif

// A refusal must come before any output. Both designs get a preview beside them, so the listing
// would also show a preview mirrored without its design.
TEST_F(DesignCommands, MirrorRefusesAMazeAndACourseItWouldOpenAndWritesNothing)
{
    const struct {
        const char* name;
        // The first design has a ride type that is refused as a whole. The second has one that can
        // be mirrored in general but not with this hole; the message counts pieces from 1, so the
        // fourth pair of track bytes is piece 4.
        Bytes design;
        std::string why;
    } cases[] = {
        {"maze.TD4", test::smallDesign({{0, 20}}, {16, 0}), "Sorry... unable to change Mazes"},
        // Station, flat, a right turn, hole D twice and a right turn: closed.
        {"golf.TD4", test::smallDesign({{0, 67}, {1, 68}, {6, 1}}, {2, 0, 0, 0, 51, 0, 204, 0, 204, 0, 51, 0}),
         "This track cannot be mirrored: piece 4 (minigolf hole d) would become minigolf hole e, and Miniature "
         "Golf takes only one of the two."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeDesign(c.name, c.design);
        // Cuts off the four characters of ".TD4" to give the preview the same stem as the design.
        const std::string stem = std::string(c.name).substr(0, std::string(c.name).size() - 4);
        test::writeFile(dir.file(stem + ".TP4"), test::samplePreviewFile());
        const auto before = folderListing(dir.path());

        const auto r = run({"mirror", c.name, "-o", "out.TD4"});
        EXPECT_EQ(r.status, 1);
        // The size notice comes first because it is raised on opening the design, before mirroring
        // is tried and refused.
        EXPECT_EQ(r.err, test::sizeNotice(c.name, c.design) + "ridewright-cli: " + c.name + ": " + c.why + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(folderListing(dir.path()), before);
    }
}

// Eleven bytes of text decode to something the size of a design's head, but
// their first block runs past the end and their checksum is no game's.
TEST_F(DesignCommands, ATextFileIsNoDesignToAnyCommand)
{
    const std::string text = "hello world";
    test::writeFile(dir.file("hello.TD4"), Bytes(text.begin(), text.end()));
    const auto before = folderListing(dir.path());
    const std::string refusal = "ridewright-cli: hello.TD4: hello.TD4 is not a track design (damaged or another kind of file).\n";

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"mirror", "hello.TD4"}, {"info", "hello.TD4"}, {"high-speed", "hello.TD4", "-o", "out.TD4"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, refusal) << args[0];
        EXPECT_EQ(folderListing(dir.path()), before) << args[0];
    }
    // A record, and the status of a refused file.
    const auto r = run({"scan", "--json", "hello.TD4"});
    ASSERT_EQ(r.status, 1) << r.err;
    // For scan the verdict is its result, so it goes to stdout as a record and stderr stays empty.
    // The exit status still tells a script that the file was refused.
    EXPECT_EQ(r.err, "");
    const auto records = jsonLines(r.out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["kind"], "not-a-design");
    EXPECT_EQ(records[0]["checksum"], "mismatch");
}

// The preview is found although its ending is written ".tP4", and it follows the design to the
// folder and stem given with -o.
TEST_F(DesignCommands, MirrorAlsoMirrorsTheCompanionPreviewInAnyLetterCase)
{
    writeDesign("loop.TD4", test::smallDesign({{0, 52}}, {16, 0}));
    Bytes preview = test::samplePreviewFile();
    preview[test::rowStart(7) + 129] = 0x33; // an odd header comes out canonical
    test::writeFile(dir.file("loop.tP4"), preview);
    fs::create_directory(dir.file("out"));

    const auto r = run({"mirror", "loop.TD4", "-o", "out/turned.td4"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The design keeps the ending asked for, ".td4", while the new preview gets ".TP4" and not the
    // odd spelling of its source.
    EXPECT_EQ(r.out, "loop.TD4 -> out/turned.td4\nloop.tP4 -> out/turned.TP4\n");
    EXPECT_EQ(folderListing(dir.file("out")), (std::vector<std::string>{"turned.TP4", "turned.td4"}));

    // As a save after mirroring writes it: a whole file with the canonical
    // table, each row's pixels reversed behind canonical headers.
    const Bytes written = test::readFile(dir.file("out/turned.TP4"));
    ASSERT_EQ(written.size(), 52000u);
    // A row has 254 pixels, numbered 0 to 253, so the pixel at x comes from 253 - x: the first
    // from 253, the last from 0.
    const Bytes canonical = test::previewFile([](int x, int y) { return test::samplePixel(253 - x, y); });
    EXPECT_EQ(written, canonical);
}

// A preview picture stands for the design beside it, as in the window: the
// design is mirrored under its own name, with that preview, and a preview
// with no design beside it is refused.
TEST_F(DesignCommands, APreviewPictureStandsForTheDesignBesideIt)
{
    // Brought to the usual size so that no notice is printed and stderr can be compared with an
    // empty string. The lower case ending is there to show that it is carried over to the mirrored
    // name.
    writeDesign("loop.td4", test::gameSized(test::smallDesign({{0, 52}}, {16, 0})));
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    fs::create_directory(dir.file("out"));

    auto r = run({"mirror", "loop.TP4", "-d", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "loop.td4 -> out/loopMirror.td4\nloop.TP4 -> out/loopMirror.TP4\n");
    EXPECT_EQ(folderListing(dir.file("out")), (std::vector<std::string>{"loopMirror.TP4", "loopMirror.td4"}));

    // With no design of that stem in the folder the preview has nothing to stand for. The refusal
    // names the file that was looked for, and info treats the case just as mirror does.
    test::writeFile(dir.file("lone.TP4"), test::samplePreviewFile());
    const auto before = folderListing(dir.path());
    for (const char* command : {"mirror", "info"}) {
        r = run({command, "lone.TP4"});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "ridewright-cli: lone.TP4: lone.TP4 is a preview picture; the design lone.TD4 is not beside it.\n")
            << command;
        EXPECT_EQ(folderListing(dir.path()), before) << command;
    }
}

// One of the two outputs is free and the other is taken. Nothing may be written then, or the
// folder would hold a new design beside a preview of something else.
TEST_F(DesignCommands, MirrorRefusesBeforeWritingWhenAnyOutputExists)
{
    const Bytes loop = test::smallDesign({{0, 52}}, {16, 0});
    writeDesign("loop.TD4", loop);
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("loopMirror.TP4"), {1, 2, 3});

    auto r = run({"mirror", "loop.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, test::sizeNotice("loop.TD4", loop)
                         + "ridewright-cli: loopMirror.TP4: File exists (use --force to replace it)\n");
    // This name was free, so the design's absence shows that all outputs are checked before the
    // first is written.
    EXPECT_FALSE(fs::exists(dir.file("loopMirror.TD4")));
    EXPECT_EQ(test::readFile(dir.file("loopMirror.TP4")), (Bytes{1, 2, 3}));

    r = run({"mirror", "loop.TD4", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("loopMirror.TD4")));
    EXPECT_EQ(test::readFile(dir.file("loopMirror.TP4")).size(), 52000u);
}

// An existing preview counts as the target even if its ending is in another letter case. Otherwise
// a second preview for the same design could appear beside it on file systems that tell the cases
// apart.
TEST_F(DesignCommands, MirrorReplacesAPreviewTargetInAnyLetterCase)
{
    writeDesign("loop.TD4", test::smallDesign({{0, 52}}, {16, 0}));
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("loopMirror.tp4"), {1, 2, 3});

    auto r = run({"mirror", "loop.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("ridewright-cli: loopMirror.tp4: File exists (use --force to replace it)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4", "loopMirror.tp4"}));

    r = run({"mirror", "loop.TD4", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With --force the existing file is replaced under the name it has, ".tp4", and that name is
    // the one reported.
    EXPECT_EQ(r.out, "loop.TD4 -> loopMirror.TD4\nloop.TP4 -> loopMirror.tp4\n");
    EXPECT_EQ(folderListing(dir.path()),
              (std::vector<std::string>{"loop.TD4", "loop.TP4", "loopMirror.TD4", "loopMirror.tp4"}));
    EXPECT_EQ(test::readFile(dir.file("loopMirror.tp4")),
              test::previewFile([](int x, int y) { return test::samplePixel(253 - x, y); }));
}

// Here the failure arises while writing, after the checks have passed, and the design must not
// remain without its preview.
TEST_F(DesignCommands, MirrorWritesTheDesignAndItsPreviewTogetherOrNeither)
{
    writeDesign("loop.TD4", test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0})));
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    // The preview cannot be written, and the design comes first.
    fs::create_directory(dir.file("loopMirror.TP4"));

    // --force gets past the refusal for an existing name, so that the folder in the way is met
    // when the preview is put in place.
    const auto r = run({"mirror", "loop.TD4", "--force"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("ridewright-cli: loopMirror.TP4: ", 0), 0u) << r.err;
    // A single message for the pair, and no line on stdout claiming that the design was written.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    // Shows two things at once: loopMirror.TD4 is not there, and no temporary file was left
    // behind.
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4", "loopMirror.TP4"}));
    EXPECT_TRUE(fs::is_empty(dir.file("loopMirror.TP4")));
}

// A preview that is no file (a folder, a pipe) is named, as one that cannot
// be read is, and the design is mirrored without it; the pipe is never
// waited on.
TEST_F(DesignCommands, MirrorNamesAPreviewThatIsNoFileAndMirrorsTheDesignAlone)
{
    const struct {
        // Serves as the trace label and also as the words in brackets in the expected message, so
        // it has to match the tool's wording.
        const char* kind;
        bool (*make)(const std::string&);
    } cases[] = {
        {"a folder", [](const std::string& path) { return fs::create_directory(path); }},
#ifndef _WIN32
        {"a named pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
#endif
    };
    writeDesign("loop.TD4", test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0})));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous round left. remove_all accepts a name that does not exist, as
        // in the first round, and removes a folder as well as a pipe.
        fs::remove_all(dir.file("loop.TP4"));
        fs::remove_all(dir.file("out"));
        ASSERT_TRUE(c.make(dir.file("loop.TP4")));

        const auto r = run({"mirror", "loop.TD4", "-d", "out"});
        // The trouble with the preview is a notice and not an error: the status stays 0 and the
        // design is written.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::string("ridewright-cli: loop.TD4: Cannot open file loop.TP4: Not a regular file (")
                             + c.kind + "). The design opens without its preview.\n");
        EXPECT_EQ(r.out, "loop.TD4 -> out/loopMirror.TD4\n");
        EXPECT_EQ(folderListing(dir.file("out")), std::vector<std::string>{"loopMirror.TD4"});
    }
}

// What a killed run left in a folder is cleared by the next run that writes
// there, which says so once.
TEST_F(DesignCommands, AWriteIntoAFolderClearsWhatAKilledRunLeftThere)
{
    writeDesign("loop.TD4", test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0})));
    writeDesign("lift.TD4", test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0})));
    fs::create_directory(dir.file("out"));
    for (const char* name : {".rw-Ab12Cd", ".rw-xy34zw"}) {
        test::writeFile(dir.file(std::string("out/") + name), {1, 2, 3});
        // Set back three hours, because a file of this kind written just now could belong to a run
        // that is still at work.
        fs::last_write_time(dir.file(std::string("out/") + name),
                            fs::file_time_type::clock::now() - std::chrono::hours(3));
    }

    const auto r = run({"mirror", "-d", "out", "loop.TD4", "lift.TD4"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Two designs are written into the folder, yet the clearing is reported in one line with the
    // total for both files.
    EXPECT_EQ(r.err, "ridewright-cli: out: Removed 2 temporary files (.rw-...) that an earlier run left behind\n");
    EXPECT_EQ(folderListing(dir.file("out")), (std::vector<std::string>{"liftMirror.TD4", "loopMirror.TD4"}));
}

// Converts the expansion layout to the original one, which has a shorter head, and checks that a
// design already in that layout is reported without being written again.
TEST_F(DesignCommands, ConvertWritesTheOriginalLayoutOrNothing)
{
    test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4"));
    const Bytes old = test::readDesign(dir.file("game.TD4"));

    auto r = run({"convert", "game.TD4", "-o", "old.TD4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes converted = test::readDesign(dir.file("old.TD4"));
    // The head shrinks from 196 bytes to 56, so 140 are dropped: 8198 - 140 = 8058.
    ASSERT_EQ(converted.size(), 8058u);
    // Just the two low bits of byte 7, which hold the colour scheme, are kept; the bits above them
    // must be cleared for the new file to read as the original layout.
    EXPECT_EQ(converted[7], old[7] & 3);
    // The track bytes are moved, not changed: those from 196 on now start at 56.
    EXPECT_TRUE(std::equal(old.begin() + 196, old.end(), converted.begin() + 56));

    r = run({"info", "old.TD4"});
    EXPECT_EQ(r.out.substr(0, 27), "File Format = Original RCT\n");

    r = run({"convert", "old.TD4", "-o", "older.TD4"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "old.TD4: already in the original layout, nothing written\n");
    EXPECT_FALSE(fs::exists(dir.file("older.TD4")));

    // Convert has no name of its own to offer, so leaving out the output is an error of usage.
    r = run({"convert", "game.TD4"});
    EXPECT_EQ(r.status, 2);
}

TEST_F(DesignCommands, HighSpeedSetsModeAndSpeedThenCorrectsTheVehicle)
{
    const struct {
        const char* what;
        std::uint8_t rideType, vehicle, vehicleAfter;
    } cases[] = {
        {"general ride keeps an allowed vehicle", 52, 2, 2},
        {"general ride loses a vehicle no edition has", 52, 74, 0},
        {"general ride keeps a vehicle of the game never offered", 52, 42, 42},
    };
    // Declared outside the loop because the run after it uses in.TD4 as the last round left it,
    // and the expected size notice is worked out from the same bytes.
    Bytes design;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        design = test::smallDesign({{0, c.rideType}, {1, c.vehicle}, {6, 6}, {40, 10}}, {16, 0});
        writeDesign("in.TD4", design);
        const auto r = run({"high-speed", "in.TD4", "-o", "fast.TD4", "--force"});
        ASSERT_EQ(r.status, 0) << r.err;
        Bytes expected = design;
        // Vehicle 74 falls back to 0, while 2 and 42 stay. Mode and speed become 3 and 255 in all
        // three rounds, and every other byte has to be the same as before.
        expected[1] = c.vehicleAfter;
        expected[6] = 3;
        expected[40] = 255;
        EXPECT_EQ(test::readDesign(dir.file("fast.TD4")), expected);
    }

    // fast.TD4 is still there from the loop, so the same command without --force has to stop.
    const auto r = run({"high-speed", "in.TD4", "-o", "fast.TD4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, test::sizeNotice("in.TD4", design)
                         + "ridewright-cli: fast.TD4: File exists (use --force to replace it)\n");
}

// These rides do not have the mode, so the command refuses them instead of writing a design with a
// mode that does not fit. --force lifts the check on existing files and has no say in this.
TEST_F(DesignCommands, HighSpeedIsRefusedWhereTheRideCannotRunPoweredLaunch)
{
    const struct {
        std::uint8_t rideType, vehicle;
        const char* refusal;
    } cases[] = {
        {12, 75, "Whoa Belly cannot run Powered Launch Mode"},
        {67, 0, "Miniature Golf cannot run Powered Launch Mode"},
        {20, 5, "Hedge Maze cannot run Powered Launch Mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const Bytes design = test::gameSized(test::smallDesign({{0, c.rideType}, {1, c.vehicle}, {6, 6}}, {16, 0}));
        writeDesign("in.TD4", design);
        const auto r = run({"high-speed", "in.TD4", "-o", "fast.TD4", "--force"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("ridewright-cli: in.TD4: ") + c.refusal + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir.file("fast.TD4")));
    }
}

// The entries of one of the choices command's lists, as a refusal names them:
// "0 Roller Coaster Train, 1 ...".
std::string listedEntries(const std::string& choicesOut, const std::string& list)
{
    std::string entries;
    bool in = false;
    for (const std::string& line : test::linesOf(choicesOut)) {
        // Entries start with two spaces or with "* ", and any other line ends the current list.
        // With "Vehicles" wanted, the line "Vehicles:" turns copying on, "* 2 Wooden Roller
        // Coaster Train" adds "2 Wooden Roller Coaster Train", and the next heading turns copying
        // off.
        if (!line.starts_with("  ") && !line.starts_with("* ")) {
            in = line == list + ":";
            continue;
        }
        if (in)
            entries += (entries.empty() ? "" : ", ") + line.substr(2);
    }
    return entries;
}

// A flat track that many ride types take, vehicle 2 and Continuous Circuit
// Mode, speed byte 10.
const Bytes FlatDesign = test::gameSized(test::smallDesign({{0, 0}, {1, 2}, {6, 1}, {40, 10}}, {0, 0}));

// Entries can be given by code or by name in any letter case. Changing one of them may change
// another that no longer fits: ride type 67 alone turns vehicle 2 into 68.
TEST_F(DesignCommands, SetChoosesAsTheWindowsListsDoRideTypeFirst)
{
    const struct {
        std::vector<std::string> options;
        // What bytes 0, 1, 6 and 40 must hold afterwards. Speeds are given in mph and stored on
        // the byte's own scale: 14 becomes 6, 574 becomes 255 and 0 stays 0. Where no speed is
        // given the 10 in the design stays.
        std::uint8_t rideType, vehicle, mode, speed;
    } cases[] = {
        // The ride type comes first whatever the order given, and its list
        // of vehicles is the one the vehicle is looked up in; golf also
        // takes its own mode.
        {{"--vehicle", "golfers", "--ride-type", "MINIATURE golf"}, 67, 68, 1, 10},
        {{"--ride-type", "67"}, 67, 68, 1, 10},
        {{"--mode", "Powered Launch Mode", "--speed", "14"}, 0, 2, 3, 6},
        {{"--speed", "574", "--mode", "3"}, 0, 2, 3, 255},
        {{"--mode", "3", "--speed", "0"}, 0, 2, 3, 0},
        {{"--vehicle", "0"}, 0, 0, 1, 10},
    };
    for (const auto& c : cases) {
        // Joins the first option and its value, so each row needs at least two entries.
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        writeDesign("flat.TD4", FlatDesign);
        std::vector<std::string> args = {"set", "flat.TD4", "-o", "out.TD4", "--force"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "flat.TD4 -> out.TD4\n");
        Bytes expected = FlatDesign;
        expected[0] = c.rideType;
        expected[1] = c.vehicle;
        expected[6] = c.mode;
        expected[40] = c.speed;
        // Compares the whole design, so a byte changed beyond the four set above fails as well.
        EXPECT_EQ(test::readDesign(dir.file("out.TD4")), expected);
    }
}

TEST_F(DesignCommands, SetRefusesWhatTheListsDoNotOfferNamingWhatTheyDo)
{
    writeDesign("flat.TD4", FlatDesign);
    const auto lists = run({"choices", "flat.TD4"});
    ASSERT_EQ(lists.status, 0) << lists.err;
    const std::string rideTypes = listedEntries(lists.out, "Ride types");
    const std::string vehicles = listedEntries(lists.out, "Vehicles");
    // Stops early with a clear message if the layout of the choices output no longer suits
    // listedEntries; otherwise the refusals below would all fail for that reason.
    ASSERT_NE(vehicles.find("2 Wooden Roller Coaster Train"), std::string::npos) << vehicles;

    const std::string noSpeed = "Continuous Circuit Mode shows no speed; the speed is set only in Powered Launch "
                                "Mode, Upward Launch Mode, Station to Station Mode and Downward Launch Mode";
    const struct {
        std::vector<std::string> options;
        std::string refusal;
    } cases[] = {
        {{"--vehicle", "golfers"}, "Vehicle \"golfers\" is not offered for this ride; the list offers " + vehicles},
        {{"--ride-type", "Hedge Maze"},
         "Ride type \"Hedge Maze\" is not offered for this track; the list offers " + rideTypes},
        {{"--ride-type", "20"}, "Ride type 20 (Hedge Maze) is not offered for this track; the list offers " + rideTypes},
        // A name is the whole name; a number past the codes is no code.
        {{"--ride-type", "Wooden Roller"}, "Ride type \"Wooden Roller\" is not offered for this track; the list offers "
                                               + rideTypes},
        {{"--ride-type", "300"}, "Ride type \"300\" is not offered for this track; the list offers " + rideTypes},
        // The mode list is the one golf leaves.
        {{"--mode", "3", "--ride-type", "67"},
         "Operating mode 3 (Powered Launch Mode) is not offered for this ride; the list offers 1 Continuous Circuit "
         "Mode"},
        {{"--vehicle", "roller coaster TRAIN"},
         "Vehicle \"roller coaster TRAIN\" is more than one entry of the list (0, 31, 55, 56); give the code of the "
         "one meant"},
        {{"--speed", "14"}, noSpeed},
        {{"--speed", "14", "--mode", "1"}, noSpeed},
        {{"--mode", "3", "--speed", "3"}, "The speed field never shows 3 mph; the nearest it shows are 2 and 4 mph"},
        {{"--mode", "3", "--speed", "575"}, "The speed field never shows 575 mph; the nearest it shows is 574 mph"},
    };
    const auto before = folderListing(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        // The folder given with -d does not exist yet. It is created even though the run is
        // refused, so the check is that it is empty.
        std::vector<std::string> args = {"set", "flat.TD4", "-d", "out"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "ridewright-cli: flat.TD4: " + c.refusal + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(fs::is_empty(dir.file("out")));
    }
    // Removed so that the listing can be compared with the one taken before the runs.
    fs::remove(dir.file("out"));
    EXPECT_EQ(folderListing(dir.path()), before);

    // A maze has no speed, whatever its mode.
    writeDesign("maze.TD4", test::gameSized(test::smallDesign({{0, 20}, {6, 3}}, {})));
    const auto maze = run({"set", "maze.TD4", "-o", "out.TD4", "--speed", "0"});
    EXPECT_EQ(maze.status, 1);
    EXPECT_EQ(maze.err, "ridewright-cli: maze.TD4: A Hedge Maze has no speed to set\n");
    EXPECT_FALSE(fs::exists(dir.file("out.TD4")));
}

// Checks that -o, -d and --force keep to the same rules as elsewhere. The order matters: the first
// run creates the files that the first refused row collides with.
TEST_F(DesignCommands, SetNamesItsOutputsAsTheOtherCommandsDo)
{
    writeDesign("flat.TD4", FlatDesign);
    writeDesign("other.TD4", FlatDesign);
    auto r = run({"set", "flat.TD4", "other.TD4", "-d", "out", "--mode", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "flat.TD4 -> out/flat.TD4\nother.TD4 -> out/other.TD4\n");

    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"set", "flat.TD4", "-d", "out", "--mode", "3"},
         "ridewright-cli: out/flat.TD4: File exists (use --force to replace it)\n"},
        {{"set", "flat.TD4", "-o", "x.TD4"}, "ridewright-cli: set: give --ride-type, --vehicle, --mode or --speed\n"},
        {{"set", "flat.TD4", "--mode", "3"}, "ridewright-cli: -o: give -o OUT or -d DIR\n"},
        {{"set", "flat.TD4", "other.TD4", "-o", "x.TD4", "--mode", "3"},
         "ridewright-cli: x.TD4: -o takes a single input; use -d DIR for several\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.err);
        r = run(c.args);
        // Mistakes in the arguments and existing files give 2, unlike choices missing from a list,
        // which give 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(fs::exists(dir.file("x.TD4")));
    }
    r = run({"set", "flat.TD4", "-d", "out", "--mode", "3", "--speed", "7", "-f"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 7 mph is stored as 3. The output existed already, so this also shows that -f works as the
    // short form of --force.
    EXPECT_EQ(test::readDesign(dir.file("out/flat.TD4"))[40], 3);
}

// Looks for the command names anywhere in the help text, which leaves its wording and layout free
// to change.
TEST_F(DesignCommands, HelpListsTheCommands)
{
    const auto r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"info", "mirror", "convert", "high-speed", "preview"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

} // namespace
} // namespace rw
