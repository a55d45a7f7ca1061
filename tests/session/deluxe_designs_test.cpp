// Designs of every edition through the session: what opening keeps, what
// each command does to a code of the game the rules do not offer, and how
// conversion to the original game refuses or replaces what it lacks.

#include <gtest/gtest.h>

#include "rules/game_editions.h"
#include "session/design_session.h"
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
    Bytes d(expansion ? 8198 : 8058, 0);
    d[0] = rideType;
    d[1] = vehicle;
    d[6] = mode;
    d[7] = expansion ? 0x04 : 0x00;
    const Bytes track = {2, 0, 0, 0, 16, 0, 0, 0, 17, 0, 1, 0, 255};
    std::copy(track.begin(), track.end(), d.begin() + (expansion ? 196 : 56));
    return d;
}

Bytes bytesOf(DesignView v) { return Bytes(v.bytes().begin(), v.bytes().end()); }

TEST(DeluxeDesigns, EachEditionOpensConvertsAndIsJudgedAsTheGameWouldLoadIt)
{
    const struct {
        const char* name;
        Bytes design;
        std::vector<std::string> notices; // on opening
        GameEdition edition;
        bool converts;
        std::string said; // the refusal, or the notice of a conversion
        std::uint8_t vehicleAfter;
    } cases[] = {
        {"original codes in the original layout", deluxeDesign(0, 2, 1, false), {}, GameEdition::Original, false,
         "Already in the original game's layout", 2},
        {"original codes in the expansion layout", deluxeDesign(0, 2, 1), {}, GameEdition::AddedAttractions, true,
         "", 2},
        {"a first-pack ride type", deluxeDesign(51, 55, 1), {}, GameEdition::AddedAttractions, false,
         "The original game has no Steel Twister Roller Coaster; this design cannot be converted.", 55},
        {"the second pack's 4-across train on an inverted coaster", deluxeDesign(3, 80, 1), {},
         GameEdition::LoopyLandscapes, true,
         "4-Across Inverted Coaster Train becomes Suspended Chairs, the original game's train for this ride; the "
         "vehicle it replaces came with the second expansion pack.",
         3},
        {"a first-pack vehicle on a ride that is no coaster", deluxeDesign(8, 69, 5), {},
         GameEdition::AddedAttractions, true,
         "Boats becomes Swan Pedal-Boats, the original game's vehicle for this ride; the vehicle it replaces came "
         "with the first expansion pack.",
         9},
        {"a ride the original game made no vehicle for", deluxeDesign(28, 58, 1), {}, GameEdition::AddedAttractions,
         true,
         "Vintage Cars becomes Roller Coaster Train, the first of the original game's vehicles that this ride takes; "
         "the vehicle it replaces came with the first expansion pack.",
         0},
        {"a second-pack ride type", deluxeDesign(74, 81, 1), {}, GameEdition::LoopyLandscapes, false,
         "The original game has no Water Coaster; this design cannot be converted.", 81},
        {"a vehicle no edition has is replaced on opening", deluxeDesign(15, 120, 1),
         {"x.TD4: This design's vehicle (code 120) is not one Ridewright knows; saving will store Roller Coaster "
          "Train instead."},
         GameEdition::AddedAttractions, true, "", 0},
        {"a ride type no edition has cannot be converted", deluxeDesign(64, 0, 1),
         {"x.TD4: This design's ride type (code 64) is not one Ridewright knows; it is kept as it is."},
         GameEdition::AddedAttractions, false,
         "The original game has no ride type of code 64; this design cannot be converted.", 0},
    };
    for (const auto& c : cases) {
        DesignSession session;
        const OpenResult opened = session.open("x.TD4", test::encodeDesign(c.design));
        ASSERT_TRUE(opened.opened) << c.name;
        std::vector<std::string> notices;
        for (const std::string& notice : opened.notices)
            notices.push_back("x.TD4: " + notice);
        EXPECT_EQ(notices, c.notices) << c.name;
        EXPECT_EQ(earliestEdition(session.design()).edition, c.edition) << c.name;
        EXPECT_FALSE(session.isModified()) << c.name;

        const Bytes before = bytesOf(session.design());
        const CommandResult result = session.convertToOriginal();
        EXPECT_EQ(result.done, c.converts) << c.name;
        EXPECT_EQ(result.done ? result.notice : result.message, c.said) << c.name;
        EXPECT_EQ(session.design().vehicleType(), c.vehicleAfter) << c.name;
        if (result.done) {
            EXPECT_EQ(session.design().size(), 8058u) << c.name;
            EXPECT_EQ(earliestEdition(session.design()).edition, GameEdition::Original) << c.name;
            EXPECT_TRUE(isListed(session.choices().vehicles, c.vehicleAfter)) << c.name;
            EXPECT_FALSE(session.choices().ownVehicle) << c.name;
        } else {
            EXPECT_EQ(bytesOf(session.design()), before) << c.name << ": a refusal changes nothing";
        }
    }
}

TEST(DeluxeDesigns, TheOwnTrainIsListedFirstKeptByEveryCommandButARideTypePick)
{
    DesignSession session;
    ASSERT_TRUE(session.open("inv.TD4", test::encodeDesign(deluxeDesign(3, 80, 0))).opened);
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

    EXPECT_TRUE(session.makeHighSpeed().done);
    EXPECT_EQ(session.design().vehicleType(), 80) << "high speed keeps the own train";
    EXPECT_EQ(session.design().operatingMode(), 3);

    // A new ride type runs the rules as they are: the own entries go.
    EXPECT_TRUE(session.chooseRideType(15).done);
    EXPECT_EQ(session.design().vehicleType(), 0);
    EXPECT_FALSE(session.choices().ownVehicle);
    EXPECT_FALSE(isListed(session.choices().vehicles, 80));
}

TEST(DeluxeDesigns, MirrorSaveAndReopenKeepsEverythingButTheMirroredTrack)
{
    const Bytes original = deluxeDesign(3, 80, 1);
    DesignSession session;
    ASSERT_TRUE(session.open("inv.TD4", test::encodeDesign(original)).opened);
    ASSERT_TRUE(session.mirror().done);
    const Bytes saved = session.designFile();

    MemoryStream expected{Bytes(original)};
    mirrorTrackData(expected);
    EXPECT_EQ(test::decodeDesign(saved), bytesOf(DesignView(expected)));

    DesignSession reopened;
    const OpenResult again = reopened.open("invMirror.TD4", saved);
    ASSERT_TRUE(again.opened);
    EXPECT_TRUE(again.notices.empty());
    EXPECT_EQ(reopened.design().vehicleType(), 80);
    EXPECT_EQ(earliestEdition(reopened.design()).edition, GameEdition::LoopyLandscapes);
}

} // namespace
} // namespace rw
