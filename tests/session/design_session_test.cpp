// The design session as both programs use it: what opens, what is refused,
// what the player is told, and what each command does to the design, its
// name and its preview.

#include <filesystem>

#include <gtest/gtest.h>

#include "design/track_codec.h"
#include "plan/track_render.h"
#include "preview/preview_image.h"
#include "session/design_history.h"
#include "session/design_session.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "support/track_files.h"

namespace rw {
namespace {

using test::Bytes;

// The parts of a design that a case may change. The defaults make a design that opens without a
// notice, so a case names just what differs, in the order declared here, as designated
// initialisers require.
struct Fields {
    std::uint8_t rideType = 0;
    std::uint8_t vehicle = 0;
    std::uint8_t mode = 1;
    std::uint8_t flags = 0x00;
    std::uint8_t speed = 10;
    // Two bytes to a piece, the code and then its flags, so this track is pieces 0, 16 and 1. In
    // the original layout it starts at byte 56, which puts the 16 at byte 58.
    Bytes track = {0, 0, 16, 0, 1, 0};
    std::size_t size = 0; // 0: the size the game saves for the layout
};

// Builds the decoded design. A size given by the caller must leave room for the track and one
// marker byte, because nothing here checks the bounds.
Bytes design(const Fields& f)
{
    // Bit 0x04 picks the layout: flags 0x04 and 0x0C put the track at 196 in 8198 bytes, while
    // 0x00 and 0x08 put it at 56 in 8058.
    const bool expansion = f.flags & 0x04;
    Bytes d(f.size ? f.size : (expansion ? 8198 : 8058), 0);
    d[0] = f.rideType;
    d[1] = f.vehicle;
    d[6] = f.mode;
    d[7] = f.flags;
    d[40] = f.speed;
    std::size_t at = expansion ? 196 : 56;
    for (const std::uint8_t b : f.track)
        d[at++] = b;
    // One byte is written and the zero fill supplies the marker's second. With size 57 and no
    // track, this is the last byte there is, and the second has no room.
    d[at] = 255;
    return d;
}

// The design as it lies on disk: coded, with a four-byte checksum at the end. Tests that want a
// wrong checksum flip a bit in the last byte.
Bytes file(const Fields& f) { return test::encodeDesign(design(f)); }

// Copies the bytes out of the view, so a snapshot taken before a command does not follow the
// session's later changes.
Bytes bytesOf(DesignView v) { return Bytes(v.bytes().begin(), v.bytes().end()); }

// 16 MiB of runs of 127 bytes, each two bytes in the file: far past the cap.
Bytes bomb()
{
    Bytes b;
    // 1 << 23 is 8,388,608 turns of two bytes each, which makes the 16 MiB.
    for (int i = 0; i < 1 << 23; ++i) {
        b.push_back(0x80);
        b.push_back(0x41);
    }
    return b;
}

TEST(DesignSessionOpen, RefusesWhatIsNotADesignOfTheFirstGameAndStaysAsItWas)
{
    const struct {
        const char* name;
        Bytes file;
        std::string refusal;
    } cases[] = {
        {"empty", {}, "x.TD4 is not a track design (damaged or another kind of file)."},
        {"eleven bytes", Bytes(11, 0x20), "x.TD4 is not a track design (damaged or another kind of file)."},
        {"a text file whose flags bits read as a later game's", Bytes{'h', 'e', 'l', 'l', 'o'},
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"a later game's flags without a checksum of the game's", [] {
             // With its checksum intact this same design is refused as a second-game one, in the
             // generation 2 case below. Breaking the checksum shows that the flags alone do not
             // earn that message.
             Bytes f = file({.flags = 0x08});
             f.back() ^= 1;
             return f;
         }(),
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"head without an end marker's room", file({.track = {}, .size = 57}),
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"expansion head cut at 197", file({.flags = 0x04, .track = {}, .size = 197}),
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"decodes past the cap", bomb(), "x.TD4 is not a track design (damaged or another kind of file)."},
        {"a text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"a block cut short, though size and checksum are the game's", [] {
             // The last block loses its last byte and the checksum is made
             // right again: only the cut block is wrong.
             Bytes f = file({});
             // The last four bytes are the checksum, so the fifth from the end is the last coded
             // byte. It must go before the old checksum is cut off and the sum is taken over what
             // remains.
             f.erase(f.end() - 5);
             f.resize(f.size() - 4);
             // The sum is added low byte first: 0x11223344 would be stored as 44 33 22 11.
             const std::uint32_t sum = trackChecksum(f);
             for (int i = 0; i < 4; ++i)
                 f.push_back(std::uint8_t(sum >> (8 * i)));
             return f;
         }(),
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"neither the game's size nor a checksum of the game's", [] {
             // Either fault alone is let through with a notice, as the next test shows for 300
             // bytes and for a bad checksum. Both together leave nothing to tell the file from
             // chance bytes, and it is refused.
             Bytes f = file({.size = 300});
             f.back() ^= 1;
             return f;
         }(),
         "x.TD4 is not a track design (damaged or another kind of file)."},
        {"generation 2", file({.flags = 0x08}),
         "x.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). Ridewright edits designs of the first game (.TD4)."},
        {"a second-game size", file({.size = 24735}),
         "x.TD4 is a RollerCoaster Tycoon 2 track design (.TD6). Ridewright edits designs of the first game (.TD4)."},
        {"generation 3", file({.flags = 0x0C}),
         "x.TD4 is a track design in a later game's format (.TD7). Ridewright edits designs of the first game (.TD4)."},
    };
    for (const auto& c : cases) {
        DesignSession session;
        // The session first holds a good design, so that a refusal has something to spoil. Its
        // speed of 30 sets it apart from the cases' own designs, which keep the default 10.
        ASSERT_TRUE(session.open("a/loop.TD4", file({.speed = 30})).opened);
        const Bytes before = bytesOf(session.design());
        // Opened with a folder, though the expected messages name x.TD4 alone: the refusal leaves
        // the folder out.
        const OpenResult result = session.open("b/x.TD4", c.file);
        EXPECT_FALSE(result.opened) << c.name;
        EXPECT_EQ(result.refusal, c.refusal) << c.name;
        EXPECT_EQ(bytesOf(session.design()), before) << c.name;
        EXPECT_EQ(session.fileName(), "a/loop.TD4") << c.name;
    }
}

TEST(DesignSessionOpen, OpensOddDesignsAndSaysWhatIsOdd)
{
    Bytes badChecksum = file({});
    // One bit of the checksum is turned. The size and the coded blocks stay whole, which is why
    // the file still opens.
    badChecksum.back() ^= 1;
    const struct {
        const char* name;
        Bytes file;
        // The whole list is compared, so an extra notice fails as a missing one does, and an empty
        // list means the design opens without a word.
        std::vector<std::string> notices;
        // The notice speaks of saving, but the design in memory is corrected at once: codes 89 and
        // 74 already read back as 0 after opening, while 80 and 42 stay.
        std::uint8_t vehicle; // after opening
    } cases[] = {
        {"as the game saves it", file({}), {}, 0},
        {"a short design", file({.size = 300}),
         {"x.TD4 is not the size the game saves (300 bytes instead of 8,058); it was opened as it is."}, 0},
        {"a checksum of no edition", badChecksum,
         {"x.TD4's checksum matches no edition of the game; saving writes a correct one."}, 0},
        {"a vehicle no edition has", file({.vehicle = 89}),
         {"This design's vehicle (code 89) is not one Ridewright knows; saving will store Roller Coaster Train "
          "instead."},
         0},
        {"the reserved vehicle, which no edition has either", file({.vehicle = 74}),
         {"This design's vehicle (code 74) is not one Ridewright knows; saving will store Roller Coaster Train "
          "instead."},
         0},
        {"the second pack's 4-across train is the game's: kept, without a word", file({.vehicle = 80}), {}, 80},
        {"a vehicle of the game the ride is not offered is kept too", file({.vehicle = 42}), {}, 42},
        {"a ride type no edition has is kept and named", file({.rideType = 85}),
         {"This design's ride type (code 85) is not one Ridewright knows; it is kept as it is."},
         0},
        {"a mode the tables do not know", file({.vehicle = 13, .mode = 40}),
         {"This design's operating mode (code 40) is not one Ridewright knows; saving will store Continuous "
          "Circuit Mode instead."},
         13},
    };
    for (const auto& c : cases) {
        DesignSession session;
        const OpenResult result = session.open("x.TD4", c.file);
        ASSERT_TRUE(result.opened) << c.name << ": " << result.refusal;
        EXPECT_EQ(result.notices, c.notices) << c.name;
        EXPECT_EQ(session.design().vehicleType(), c.vehicle) << c.name;
        EXPECT_FALSE(session.isModified()) << c.name << ": corrections on opening are not changes";
    }
}

// A design the game saved and then edited by hand: one byte changed leaves
// its size and whole blocks, and only the checksum says so.
TEST(DesignSessionOpen, TheRealDesignWithOneByteChangedOpensWithANotice)
{
    // This is the coded file, not the decoded design, so the change below is made to coded bytes
    // and the old checksum stays behind.
    Bytes edited = test::readTestData("wooden-simple.TD4");
    // Checked before the byte is read and written by its index.
    ASSERT_GT(edited.size(), 20u);
    ASSERT_EQ(edited[1], 0x00) << "a literal's data byte, not a control byte";
    edited[1] = 0x01; // the ride type, to another the tables know
    DesignSession session;
    const OpenResult result = session.open("wooden.TD4", edited);
    ASSERT_TRUE(result.opened) << result.refusal;
    EXPECT_EQ(result.notices,
              std::vector<std::string>{"wooden.TD4's checksum matches no edition of the game; saving writes a correct one."});
    EXPECT_EQ(session.design().size(), 8198u);
}

// A file manager opens a .TP4 with the program too: the preview stands for
// the design beside it, found in any letter case, and the session holds the
// design's path and the very preview picked.
TEST(DesignSessionOpen, APreviewPictureOpensTheDesignBesideIt)
{
    const struct {
        const char* design;
        const char* preview;
    } cases[] = {{"loop.TD4", "loop.TP4"}, {"loop.td4", "loop.TP4"}, {"Loop.tD4", "Loop.tp4"}};
    for (const auto& c : cases) {
        // A folder for each case: the cases differ in letter case alone, and in a shared folder an
        // earlier spelling of the design could be the one found.
        const test::TempDir dir;
        test::writeFile(dir.file(c.design), file({.speed = 30}));
        test::writeFile(dir.file(c.preview), test::samplePreviewFile());
        DesignSession session;
        const OpenResult result = session.openFile(dir.file(c.preview));
        ASSERT_TRUE(result.opened) << c.preview << ": " << result.refusal;
        EXPECT_TRUE(result.throughPreview) << c.preview;
        EXPECT_EQ(session.fileName(), dir.file(c.design));
        EXPECT_TRUE(session.hasPreview()) << c.preview;
        EXPECT_EQ(session.design().speedSetting(), 30);
        // The flag speaks of this one opening: the same session, given the design's own path after
        // the preview's, reports false.
        EXPECT_FALSE(session.openFile(dir.file(c.design)).throughPreview) << c.design;
    }

    // With two spellings of the preview beside the design, the one picked.
    const test::TempDir both;
    test::writeFile(both.file("loop.TD4"), file({}));
    test::writeFile(both.file("loop.TP4"), test::samplePreviewFile());
    TrackPreview other = TrackPreview::fromFile(test::samplePreviewFile());
    // Mirrored so that the two pictures differ and the last check can tell which was loaded. Where
    // the file system ignores letter case, this write replaces the first file, and the picture
    // expected is still this one.
    other.mirror();
    test::writeFile(both.file("loop.tp4"), other.fileImage());
    DesignSession session;
    ASSERT_TRUE(session.openFile(both.file("loop.tp4")).opened);
    EXPECT_EQ(session.previewPicture(), other.picture());
}

TEST(DesignSessionOpen, APreviewPictureWithoutItsDesignIsRefused)
{
    const test::TempDir dir;
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("lone.tp4"), test::samplePreviewFile());
    // Another design's name is no use, nor a design in another folder.
    test::writeFile(dir.file("other.TD4"), file({}));
    std::filesystem::create_directories(dir.file("sub"));
    // The name is right but the folder is not, so a search that went below the preview's folder
    // would wrongly open it.
    test::writeFile(dir.file("sub/loop.TD4"), file({}));
    DesignSession session;
    ASSERT_TRUE(session.open("a/kept.TD4", file({.speed = 30})).opened);
    // The missing design is named with the extension .TD4 in capitals even when the preview picked
    // was lone.tp4.
    const struct {
        const char* preview;
        const char* refusal;
    } cases[] = {
        {"loop.TP4", "loop.TP4 is a preview picture; the design loop.TD4 is not beside it."},
        {"lone.tp4", "lone.tp4 is a preview picture; the design lone.TD4 is not beside it."},
    };
    for (const auto& c : cases) {
        const OpenResult result = session.openFile(dir.file(c.preview));
        EXPECT_FALSE(result.opened) << c.preview;
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(session.fileName(), "a/kept.TD4");
        EXPECT_EQ(session.design().speedSetting(), 30);
    }
}

