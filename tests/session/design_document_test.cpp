// The design document as every front plays it: which steps a command's
// reply holds and in which order, what becomes a step to undo, and the
// question a save asks before it writes.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "preview/png_file.h"
#include "rules/ride_names.h"
#include "session/design_document.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "support/track_files.h"

namespace rw {
namespace {

using test::Bytes;
using Kind = ReplyStep::Kind;

// An original-layout design of the game's size: ride type, vehicle, mode
// and its track elements (code, flags).
Bytes designFile(std::uint8_t rideType, std::uint8_t vehicle, std::uint8_t mode, const Bytes& track)
{
    Bytes d(8058, 0);
    d[0] = rideType;
    d[1] = vehicle;
    d[6] = mode;
    d[40] = 10;
    std::copy(track.begin(), track.end(), d.begin() + 56);
    d[56 + track.size()] = 255;
    return test::encodeDesign(d);
}

Bytes coaster() { return designFile(0, 0, 1, {0, 0, 16, 0, 1, 0}); }

// "status:", "refresh:N", "box:information:TEXT" and the like, one a step.
std::vector<std::string> stepsOf(const Reply& reply)
{
    std::vector<std::string> out;
    for (const ReplyStep& s : reply.steps) {
        switch (s.kind) {
        case Kind::Status: out.push_back("status:" + s.text); break;
        case Kind::ShowPreview: out.push_back("preview"); break;
        case Kind::Refresh: out.push_back("refresh:" + std::to_string(s.changes)); break;
        case Kind::Box:
            out.push_back(std::string("box:")
                          + (s.box == BoxKind::Message ? "message:" : s.box == BoxKind::Information ? "information:"
                                                                                                    : "error:")
                          + s.text);
            break;
        }
    }
    return out;
}

class DesignDocumentTest : public ::testing::Test {
protected:
    test::TempDir dir;
    DesignDocument doc;

    std::string put(const std::string& name, const Bytes& bytes)
    {
        test::writeFile(dir.file(name), bytes);
        return dir.file(name);
    }
};

TEST_F(DesignDocumentTest, OpeningSaysWhatItFoundInTheOrderTheWindowShowsIt)
{
    // Nothing carries element 213, and the size is not the game's: both the
    // flat-ground box, while only the ride types are filled in, and the
    // notices, after the status line.
    Bytes odd(300, 0);
    odd[0] = 21;
    odd[6] = 1;
    odd[56] = 213;
    odd[59] = 255;
    const Reply reply = doc.openFile(put("odd.TD4", test::encodeDesign(odd)));
    ASSERT_TRUE(reply.done);
    const unsigned rest = EverythingChanged & ~(RideTypeListChanged | NameChanged);
    EXPECT_EQ(stepsOf(reply),
              (std::vector<std::string>{
                  "status:",
                  "refresh:" + std::to_string(RideTypeListChanged | NameChanged),
                  "box:information:This ride can not be built on flat ground.\n"
                  "Piece 1 (air thrust top cap) is listed for no ride type.",
                  "refresh:" + std::to_string(rest),
                  "status:odd.TD4 loaded; loads in every edition",
                  "box:information:odd.TD4 is not the size the game saves (300 bytes instead of 8,058); it was "
                  "opened as it is.",
              }));
    EXPECT_FALSE(reply.question);

    // Through its preview, the preview is shown first.
    put("loop.TD4", coaster());
    const Reply throughPreview = doc.openFile(put("loop.TP4", test::samplePreviewFile()));
    ASSERT_TRUE(throughPreview.done);
    EXPECT_EQ(stepsOf(throughPreview)[1], "preview");
}

TEST_F(DesignDocumentTest, ARefusedOrUnreadableFileLeavesTheOpenDesignAndSaysWhy)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    ASSERT_TRUE(doc.mirror().done);
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {put("x.TD4", Bytes{'h', 'e', 'l', 'l', 'o'}),
         "box:error:x.TD4 is not a track design (damaged or another kind of file)."},
        {dir.file("gone.TD4"), "box:error:Cannot open file " + dir.file("gone.TD4") + ".\nNo such file or directory"},
    };
    for (const auto& c : cases) {
        const Reply reply = doc.openFile(c.path);
        EXPECT_FALSE(reply.done) << c.path;
        EXPECT_EQ(stepsOf(reply), std::vector<std::string>{c.said}) << c.path;
        EXPECT_EQ(doc.session().fileName(), dir.file("loopMirror.TD4")) << c.path;
        EXPECT_TRUE(doc.canUndo()) << c.path << ": the history stays with the design";
    }
}

