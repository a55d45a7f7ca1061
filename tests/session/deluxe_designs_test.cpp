// Designs of every edition through the session: what opening keeps, what
// each command does to a code of the game the rules do not offer, how
// conversion to the original game refuses or replaces what it lacks, and how
// far the ride type tables are believed of a design the game itself saved.

#include <span>

#include <gtest/gtest.h>

#include "design/track_codec.h"
#include "rules/game_editions.h"
#include "rules/ride_names.h"
#include "session/design_document.h"
#include "session/design_session.h"
#include "support/expected_choices.h"
#include "support/test_support.h"
#include "support/track_files.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using test::Bytes;

// An expansion-layout design as the Deluxe edition saves it (the layout is
// the same for both packs), with a short circuit of plain pieces.
Bytes deluxeDesign(std::uint8_t rideType, std::uint8_t vehicle, std::uint8_t mode, bool expansion = true)
{
    // Length, byte 7 and the start of the track must change together: 8198 bytes, 0x04 and 196 for
    // the expansion layout, 8058 bytes, 0 and 56 for the original one.
    Bytes d(expansion ? 8198 : 8058, 0);
    d[0] = rideType;
    d[1] = vehicle;
    d[6] = mode;
    d[7] = expansion ? 0x04 : 0x00;
    // Six elements of code and flags, closed by 255. The flags stay zero, so no case here depends
    // on the flag rules of the tables.
    const Bytes track = {2, 0, 0, 0, 16, 0, 0, 0, 17, 0, 1, 0, 255};
    std::copy(track.begin(), track.end(), d.begin() + (expansion ? 196 : 56));
    return d;
}

// Makes a copy that later commands on the session cannot change, for comparing before and after.
Bytes bytesOf(DesignView v) { return Bytes(v.bytes().begin(), v.bytes().end()); }

// The real design the second pack saved (tests/data/README.md), its head and
// scenery kept, with another ride type and track.
Bytes realDesignWith(std::uint8_t rideType, const std::vector<std::uint8_t>& track)
{
    // Starting from a real file keeps the fields a zeroed design would lack. Just the ride type
    // and the track, from byte 196 on, are overwritten.
    Bytes d = test::decodeDesign(test::readTestData("wooden-simple.TD4"));
    d[0] = rideType;
    std::size_t at = 196;
    for (const std::uint8_t code : track) {
        d[at++] = code;
        d[at++] = 0;
    }
    // The marker ends the new track, and bytes of the old one beyond it stay as they were.
    d[at] = 255;
    return d;
}

// An inverted coaster's circuit of 85 pieces as the second pack builds it:
// a twist, which only the inverted coaster's row of the tables lists, and
// large half loops at pieces 47-48, 80 and 83, which only the twister's does.
std::vector<std::uint8_t> invertedTrack(bool twist)
{
    // Indexes count from 0 and the messages from 1, so index 46 is piece 47. The twist at index 9
    // decides whether the twister fits: with it no row takes the whole track, without it the
    // twister's does.
    std::vector<std::uint8_t> track(85, 0);
    track[0] = 1;
    if (twist)
        track[9] = 52;
    track[46] = 183;
    track[47] = 186;
    track[79] = 184;
    track[82] = 185;
    return track;
}

std::vector<std::uint8_t> climb(std::size_t pieces)
{
    // A station piece followed by rises of one: 64 pieces climb 63 and give a height range of 64,
    // above the 60 that the tables allow at most.
    std::vector<std::uint8_t> track(pieces, 4);
    track[0] = 1;
    return track;
}