TEST(DesignSessionOpen, TheRealDesignOpensQuietlyAndSavesAsTheGameWrote)
{
    const Bytes original = test::readTestData("wooden-simple.TD4");
    DesignSession session;
    const OpenResult result = session.open("wooden.TD4", original);
    ASSERT_TRUE(result.opened);
    EXPECT_TRUE(result.notices.empty());
    EXPECT_EQ(session.design().size(), 8198u);
    // The design is coded afresh, so the comparison below also holds the coder to the game's own
    // way of splitting runs and literals.
    const Bytes saved = session.designFile();
    // Must hold before std::equal, which is given no end for saved and would read past a shorter
    // one.
    ASSERT_EQ(saved.size(), original.size());
    // Only the trailer differs: the game's edition constant is another one.
    EXPECT_TRUE(std::equal(original.begin(), original.end() - 4, saved.begin()));
}

TEST(DesignSessionCommands, ChoicesMustComeFromTheirListsAndRefillWhatFollows)
{
    DesignSession session;
    ASSERT_TRUE(session.open("t.TD4", file({.rideType = 0, .vehicle = 13, .mode = 4, .track = {0, 0, 1, 0}})).opened);
    EXPECT_TRUE(isListed(session.choices().modes, 4)) << "a shuttle vehicle may run Shuttle Mode";

    // Taken before the three refused choices, which must leave both the bytes and the modified
    // state alone.
    const Bytes before = bytesOf(session.design());
    EXPECT_FALSE(session.chooseRideType(20).done) << "a coaster track cannot become a maze";
    // A choice is stricter than opening: a file with ride type 0 and vehicle 42 opens and keeps
    // it, but it cannot be picked from the list.
    EXPECT_FALSE(session.chooseVehicle(42).done);
    EXPECT_FALSE(session.chooseMode(0).done);
    EXPECT_EQ(bytesOf(session.design()), before);
    EXPECT_FALSE(session.isModified());

    // Vehicle 0 takes mode 4 off the list while the design is set to it, so the command must also
    // move the mode, here to 1.
    const CommandResult vehicle = session.chooseVehicle(0);
    EXPECT_TRUE(vehicle.done);
    EXPECT_TRUE(vehicle.changes & ModeListChanged);
    EXPECT_FALSE(isListed(session.choices().modes, 4));
    EXPECT_EQ(session.design().operatingMode(), 1) << "Shuttle Mode went with the vehicle";

    // The new ride type refills the vehicle, from 0 to 68, but mode 1 stays.
    EXPECT_TRUE(session.chooseRideType(67).done);
    EXPECT_EQ(session.design().vehicleType(), 68);
    EXPECT_EQ(session.design().operatingMode(), 1);
    EXPECT_TRUE(session.isModified());
}