// The lists every front shows: the trains the game names alike read apart,
// each picks its own code, and the design's own entry is still marked.
TEST_F(DesignDocumentTest, ListsTellTrainsOfOneNameApart)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    const ShownChoices vehicles = doc.vehicleChoices();
    const struct {
        std::uint8_t code;
        const char* shown;
    } trains[] = {
        {0, "Roller Coaster Train (Steel Roller Coaster)"},
        {31, "Roller Coaster Train (Steel Corkscrew Roller Coaster)"},
        {55, "Roller Coaster Train (Steel Twister Roller Coaster)"},
        {56, "Roller Coaster Train (Wooden Twister Roller Coaster)"},
        {14, "Mouse Cars (Wooden Crazy Rodent Roller Coaster)"},
        {62, "Mouse Cars (Steel Wild Mouse Roller Coaster)"},
        {13, "Steam Train"},
    };
    for (const auto& train : trains) {
        const auto at = std::find(vehicles.names.begin(), vehicles.names.end(), train.shown);
        ASSERT_NE(at, vehicles.names.end()) << train.shown;
        ASSERT_TRUE(doc.chooseVehicleAt(int(at - vehicles.names.begin())).done);
        EXPECT_EQ(doc.session().design().vehicleType(), train.code) << train.shown;
    }

    ASSERT_TRUE(doc.openFile(put("wheel.TD4", designFile(0, 42, 1, {0, 0, 16, 0, 1, 0}))).done);
    EXPECT_EQ(doc.vehicleChoices().names.front(), "Ferris Wheel (this design's)");
    EXPECT_EQ(doc.vehicleChoices().names[1], "Roller Coaster Train (Steel Roller Coaster)");
}

TEST_F(DesignDocumentTest, OnlyACommandThatChangedSomethingIsAStepToUndo)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    EXPECT_FALSE(doc.abandonQuestion());

    // Picking what is picked already changes nothing and says nothing.
    const Reply same = doc.chooseModeAt(doc.modeChoices().selected);
    EXPECT_FALSE(same.setsStatus());
    EXPECT_FALSE(doc.canUndo());
    // An index the list lacks is no command at all.
    EXPECT_TRUE(stepsOf(doc.chooseRideTypeAt(-1)).empty());
    EXPECT_TRUE(stepsOf(doc.chooseRideTypeAt(10000)).empty());

    // A change with nothing to say still ends what the status line said.
    const std::uint8_t speed = doc.session().design().bytes()[40];
    const Reply faster = doc.stepSpeed(10);
    ASSERT_FALSE(faster.steps.empty());
    EXPECT_EQ(stepsOf(faster).back(), "status:");
    EXPECT_TRUE(faster.changes() & DesignChanged);
    EXPECT_GT(doc.session().design().bytes()[40], speed);
    EXPECT_TRUE(doc.canUndo());
    EXPECT_EQ(doc.abandonQuestion(), "Abandon changes to loop.TD4 ?");

    // Ten steps were one change.
    EXPECT_EQ(stepsOf(doc.undo()), (std::vector<std::string>{"refresh:" + std::to_string(EverythingChanged), "status:"}));
    EXPECT_EQ(doc.session().design().bytes()[40], speed);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.canRedo());
    EXPECT_FALSE(doc.abandonQuestion());
}