// Each case goes through opening, the edition judgement and the conversion. An unknown vehicle is
// replaced on opening, so the conversion then finds an original train and has nothing to say,
// while an unknown ride type is kept and blocks the conversion.
TEST(DeluxeDesigns, EachEditionOpensConvertsAndIsJudgedAsTheGameWouldLoadIt)
{
    const struct {
        const char* name;
        Bytes design;
        std::vector<std::string> notices; // on opening
        GameEdition edition;
        bool converts;
        std::string said; // the refusal, or the notice of a conversion
        // After a refusal these two are the values the design had once opened, which need not be
        // those in the file: vehicle 120 has already become 0.
        std::uint8_t vehicleAfter;
        std::uint8_t modeAfter;
    } cases[] = {
        {"original codes in the original layout", deluxeDesign(0, 2, 1, false), {}, GameEdition::Original, false,
         "Already in the original game's layout", 2, 1},
        {"original codes in the expansion layout", deluxeDesign(0, 2, 1), {}, GameEdition::AddedAttractions, true,
         "", 2, 1},
        {"a first-pack ride type", deluxeDesign(51, 55, 1), {}, GameEdition::AddedAttractions, false,
         "The original game has no Steel Twister Roller Coaster; this design cannot be converted.", 55, 1},
        {"the second pack's 4-across train on an inverted coaster", deluxeDesign(3, 80, 1), {},
         GameEdition::LoopyLandscapes, true,
         "4-Across Inverted Coaster Train becomes Suspended Chairs, the original game's train for this ride; the "
         "vehicle it replaces came with the second expansion pack.",
         3, 1},
        // The train that replaces the freefall car cannot be offered Shuttle
        // Mode, but the mode is the design's and the original game has it.
        {"a first-pack shuttle car replaced by a train the rules give no Shuttle Mode", deluxeDesign(15, 75, 4), {},
         GameEdition::AddedAttractions, true,
         "Freefall Car becomes Roller Coaster Train, the original game's train for this ride; the vehicle it "
         "replaces came with the first expansion pack.",
         0, 4},
        {"a first-pack vehicle on a ride that is no coaster", deluxeDesign(8, 69, 5), {},
         GameEdition::AddedAttractions, true,
         "Boats becomes Swan Pedal-Boats, the original game's vehicle for this ride; the vehicle it replaces came "
         "with the first expansion pack.",
         9, 5},
        {"a ride the original game made no vehicle for", deluxeDesign(28, 58, 1), {}, GameEdition::AddedAttractions,
         true,
         "Vintage Cars becomes Roller Coaster Train, the first of the original game's vehicles that this ride takes; "
         "the vehicle it replaces came with the first expansion pack.",
         0, 1},
        {"a second-pack ride type", deluxeDesign(74, 81, 1), {}, GameEdition::LoopyLandscapes, false,
         "The original game has no Water Coaster; this design cannot be converted.", 81, 1},
        {"a vehicle no edition has is replaced on opening", deluxeDesign(15, 120, 1),
         {"x.TD4: This design's vehicle (code 120) is not one Ridewright knows; saving will store Roller Coaster "
          "Train instead."},
         GameEdition::AddedAttractions, true, "", 0, 1},
        {"a ride type no edition has cannot be converted", deluxeDesign(64, 0, 1),
         {"x.TD4: This design's ride type (code 64) is not one Ridewright knows; it is kept as it is."},
         GameEdition::AddedAttractions, false,
         "The original game has no ride type of code 64; this design cannot be converted.", 0, 1},
    };
    for (const auto& c : cases) {
        DesignSession session;
        const OpenResult opened = session.open("x.TD4", test::encodeDesign(c.design));
        ASSERT_TRUE(opened.opened) << c.name;
        std::vector<std::string> notices;
        // The session's notices come without the file name; it is put in front here so that the
        // table shows them as a player reads them.
        for (const std::string& notice : opened.notices)
            notices.push_back("x.TD4: " + notice);
        EXPECT_EQ(notices, c.notices) << c.name;
        EXPECT_EQ(earliestEdition(session.design()).edition, c.edition) << c.name;
        // Replacing an unknown vehicle on opening must not count as an edit.
        EXPECT_FALSE(session.isModified()) << c.name;

        const Bytes before = bytesOf(session.design());
        const CommandResult result = session.convertToOriginal();
        EXPECT_EQ(result.done, c.converts) << c.name;
        // One column serves both outcomes: the notice after a conversion, the message after a
        // refusal. An empty text means the design was converted without replacing its vehicle.
        EXPECT_EQ(result.done ? result.notice : result.message, c.said) << c.name;
        EXPECT_EQ(session.design().vehicleType(), c.vehicleAfter) << c.name;
        EXPECT_EQ(session.design().operatingMode(), c.modeAfter) << c.name;
        // The mode has to be in the list even where the rules do not offer it for the new vehicle,
        // as with mode 4 after vehicle 75 becomes 0. Otherwise the list could not show the
        // design's own mode.
        EXPECT_TRUE(isListed(session.choices().modes, c.modeAfter)) << c.name;
        if (result.done) {
            // The shorter layout alone is not enough: the edition must drop to Original, which
            // also needs a vehicle the original game has.
            EXPECT_EQ(session.design().size(), 8058u) << c.name;
            EXPECT_EQ(earliestEdition(session.design()).edition, GameEdition::Original) << c.name;
            EXPECT_TRUE(isListed(session.choices().vehicles, c.vehicleAfter)) << c.name;
            EXPECT_FALSE(session.choices().ownVehicle) << c.name;
        } else {
            EXPECT_EQ(bytesOf(session.design()), before) << c.name << ": a refusal changes nothing";
        }
    }
}