// Opening keeps the vehicle byte of a maze the game saved; a maze picked in
// the list has no vehicle, and a ride picked after it starts from none.
TEST(DesignSessionCommands, PickingHedgeMazeClearsTheVehicleForTheRidesPickedAfterIt)
{
    DesignSession session;
    // A track of the end marker alone: every ride type, the maze among them.
    ASSERT_TRUE(session.open("t.TD4", file({.rideType = 0, .vehicle = 5, .mode = 1, .track = {}})).opened);
    ASSERT_TRUE(isListed(session.choices().rideTypes, 20));

    // Picking the maze sets the mode as well, from 1 to 11, and the ride picked next brings it
    // back to 1.
    ASSERT_TRUE(session.chooseRideType(20).done);
    EXPECT_EQ(session.design().vehicleType(), 0);
    EXPECT_EQ(session.design().operatingMode(), 11);

    ASSERT_TRUE(session.chooseRideType(4).done);
    EXPECT_EQ(session.design().vehicleType(), 0) << "the maze left no vehicle to keep";
    EXPECT_EQ(session.design().operatingMode(), 1);

    // Same vehicle byte and same ride type as after the pick above, but reached by opening, where
    // the 5 is kept.
    DesignSession maze;
    ASSERT_TRUE(maze.open("maze.TD4", file({.rideType = 20, .vehicle = 5, .mode = 11})).opened);
    EXPECT_EQ(maze.design().vehicleType(), 5) << "opening keeps the byte the game saved";
}