// What the player sees after a conversion: the own train a pick left in the
// list is gone from it, and the reply has the list refreshed so the window
// and the page drop it too.
TEST_F(DesignDocumentTest, AConversionRefreshesTheListItTakesAnOwnEntryFrom)
{
    Bytes d(8198, 0);
    d[0] = 3;  // Inverted Roller Coaster
    d[1] = 80; // the second pack's 4-across train
    d[6] = 1;
    d[7] = 0x04;
    const Bytes track = {2, 0, 0, 0, 1, 0, 255};
    std::copy(track.begin(), track.end(), d.begin() + 196);
    ASSERT_TRUE(doc.openFile(put("inv.TD4", test::encodeDesign(d))).done);
    const std::string own = "4-Across Inverted Coaster Train (this design's)";
    ASSERT_EQ(doc.vehicleChoices().names.front(), own);
    ASSERT_TRUE(doc.chooseVehicleAt(1).done);
    ASSERT_EQ(doc.vehicleChoices().names.front(), own) << "a pick keeps the own entry";

    const Reply converted = doc.convertToOriginal();
    ASSERT_TRUE(converted.done);
    EXPECT_TRUE(converted.changes() & VehicleListChanged);
    const std::vector<std::string> names = doc.vehicleChoices().names;
    EXPECT_EQ(std::count(names.begin(), names.end(), own), 0);
    EXPECT_EQ(names.front(), "Roller Coaster Train (Steel Roller Coaster)");
    EXPECT_EQ(doc.vehicleChoices().selected, 0);
}

TEST_F(DesignDocumentTest, ARefusedCommandSaysWhyAndLeavesNothingToUndo)
{
    // A maze: nothing to mirror, and no track to draw a preview from.
    ASSERT_TRUE(doc.openFile(put("maze.TD4", designFile(20, 0, 1, {0, 0}))).done);
    ASSERT_TRUE(doc.session().isMaze());
    for (const Reply& reply : {doc.mirror(), doc.drawPreviewFromTrack(0)}) {
        EXPECT_FALSE(reply.done);
        ASSERT_FALSE(reply.steps.empty());
        EXPECT_EQ(reply.steps.back().kind, Kind::Box);
        EXPECT_EQ(reply.steps.back().box, BoxKind::Message);
    }
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.session().isModified());
}