// The steps build on one session, so their order matters. The ride type pick comes last because it
// discards the own entries that the earlier steps check.
TEST(DeluxeDesigns, TheOwnTrainIsListedFirstKeptByEveryCommandButARideTypePick)
{
    DesignSession session;
    // Neither vehicle 80 nor mode 0 is offered by the rules, so both lists need an own entry. Ride
    // type 3 takes this track and needs none.
    ASSERT_TRUE(session.open("inv.TD4", test::encodeDesign(deluxeDesign(3, 80, 0))).opened);
    // The reference is read again after later commands, so choices() has to keep returning the
    // same object, brought up to date, and not a fresh one.
    const ChoiceLists& lists = session.choices();
    ASSERT_EQ(lists.ownVehicle, 80);
    EXPECT_EQ(lists.vehicles[0], 80);
    EXPECT_EQ(lists.ownMode, 0) << "Normal Mode is the game's too";
    EXPECT_EQ(lists.modes[0], 0);
    EXPECT_FALSE(lists.ownRideType) << "the track suits an inverted coaster";

    // Another train and back: the own entry stays in the list.
    EXPECT_TRUE(session.chooseVehicle(0).done);
    EXPECT_EQ(session.design().operatingMode(), 0) << "a vehicle pick keeps the own mode";
    EXPECT_EQ(lists.vehicles[0], 80);
    EXPECT_TRUE(session.chooseVehicle(80).done);
    EXPECT_EQ(session.design().vehicleType(), 80);

    // Re-picking the ride type the design has is no change at all.
    EXPECT_EQ(session.chooseRideType(3).changes, unsigned(NothingChanged));
    EXPECT_EQ(session.design().vehicleType(), 80);

    // High speed sets mode 3, Powered Launch Mode, and so replaces the own mode, but it must not
    // pick a new vehicle along the way.
    EXPECT_TRUE(session.makeHighSpeed().done);
    EXPECT_EQ(session.design().vehicleType(), 80) << "high speed keeps the own train";
    EXPECT_EQ(session.design().operatingMode(), 3);

    // A new ride type runs the rules as they are: the own entries go.
    EXPECT_TRUE(session.chooseRideType(15).done);
    // Vehicle 80 is not in the rules' list for ride type 15, so the pick puts vehicle 0 in its
    // place.
    EXPECT_EQ(session.design().vehicleType(), 0);
    EXPECT_FALSE(session.choices().ownVehicle);
    EXPECT_FALSE(isListed(session.choices().vehicles, 80));
}