TEST(DesignSessionCommands, MirrorTurnsTrackNameAndPreviewAndTurnsThemBack)
{
    DesignSession session;
    const Bytes preview = test::samplePreviewFile();
    // The preview is handed over as bytes with its path, so this test needs no files on disk.
    ASSERT_TRUE(session.open("d/loop.TD4", file({}), PreviewSource{"d/loop.TP4", preview}).opened);
    const Bytes before = bytesOf(session.design());
    const IndexedPicture picture = session.previewPicture();

    const CommandResult done = session.mirror();
    EXPECT_EQ(done.message, "Mirror version done");
    EXPECT_EQ(session.fileName(), "d/loopMirror.TD4");
    // Byte 58 is the code of the second piece: the track starts at 56 and a piece takes two bytes.
    // The turn 16 becomes its opposite, 17.
    EXPECT_EQ(session.design().byte(58), 17);
    // Mirroring swaps columns within a row, so column 0 now shows what column 253 showed.
    EXPECT_EQ(session.previewPicture().pixel(0, 3), picture.pixel(253, 3));
    EXPECT_TRUE(session.isMirrored());

    // The second call takes the suffix off the name again, where adding another would give
    // loopMirrorMirror. With bytes, picture and name restored, the session counts as unmodified
    // although two commands ran.
    const CommandResult undone = session.mirror();
    EXPECT_EQ(undone.message, "Mirror version undone");
    EXPECT_EQ(bytesOf(session.design()), before);
    EXPECT_EQ(session.previewPicture(), picture);
    EXPECT_EQ(session.fileName(), "d/loop.TD4");
    EXPECT_FALSE(session.isModified());

    const struct {
        const char* name;
        Fields fields;
        const char* refusal;
    } refusals[] = {
        {"maze.TD4", {.rideType = 20}, "Sorry... unable to change Mazes"},
        // A closed course whose hole D would stay a right turn among turns
        // gone left, and leave the course open.
        {"golf.TD4", {.rideType = 67, .vehicle = 68, .track = {2, 0, 0, 0, 51, 0, 204, 0, 204, 0, 51, 0}},
         "This track cannot be mirrored: piece 4 (minigolf hole d) would become minigolf hole e, and Miniature "
         "Golf takes only one of the two."},
    };
    // A refusal must come before anything is touched: the name gets no suffix, the bytes stay and
    // the mirrored state is not set. Piece 4 in the golf message counts from one: the fourth pair,
    // code 204.
    for (const auto& r : refusals) {
        DesignSession kept;
        ASSERT_TRUE(kept.open(r.name, file(r.fields)).opened) << r.name;
        const Bytes design = bytesOf(kept.design());
        const CommandResult refused = kept.mirror();
        EXPECT_FALSE(refused.done) << r.name;
        EXPECT_EQ(refused.message, r.refusal);
        EXPECT_EQ(refused.changes, unsigned(NothingChanged)) << r.name;
        EXPECT_EQ(kept.fileName(), r.name);
        EXPECT_EQ(bytesOf(kept.design()), design) << r.name;
        EXPECT_FALSE(kept.isMirrored()) << r.name;
    }
}