// An entry given in words is the same command as the entry picked: the same
// reply, the same design, one step to undo.
TEST_F(DesignDocumentTest, AnEntryGivenByNameOrCodeIsTheEntryPicked)
{
    const struct {
        ChoiceList list;
        const char* value;
        std::uint8_t code;
    } cases[] = {
        {ChoiceList::RideTypes, "wooden TWISTER roller coaster", 52},
        {ChoiceList::RideTypes, "52", 52},
        {ChoiceList::RideTypes, "052", 52},
        {ChoiceList::Vehicles, "steam train", 13},
        {ChoiceList::Modes, "Powered Launch Mode", 3},
        {ChoiceList::Modes, "3", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
        DesignDocument picked;
        ASSERT_TRUE(picked.openFile(dir.file("loop.TD4")).done);
        const ShownChoices shown = c.list == ChoiceList::RideTypes ? picked.rideTypeChoices()
                                 : c.list == ChoiceList::Vehicles  ? picked.vehicleChoices()
                                                                   : picked.modeChoices();
        const auto at = std::find(shown.names.begin(), shown.names.end(),
                                  c.list == ChoiceList::RideTypes  ? rideTypeName(c.code)
                                  : c.list == ChoiceList::Vehicles ? vehicleName(c.code)
                                                                   : opModeName(c.code));
        ASSERT_NE(at, shown.names.end());
        const int index = int(at - shown.names.begin());
        const Reply expected = c.list == ChoiceList::RideTypes ? picked.chooseRideTypeAt(index)
                             : c.list == ChoiceList::Vehicles  ? picked.chooseVehicleAt(index)
                                                               : picked.chooseModeAt(index);

        const Reply reply = doc.chooseNamed(c.list, c.value);
        EXPECT_TRUE(reply.done);
        EXPECT_EQ(stepsOf(reply), stepsOf(expected));
        EXPECT_TRUE(doc.session().sameAs(picked.session()));
        const auto bytes = doc.session().design().bytes();
        EXPECT_EQ(bytes[c.list == ChoiceList::RideTypes ? 0 : c.list == ChoiceList::Vehicles ? 1 : 6], c.code);
        EXPECT_TRUE(doc.canUndo());
    }

    // Refused: a message box and nothing to undo.
    ASSERT_TRUE(doc.openFile(dir.file("loop.TD4")).done);
    const Reply refused = doc.chooseNamed(ChoiceList::Modes, "Powered Launch");
    EXPECT_FALSE(refused.done);
    ASSERT_EQ(refused.steps.size(), 1u);
    EXPECT_EQ(refused.steps[0].box, BoxKind::Message);
    EXPECT_TRUE(refused.steps[0].text.starts_with(
        "Operating mode \"Powered Launch\" is not offered for this ride; the list offers 1 Continuous Circuit Mode"))
        << refused.steps[0].text;
    EXPECT_FALSE(doc.canUndo());
}

TEST_F(DesignDocumentTest, ASpeedInMphIsOneChangeWhereTheFieldShowsIt)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    const Reply hidden = doc.setSpeedMph(14);
    EXPECT_FALSE(hidden.done);
    EXPECT_EQ(stepsOf(hidden), (std::vector<std::string>{
                                   "box:message:Continuous Circuit Mode shows no speed; the speed is set only in "
                                   "Powered Launch Mode, Upward Launch Mode, Station to Station Mode and Downward "
                                   "Launch Mode"}));

    ASSERT_TRUE(doc.chooseNamed(ChoiceList::Modes, "3").done);
    const struct {
        int mph;
        int byte; // -1: refused
        const char* refusal;
    } cases[] = {
        {14, 6, ""},
        {0, 0, ""},
        {574, 255, ""},
        {2, 1, ""},
        {4, 2, ""}, // 4.5 goes to the even 4
        {3, -1, "The speed field never shows 3 mph; the nearest it shows are 2 and 4 mph"},
        {575, -1, "The speed field never shows 575 mph; the nearest it shows is 574 mph"},
        {-1, -1, "The speed field never shows -1 mph; the nearest it shows is 0 mph"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mph);
        const std::uint8_t before = doc.session().design().speedSetting();
        const Reply reply = doc.setSpeedMph(c.mph);
        if (c.byte < 0) {
            EXPECT_FALSE(reply.done);
            EXPECT_EQ(stepsOf(reply), std::vector<std::string>{std::string("box:message:") + c.refusal});
            EXPECT_EQ(doc.session().design().speedSetting(), before);
            continue;
        }
        EXPECT_TRUE(reply.done);
        EXPECT_EQ(doc.session().design().speedSetting(), c.byte);
        EXPECT_EQ(doc.session().speedMph(), c.mph);
        // However far it went, one step back undoes it.
        if (before != c.byte) {
            ASSERT_TRUE(doc.undo().done);
            EXPECT_EQ(doc.session().design().speedSetting(), before);
            ASSERT_TRUE(doc.redo().done);
        }
    }

    ASSERT_TRUE(doc.openFile(put("maze.TD4", designFile(20, 0, 3, {0, 0}))).done);
    EXPECT_EQ(stepsOf(doc.setSpeedMph(14)), std::vector<std::string>{"box:message:A Hedge Maze has no speed to set"});
}