// A pick before the conversion leaves the design's own entry in its list;
// the conversion takes out the entries the original game lacks, so none can
// be picked back into a design in the original layout.
TEST(DeluxeDesigns, ConversionTakesOutTheOwnEntriesTheOriginalGameLacks)
{
    // The own code is what the file held and the picked one replaces it before the conversion.
    // Vehicle 42 is a code of the original game, so its entry may stay, unlike vehicle 80 and ride
    // type 74.
    const struct {
        const char* name;
        Bytes design;
        bool pickRideType; // else a vehicle
        std::uint8_t picked;
        std::uint8_t own;
        bool ownStays;
        // Compared as an exact set of bits, so a list refreshed without need fails as well. In the
        // Ferris Wheel case no list changes and DesignChanged stands alone.
        unsigned changes; // the lists the conversion refreshes
    } cases[] = {
        {"the second pack's 4-across train", deluxeDesign(3, 80, 1), false, 0, 80, false,
         DesignChanged | VehicleListChanged},
        {"the Water Coaster of the second pack", deluxeDesign(74, 81, 1), true, 0, 74, false,
         DesignChanged | RideTypeListChanged},
        {"a Ferris Wheel's vehicle the original game has stays", deluxeDesign(3, 42, 1), false, 0, 42, true,
         DesignChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesignSession session;
        ASSERT_TRUE(session.open("x.TD4", test::encodeDesign(c.design)).opened);
        // The pick has to come first: with ride type 74 still in the design, the conversion would
        // be refused.
        ASSERT_TRUE((c.pickRideType ? session.chooseRideType(c.picked) : session.chooseVehicle(c.picked)).done);
        // Asks the session for its lists on each call, so the same lambda serves before and after
        // the conversion. Both arms become spans to give the conditional one type.
        const auto listOf = [&] {
            const ChoiceLists& lists = session.choices();
            return c.pickRideType ? std::span<const std::uint8_t>(lists.rideTypes)
                                  : std::span<const std::uint8_t>(lists.vehicles);
        };
        ASSERT_TRUE(isListed(listOf(), c.own)) << "the own entry outlives the pick";

        const CommandResult converted = session.convertToOriginal();
        ASSERT_TRUE(converted.done) << converted.message;
        EXPECT_EQ(converted.changes, c.changes);
        EXPECT_EQ(isListed(listOf(), c.own), c.ownStays);
        const ChoiceLists& lists = session.choices();
        EXPECT_EQ((c.pickRideType ? lists.ownRideType : lists.ownVehicle).has_value(), c.ownStays);

        // Tries to undo the pick. A code that left the list must be refused, or a design in the
        // original layout would hold something the original game lacks.
        const CommandResult back = c.pickRideType ? session.chooseRideType(c.own) : session.chooseVehicle(c.own);
        EXPECT_EQ(back.done, c.ownStays);
        // Measured on the file as it would be saved: even where the pick back succeeds, with
        // vehicle 42, the layout must not grow to the expansion size again.
        EXPECT_EQ(test::decodeDesign(session.designFile()).size(), 8058u);
        EXPECT_EQ(earliestEdition(session.design()).edition, GameEdition::Original);
    }
}

TEST(DeluxeDesigns, MirrorSaveAndReopenKeepsEverythingButTheMirroredTrack)
{
    const Bytes original = deluxeDesign(3, 80, 1);
    DesignSession session;
    ASSERT_TRUE(session.open("inv.TD4", test::encodeDesign(original)).opened);
    ASSERT_TRUE(session.mirror().done);
    const Bytes saved = session.designFile();

    // The expected bytes come from mirroring a copy of the design directly, so whatever
    // mirrorTrackData leaves alone must come through the session and the file format unchanged.
    MemoryStream expected{Bytes(original)};
    mirrorTrackData(expected);
    EXPECT_EQ(test::decodeDesign(saved), bytesOf(DesignView(expected)));

    DesignSession reopened;
    const OpenResult again = reopened.open("invMirror.TD4", saved);
    ASSERT_TRUE(again.opened);
    // A file the session wrote itself must reopen without notices, so neither its checksum nor
    // vehicle 80 may be questioned.
    EXPECT_TRUE(again.notices.empty());
    EXPECT_EQ(reopened.design().vehicleType(), 80);
    EXPECT_EQ(earliestEdition(reopened.design()).edition, GameEdition::LoopyLandscapes);
}

// The origin of the file decides how far the tables count. For a design the game saved, its ride
// type qualifies and doubtful pieces give just the unlisted line. With a stale checksum or a wrong
// size the same track brings up the flat ground box, and the ride type stays merely as the
// design's own entry.
TEST(DeluxeDesigns, TheRideTypeOfADesignTheGameSavedQualifiesWhateverTheTablesList)
{
    const std::string loops = "Pieces 47-48, 80, 83 (large half loops) are not in Ridewright's tables for other ride "
                              "types";
    const std::string flatGround = "This ride can not be built on flat ground.\nPieces 47-48, 80, 83 (left large half "
                                   "loop up, right large half loop down, right large half loop up, left large half "
                                   "loop down) are listed for no ride type that also takes the rest of the track.";
    const Bytes inverted = realDesignWith(3, invertedTrack(true));
    // Cutting at 8,000 bytes leaves the track whole: it starts at 196 and its 85 pieces end with
    // the marker at byte 366. The size is thus the one thing that differs.
    const Bytes shortInverted(inverted.begin(), inverted.begin() + 8000);
    const test::Codes realRideTypes = {0,  1,  2,  3,  4,  5,  6,  7,  10, 13, 15, 16, 17, 19,
                                       23, 44, 50, 51, 52, 53, 54, 59, 61, 62, 63, 65, 72};

    const struct {
        const char* name;
        Bytes file;
        std::vector<std::string> boxes; // on opening, in order
        test::Codes rideTypes;
        // Tells apart two lists that both read {3}: false when the ride type qualifies as a normal
        // entry, true when it is there because the design has it. Type 21 is true even in a file
        // the game saved, since the list does not offer it.
        bool ownEntry; // the first is the design's own, marked as such
        std::string unlisted;
    } cases[] = {
        {"the real design as the second pack saved it", test::readTestData("wooden-simple.TD4"), {}, realRideTypes,
         false, ""},
        {"loops the tables list for no inverted coaster, second pack", test::encodeDesignAs(inverted, 120001), {},
         {3}, false, loops},
        {"the same with the original game's checksum, as Ridewright saves it", test::encodeDesign(inverted), {}, {3},
         false, loops},
        {"the same edited by hand: the checksum is stale", test::withStaleChecksum(test::encodeDesign(inverted)),
         {flatGround, "x.TD4's checksum matches no edition of the game; saving writes a correct one."}, {3}, true,
         ""},
        {"the same cut short: not a size the game saves", test::encodeDesign(shortInverted),
         {flatGround, "x.TD4 is not the size the game saves (8,000 bytes instead of 8,198); it was opened as it is."},
         {3}, true, ""},
        {"without the twist the twister takes the loops; the game's own ride type keeps its place",
         test::encodeDesignAs(realDesignWith(3, invertedTrack(false)), 120001), {}, {3, 51}, false, ""},
        {"a climb higher than the tables let any ride type with its pieces go",
         test::encodeDesignAs(realDesignWith(0, climb(64)), 120001), {}, {0}, false,
         "The track's height range (64) is more than Ridewright's tables allow other ride types that take its pieces "
         "(at most 60)"},
        {"a ride type the list never offers, with a piece of no row", test::encodeDesign(realDesignWith(21, {1, 213})),
         {}, {21}, true, "Piece 2 (air thrust piece) is not in Ridewright's tables for other ride types"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::writeFile(dir.file("x.TD4"), c.file);
        DesignDocument doc;
        const Reply reply = doc.openFile(dir.file("x.TD4"));
        ASSERT_TRUE(reply.done) << c.name;
        // Other kinds of steps are skipped, so a case fixes the text and order of the boxes and
        // nothing else about the reply.
        std::vector<std::string> boxes;
        for (const ReplyStep& step : reply.steps)
            if (step.kind == ReplyStep::Kind::Box)
                boxes.push_back(step.text);
        EXPECT_EQ(boxes, c.boxes) << c.name;

        const ChoiceLists& lists = doc.session().choices();
        // Converted to ints so that it can be compared with the hand-written lists.
        const auto listed = listedCodes(lists.rideTypes);
        EXPECT_EQ(test::Codes(listed.begin(), listed.end()), c.rideTypes) << c.name;
        EXPECT_EQ(lists.ownRideType.has_value(), c.ownEntry) << c.name;
        const ShownChoices shown = doc.rideTypeChoices();
        // An ASSERT and not an EXPECT, because a negative selection would turn into a huge index
        // in the next check.
        ASSERT_GE(shown.selected, 0) << c.name;
        EXPECT_EQ(listed[std::size_t(shown.selected)], doc.session().design().rideType())
            << c.name << ": the design's own ride type is the one selected";
        EXPECT_EQ(doc.unlistedLine(), c.unlisted) << c.name;
        EXPECT_FALSE(doc.session().isModified()) << c.name;

        // What info says of the file as stored is what opening said.
        const OpenResult stored = checkForOpening("x.TD4", c.file);
        // The flat ground box comes before the one about checksum or size, so looking at the first
        // box is enough. The test for an empty list guards the index.
        const bool flat = !c.boxes.empty() && c.boxes[0] == flatGround;
        // The notice is worked out again from the stored design and its origin, without a
        // document. If the two paths judged the origin differently, info and opening would
        // contradict each other.
        EXPECT_EQ(!flatGroundNotice(DesignView(stored.storedDesign), stored.origin).empty(), flat) << c.name;
    }
}

} // namespace
} // namespace rw