TEST(DesignSessionCommands, ConversionSpeedAndHighSpeed)
{
    DesignSession session;
    // Flag 0x04 makes this the 8198-byte layout, which conversion brings down to 8058. The second
    // call finds the original layout already there and refuses.
    ASSERT_TRUE(session.open("e.TD4", file({.vehicle = 13, .flags = 0x04, .speed = 254})).opened);
    EXPECT_TRUE(session.canConvertToOriginal());
    EXPECT_TRUE(session.convertToOriginal().done);
    EXPECT_EQ(session.design().size(), 8058u);
    EXPECT_FALSE(session.convertToOriginal().done);

    // The speed starts at 254, one below the top, so the first step reaches 255 and the next has
    // nowhere to go and reports no change.
    EXPECT_EQ(session.increaseSpeed().changes, unsigned(DesignChanged));
    EXPECT_EQ(session.increaseSpeed().changes, unsigned(NothingChanged)) << "255 is the top";
    EXPECT_EQ(session.speedMph(), 574);

    EXPECT_TRUE(session.offersHighSpeed());
    EXPECT_TRUE(session.makeHighSpeed().done);
    EXPECT_EQ(session.design().operatingMode(), 3);
    EXPECT_EQ(session.design().speedSetting(), 255);
    EXPECT_TRUE(session.showsSpeed());

    DesignSession tower;
    // A ride that is not offered high speed must refuse the command too, and keep its bytes,
    // should a caller ask without looking at the offer first.
    ASSERT_TRUE(tower.open("drop.TD4", file({.rideType = 69, .mode = 6, .track = {66, 0, 67, 0}})).opened);
    EXPECT_FALSE(tower.offersHighSpeed());
    const Bytes before = bytesOf(tower.design());
    EXPECT_FALSE(tower.makeHighSpeed().done);
    EXPECT_EQ(bytesOf(tower.design()), before);
}