TEST_F(DesignDocumentTest, APreviewThatWouldReplaceAFileIsAskedAboutAndTheAnswerFinishesTheSave)
{
    const Bytes theirs = test::samplePreviewFile();
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        std::filesystem::remove(dir.file("loopMirror.TD4"));
        put("loop.TD4", coaster());
        put("loop.TP4", theirs);
        put("loopMirror.TP4", Bytes(52000, 7));
        ASSERT_TRUE(doc.openFile(dir.file("loop.TD4")).done);
        ASSERT_TRUE(doc.mirror().done);

        const Reply asked = doc.save(dir.file("loopMirror.TD4"));
        EXPECT_EQ(asked.question, "Overwrite loopMirror.TP4 ?");
        EXPECT_TRUE(asked.steps.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("loopMirror.TD4"))) << "nothing is written before the answer";

        const Reply saved = doc.answer(replace);
        EXPECT_TRUE(saved.done);
        EXPECT_EQ(stepsOf(saved).back(),
                  replace ? "status:loopMirror.TD4 saved"
                          : "status:loopMirror.TD4 saved without its preview picture; loopMirror.TP4 kept as it was");
        EXPECT_TRUE(std::filesystem::exists(dir.file("loopMirror.TD4")));
        EXPECT_EQ(test::readFile(dir.file("loopMirror.TP4")) == Bytes(52000, 7), !replace);
        // The preview that was not written is still a change to save, and
        // the next save asks about it again.
        EXPECT_EQ(doc.session().isModified(), !replace);
        EXPECT_EQ(doc.abandonQuestion().has_value(), !replace);
        EXPECT_EQ(doc.save(dir.file("loopMirror.TD4")).question.has_value(), !replace);
        (void)doc.answer(false);
        EXPECT_FALSE(doc.canUndo());
        // An answer with no question waiting does nothing.
        EXPECT_TRUE(stepsOf(doc.answer(true)).empty());
    }
}

// The page writes a save's files to the player's folder itself, after the
// document has made them: until it says they arrived, the design is as
// unsaved as before, and a write that fails keeps every change to undo.
TEST_F(DesignDocumentTest, AHeldSaveCountsOnlyOnceItsFilesAreWritten)
{
    const Bytes theirs = test::samplePreviewFile();
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written);
        std::filesystem::remove(dir.file("loopMirror.TD4"));
        put("loop.TD4", coaster());
        put("loop.TP4", theirs);
        put("loopMirror.TP4", Bytes(52000, 7));
        ASSERT_TRUE(doc.openFile(dir.file("loop.TD4")).done);
        ASSERT_TRUE(doc.mirror().done);
        const std::string name = doc.session().fileName();

        const Reply asked = doc.saveHeld(dir.file("loopMirror.TD4"));
        ASSERT_EQ(asked.question, "Overwrite loopMirror.TP4 ?");
        const Reply made = doc.answer(true);
        EXPECT_TRUE(made.done);
        EXPECT_TRUE(made.steps.empty()) << "nothing is said before the front has written";
        EXPECT_TRUE(std::filesystem::exists(dir.file("loopMirror.TD4")));
        EXPECT_TRUE(doc.session().isModified());
        EXPECT_TRUE(doc.canUndo());

        if (written) {
            EXPECT_EQ(stepsOf(doc.savedWritten()).back(), "status:loopMirror.TD4 saved");
            EXPECT_FALSE(doc.session().isModified());
            EXPECT_FALSE(doc.canUndo());
        } else {
            const Reply failed = doc.savedNotWritten("The disk is full");
            EXPECT_FALSE(failed.done);
            EXPECT_EQ(stepsOf(failed),
                      std::vector<std::string>{"box:error:Cannot save loopMirror.TD4.\nThe disk is full"});
            EXPECT_TRUE(doc.session().isModified());
            EXPECT_TRUE(doc.canUndo());
            EXPECT_EQ(doc.session().fileName(), name);
            // Nothing waits to be counted any more.
            EXPECT_TRUE(doc.savedWritten().steps.empty());
            EXPECT_TRUE(doc.session().isModified());
        }
    }
    // Held or not, a plain save afterwards counts at once.
    ASSERT_TRUE(doc.mirror().done);
    put("again.TP4", Bytes(52000, 7));
    const Reply plain = doc.save(dir.file("again.TD4"));
    (void)doc.answer(true);
    EXPECT_FALSE(doc.session().isModified());
    (void)plain;

    // Held through every question before the write: a track that does not
    // close, then a preview that would replace one.
    ASSERT_TRUE(doc.newDesign("Wooden Roller Coaster", 1).done);
    ASSERT_TRUE(doc.drawPreviewFromTrack(0).done);
    // Unsaved and still without a name, it is called what the fronts call it.
    EXPECT_EQ(doc.abandonQuestion(), "Abandon changes to New Design ?");
    put("open.TP4", Bytes(52000, 7));
    ASSERT_TRUE(doc.saveHeld(dir.file("open.TD4")).question.has_value());
    const Reply second = doc.answer(true);
    ASSERT_EQ(second.question, "Overwrite open.TP4 ?");
    EXPECT_TRUE(doc.answer(true).steps.empty());
    EXPECT_TRUE(doc.session().isModified());
    EXPECT_EQ(stepsOf(doc.savedWritten()).back(), "status:open.TD4 saved");
    EXPECT_FALSE(doc.session().isModified());
}

TEST_F(DesignDocumentTest, ATrackChangedIntoOneThatDoesNotCloseOrOverlapsIsAskedAboutBeforeSaving)
{
    constexpr TrackElement EndStation{1, 0x08}, Flat{0, 0}, RightTurn3{43, 0};
    ASSERT_TRUE(doc.newDesign("Wooden Roller Coaster", 1).done);
    const std::string path = dir.file("new.TD4");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        const Reply asked = doc.save(path);
        EXPECT_EQ(asked.question, "The track does not close (ends 1 tile ahead of the station).\nSave anyway?");
        EXPECT_TRUE(asked.steps.empty());
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the answer";
        const Reply answered = doc.answer(yes);
        EXPECT_EQ(answered.done, yes);
        EXPECT_EQ(std::filesystem::exists(path), yes);
        EXPECT_EQ(doc.session().isModified(), !yes);
    }

    // Round twice over the same tiles: closed, and in its own way.
    const std::vector<TrackElement> round = {EndStation, RightTurn3, RightTurn3, Flat, RightTurn3, RightTurn3};
    ASSERT_TRUE(doc.replaceTrack(round).done);
    ASSERT_TRUE(doc.trackState().closed);
    EXPECT_FALSE(doc.save(path).question) << "a closed circuit is saved at once";
    std::vector<TrackElement> twice = round;
    twice.push_back(Flat);
    twice.insert(twice.end(), round.begin() + 1, round.end());
    ASSERT_TRUE(doc.replaceTrack(twice).done);
    ASSERT_TRUE(doc.trackState().closed);
    ASSERT_FALSE(doc.trackState().overlaps.empty());
    const std::optional<std::string> overlapping = doc.save(path).question;
    ASSERT_TRUE(overlapping);
    EXPECT_EQ(overlapping->rfind("Pieces 1 and 7 overlap on one tile.\n", 0), 0u) << *overlapping;
    EXPECT_NE(overlapping->find("\nSave anyway?"), std::string::npos);
    (void)doc.answer(false);

    // A fault the track was opened with is the file's own, kept through
    // edits and mirroring; a closed circuit opened and broken is asked about.
    ASSERT_TRUE(doc.openFile(put("open.TD4", designFile(0, 0, 1, {1, 8, 0, 0}))).done);
    ASSERT_FALSE(doc.trackState().complete());
    ASSERT_TRUE(doc.buildForward(Flat).done);
    ASSERT_TRUE(doc.mirror().done);
    EXPECT_FALSE(doc.save(dir.file("open.TD4")).question);
    ASSERT_TRUE(doc.openFile(test::testDataPath("wooden-simple.TD4")).done);
    ASSERT_TRUE(doc.trackState().closed);
    EXPECT_FALSE(doc.save(dir.file("wooden.TD4")).question);
    ASSERT_TRUE(doc.deletePieces(4).done);
    EXPECT_TRUE(doc.save(dir.file("wooden.TD4")).question);
}