TEST(DesignSessionSave, ThePreviewGoesWithTheDesignOnlyAfterMirroringAndReplacesTheOneThere)
{
    test::TempDir dir;
    test::writeFile(dir.file("loop.TD4"), file({}));
    test::writeFile(dir.file("loop.tp4"), test::samplePreviewFile());
    // Three bytes that are no picture. It is enough that the file exists: the plan takes its path
    // and reports that it will be replaced.
    test::writeFile(dir.file("loopMirror.tP4"), Bytes{1, 2, 3});

    DesignSession session;
    ASSERT_TRUE(session.openFile(dir.file("loop.TD4")).opened);
    ASSERT_TRUE(session.hasPreview());
    // The session has a preview, but the picture has not changed since opening, so a plain copy of
    // the design leaves it out.
    EXPECT_FALSE(session.planSave(dir.file("copy.TD4")).previewPath);

    ASSERT_TRUE(session.mirror().done);
    const SavePlan mirrored = session.planSave(dir.file("loopMirror.TD4"));
    // Asserted because the next line dereferences the path, which is empty when no preview is to
    // be saved.
    ASSERT_TRUE(mirrored.previewPath);
    EXPECT_EQ(*mirrored.previewPath, dir.file("loopMirror.tP4")) << "the preview there, in its own letter case";
    EXPECT_TRUE(mirrored.previewExists);
    // The size of a whole preview file, so the plan carries the session's mirrored picture and not
    // the three bytes found at the target.
    EXPECT_EQ(mirrored.previewFile.size(), 52000u);
    EXPECT_EQ(test::decodeDesign(mirrored.designFile), bytesOf(session.design()));

    const SavePlan fresh = session.planSave(dir.file("new.TD4"));
    // With no preview there to match, the name is the design's with .TP4 in capitals, whatever the
    // case of the preview first loaded.
    EXPECT_EQ(*fresh.previewPath, dir.file("new.TP4"));
    EXPECT_FALSE(fresh.previewExists);

    // No file was written here: the session takes the caller's word that the save succeeded. This
    // clears the mirrored state, so the next plan leaves the preview out again.
    session.markSaved(dir.file("new.TD4"));
    EXPECT_FALSE(session.isModified());
    EXPECT_FALSE(session.isMirrored());
    EXPECT_FALSE(session.planSave(dir.file("again.TD4")).previewPath);
}