TEST_F(DesignDocumentTest, ASaveThatFailsIsAnErrorAndTheChangesStayUnsaved)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    ASSERT_TRUE(doc.stepSpeed(1).done);
    const Reply reply = doc.save(dir.file("no-such-folder/loop.TD4"));
    EXPECT_FALSE(reply.done);
    ASSERT_EQ(reply.steps.size(), 1u);
    EXPECT_EQ(reply.steps[0].box, BoxKind::Error);
    EXPECT_NE(reply.steps[0].text.find("no-such-folder"), std::string::npos) << reply.steps[0].text;
    EXPECT_TRUE(doc.session().isModified());
    EXPECT_TRUE(doc.canUndo());
}

TEST_F(DesignDocumentTest, ImportedPixelsBecomeThePreviewAndBadOnesAreRefusedByName)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    const struct {
        RgbaImage pixels;
        bool done;
    } cases[] = {
        {{254, 200, Bytes(254 * 200 * 4, 255)}, true},
        {{0, 0, {}}, false},
        {{254, 200, Bytes(17, 0)}, false},
    };
    for (const auto& c : cases) {
        const Reply reply = doc.importPreview(c.pixels, "photo.png", {});
        EXPECT_EQ(reply.done, c.done);
        if (c.done) {
            EXPECT_EQ(stepsOf(reply).front(), "status:Preview picture imported from photo.png");
            EXPECT_EQ(stepsOf(reply)[1], "preview");
        } else {
            EXPECT_EQ(stepsOf(reply), std::vector<std::string>{"box:error:Cannot read the picture photo.png."});
        }
    }
    EXPECT_TRUE(doc.session().hasPreview());

    // A file the decoder cannot read is named with its path.
    const std::string junk = put("junk.png", Bytes{1, 2, 3});
    const std::string png = put("junk2.png", encodeRgbPng(1, 1, {1, 2, 3}));
    const Reply refused = doc.importPreviewFile(png, [](std::span<const std::uint8_t>) -> RgbaImage {
        throw std::runtime_error("not a picture");
    }, {});
    EXPECT_EQ(stepsOf(refused), std::vector<std::string>{"box:error:Cannot read the picture " + png + "."});
}

// The window imports through the core's readers, which shrink a large
// picture as they read it: the preview is the tool's, byte for byte, and a
// picture they will not read says why.
TEST_F(DesignDocumentTest, APictureReadByTheCoreIsTheToolsPreviewOrARefusalThatSaysWhy)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 1100; ++y)
        for (int x = 0; x < 1300; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(x / 6), std::uint8_t(y / 5), std::uint8_t((x ^ y) & 0xff)});
    const Bytes large = encodeRgbPng(1300, 1100, rgb);
    const PreviewImportOptions options{PreviewFitting::Fill, false};
    const std::string path = put("large.png", large);
    const Reply taken = doc.importPreviewFile(path, options);
    ASSERT_TRUE(taken.done);
    EXPECT_EQ(stepsOf(taken).front(), "status:Preview picture imported from large.png");
    const auto image = doc.session().previewFileImage();
    EXPECT_EQ(Bytes(image.begin(), image.end()), importPreview(large, options));
    ASSERT_TRUE(doc.undo().done);

    // Of no kind the readers take, and of one they take but cannot read.
    Bytes cut = large;
    cut.resize(200);
    const struct {
        const char* name;
        Bytes file;
        const char* box;
    } refused[] = {
        {"notes.png", Bytes{'n', 'o', 't', 'e', 's'}, "box:error:Cannot read the picture notes.png."},
        {"cut.png", cut, "box:error:Cannot read the picture cut.png: "},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const Reply reply = doc.importPreviewPicture(r.file, r.name, options);
        EXPECT_FALSE(reply.done);
        ASSERT_EQ(stepsOf(reply).size(), 1u);
        EXPECT_EQ(stepsOf(reply)[0].rfind(r.box, 0), 0u) << stepsOf(reply)[0];
    }
    EXPECT_FALSE(doc.session().hasPreview());
}

// A front's decoder may read kinds of picture the others do not (Qt reads
// PPM, a browser WebP): the document takes only the kinds every front
// imports, whatever the decoder could do, and hands the front's choice of
// fitting and dithering on.
TEST_F(DesignDocumentTest, APictureIsImportedOnlyInTheKindsEveryFrontReadsAndAsTheOptionsSay)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    // Smooth shades on a wide picture: fill and dither each change the preview.
    RgbaImage pixels{400, 100, {}};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            pixels.rgba.insert(pixels.rgba.end(), {std::uint8_t(x * 255 / 399), std::uint8_t(y * 2 + 20), 90, 255});
    int decoded = 0;
    const auto decoder = [&](std::span<const std::uint8_t>) {
        ++decoded;
        return pixels;
    };
    const Bytes gifStart = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    const Bytes ppm = {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3};
    const struct {
        const char* name;
        Bytes file;
        bool taken;
    } kinds[] = {{"GIF", gifStart, true}, {"PPM", ppm, false}, {"nothing", {}, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        decoded = 0;
        const PreviewImportOptions options{PreviewFitting::Fill, true};
        const Reply reply = doc.importPreviewPicture(k.file, "photo", decoder, options);
        EXPECT_EQ(reply.done, k.taken);
        EXPECT_EQ(decoded, k.taken ? 1 : 0);
        if (!k.taken) {
            EXPECT_EQ(stepsOf(reply), std::vector<std::string>{"box:error:Cannot read the picture photo."});
            continue;
        }
        const auto image = doc.session().previewFileImage();
        const Bytes preview(image.begin(), image.end());
        EXPECT_EQ(preview, previewFileFor(previewPictureFrom(RgbaImage(pixels), options)));
        EXPECT_NE(preview, previewFileFor(previewPictureFrom(RgbaImage(pixels), {})));
    }
}

TEST_F(DesignDocumentTest, SavingIntoFilesGivesTheDesignAndOnlyAChangedPreview)
{
    put("loop.TD4", coaster());
    put("loop.tp4", test::samplePreviewFile());
    const Reply opened = doc.openFile(dir.file("loop.TD4"));
    ASSERT_TRUE(opened.done);
    ASSERT_TRUE(doc.session().hasPreview()) << testing::PrintToString(stepsOf(opened));

    // The speed changed, the preview did not: the design alone.
    ASSERT_TRUE(doc.stepSpeed(1).done);
    std::vector<FileImage> files;
    ASSERT_TRUE(doc.saveInto(files).done);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "loop.TD4");
    EXPECT_EQ(files[0].bytes, doc.session().designFile());
    EXPECT_FALSE(doc.session().isModified());

    // A new preview goes with it, under the spelling the one beside has.
    ASSERT_TRUE(doc.drawPreviewFromTrack(0).done);
    ASSERT_TRUE(doc.saveInto(files).done);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "loop.tp4");
    const auto image = doc.session().previewFileImage();
    EXPECT_EQ(files[1].bytes, Bytes(image.begin(), image.end()));
    EXPECT_NE(files[1].bytes, test::samplePreviewFile());

    // Saved, it is no longer new.
    ASSERT_TRUE(doc.saveInto(files).done);
    EXPECT_EQ(files.size(), 1u);
}

} // namespace
} // namespace rw