// A design without a picture gets one drawn from its track: a change to
// undo and to save beside the design, like an imported picture.
TEST(DesignSessionCommands, APreviewDrawnFromTheTrackIsAChangeToSaveAndUndo)
{
    // Nothing has been opened in this session, and the command must refuse instead of drawing from
    // a design that is not there.
    DesignSession closed;
    EXPECT_FALSE(closed.drawPreviewFromTrack(0).done);
    DesignSession maze;
    ASSERT_TRUE(maze.open("maze.TD4", file({.rideType = 20})).opened);
    const CommandResult hedges = maze.drawPreviewFromTrack(0);
    EXPECT_FALSE(hedges.done);
    EXPECT_EQ(hedges.message, "A maze has no track to draw");
    EXPECT_FALSE(maze.hasPreview());
    EXPECT_FALSE(maze.isModified());

    test::TempDir dir;
    test::writeFile(dir.file("wooden.TD4"), test::readTestData("wooden-simple.TD4"));
    DesignSession session;
    ASSERT_TRUE(session.openFile(dir.file("wooden.TD4")).opened);
    ASSERT_FALSE(session.hasPreview());

    DesignHistory history;
    // The history needs the state before the command, so begin comes first; finish afterwards
    // returns true because there is a change to undo.
    history.begin(session);
    const CommandResult drawn = session.drawPreviewFromTrack(1);
    EXPECT_TRUE(drawn.done);
    EXPECT_EQ(drawn.changes, unsigned(PreviewChanged));
    EXPECT_TRUE(history.finish(session));
    EXPECT_TRUE(session.isModified());
    // Drawn directly with the same view number, 1, as the command was given, to compare with what
    // the session now holds.
    const IndexedPicture view1 = renderTrack(session.design(), PreviewWidth, PreviewHeight, 1);
    EXPECT_EQ(session.previewPicture(), view1);
    // Without this difference the check above could not tell whether the view number was used.
    EXPECT_NE(view1, renderTrack(session.design(), PreviewWidth, PreviewHeight, 0)) << "the views differ";

    // The design was never mirrored, yet the plan includes the preview: a newly drawn picture is
    // reason enough to save it.
    const SavePlan plan = session.planSave(dir.file("wooden.TD4"));
    ASSERT_TRUE(plan.previewPath);
    EXPECT_EQ(*plan.previewPath, dir.file("wooden.TP4"));
    EXPECT_FALSE(plan.previewExists);
    // The planned file is read back, which shows that the picture survives being written in the
    // preview format.
    IndexedPicture saved;
    loadPreviewImage(plan.previewFile, saved);
    EXPECT_EQ(saved, view1);

    // Undo returns to having no preview at all, and with it to the unmodified state the file was
    // opened in.
    history.undo(session);
    EXPECT_FALSE(session.hasPreview());
    EXPECT_FALSE(session.isModified());
}

} // namespace
} // namespace rw
