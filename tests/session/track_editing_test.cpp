// The track editor's core: what may go at a place, the track's state after
// each edit, the editing commands and their undo, and the track's text over
// the game's own designs.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/track_elements.h"
#include "rules/game_codes.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "session/design_document.h"
#include "support/test_support.h"
#include "support/track_files.h"
#include "track/piece_joins.h"
#include "track/track_text.h"

namespace rw {
namespace {

using test::Bytes;

// The designs the game saved that the tests hold.
std::vector<std::string> realDesigns()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(RIDEWRIGHT_TEST_DATA))
        if (entry.path().extension() == ".TD4")
            paths.push_back(entry.path().string());
    // The order in which a directory iterator yields files is unspecified, so sorting makes the
    // tests visit the designs in the same order on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The open is checked with EXPECT because gtest's ASSERT macros return without a value and so
// cannot stand in a function that returns one. A failed open is recorded as a failure, and the
// document is still returned.
DesignDocument openedReal(const std::string& path)
{
    DesignSession session;
    EXPECT_TRUE(session.open(path, test::readFile(path)).opened) << path;
    return DesignDocument(std::move(session));
}

// A design edited by hand (two bytes longer than the game saves), so that
// only the tables decide what its ride type takes.
DesignDocument byHand(std::uint8_t rideType, std::uint8_t mode, const std::vector<TrackElement>& track)
{
    // All bytes start as zero, so bit 2 of byte 7 is clear and the design has the layout whose
    // track begins at byte 56. From there 8060 bytes leave 4002 pairs of code and flags, one of
    // them for the end marker. The loop below does not check this, so a caller may pass at most
    // 4001 elements.
    Bytes d(8060, 0);
    d[0] = rideType;
    d[6] = mode;
    std::size_t at = 56;
    for (const TrackElement e : track) {
        d[at++] = e.code;
        d[at++] = e.flags;
    }
    // This ends the track. The marker's flags byte is already zero from the fill above.
    d[at] = 255;
    DesignSession session;
    EXPECT_TRUE(session.open("hand.TD4", test::encodeDesign(d)).opened);
    return DesignDocument(std::move(session));
}

// The length counts station pieces, so the first place after the new track has the index
// stationLength.
DesignDocument newDesign(std::string_view rideType, std::size_t stationLength)
{
    DesignDocument doc;
    const Reply reply = doc.newDesign(rideType, stationLength);
    EXPECT_TRUE(reply.done);
    return doc;
}

// Gives the text of the first box in the reply, or an empty string if the reply shows none. A
// comparison with a nonempty text therefore also checks that a box was shown.
std::string boxText(const Reply& reply)
{
    for (const ReplyStep& step : reply.steps)
        if (step.kind == ReplyStep::Kind::Box)
            return step.text;
    return {};
}

// Passes over status steps with an empty text, so the result is the first status that says
// something, or an empty string.
std::string statusText(const Reply& reply)
{
    for (const ReplyStep& step : reply.steps)
        if (step.kind == ReplyStep::Kind::Status && !step.text.empty())
            return step.text;
    return {};
}

// Compares the code and the flags together, so the same piece built upright and inverted counts as
// two different offers.
bool offers(const PlaceOffers& o, TrackElement element)
{
    return std::find(o.offered.begin(), o.offered.end(), element) != o.offered.end();
}

// Looks up by code alone, whatever the flags. An empty result means that the code is not among the
// refused ones.
std::string refusalOf(const PlaceOffers& o, std::uint8_t code)
{
    for (const PieceRefusal& r : o.refused)
        if (r.code == code)
            return r.reason;
    return {};
}

constexpr TrackElement Flat{0, 0}, EndStation{1, 0x08}, FlatToUp25{6, 0}, Up25{4, 0}, Up25ToFlat{9, 0},
    LeftTurn3{42, 0}, RightTurn3{43, 0}, HalfLoopUp{56, 0}, LeftEighthToDiag{133, 0};

TEST(RealDesigns, TrackTextGivesTheSameFileBack)
{
    // Without this check an empty data directory would let the loop pass with nothing tested.
    ASSERT_FALSE(realDesigns().empty());
    for (const std::string& path : realDesigns()) {
        DesignDocument doc = openedReal(path);
        const Bytes file = test::readFile(path);
        const std::string text = writeTrackText(doc.session().track());
        const TrackTextRead read = readTrackText(text);
        ASSERT_TRUE(read.ok()) << path << ": " << read.problem;
        EXPECT_TRUE(doc.replaceTrack(read.elements).done) << path;
        EXPECT_EQ(Bytes(doc.session().design().bytes().begin(), doc.session().design().bytes().end()),
                  test::decodeDesign(file))
            << path;
        // The encoding is the game's; only the trailer says which edition wrote it.
        const Bytes saved = doc.session().designFile();
        // The sizes must match before the comparison below: std::equal is given no end for the
        // second range, so a longer saved file would make it read past the end of the original.
        ASSERT_EQ(saved.size(), file.size()) << path;
        EXPECT_TRUE(std::equal(saved.begin(), saved.end() - 4, file.begin())) << path;
        // Putting back the very same track must not mark the game's measurements as out of date.
        EXPECT_FALSE(doc.statisticsPredateTrack()) << path;
    }
}

TEST(RealDesigns, OfferThePieceThatIsThereAtEveryPlace)
{
    for (const std::string& path : realDesigns()) {
        const DesignDocument doc = openedReal(path);
        const std::vector<TrackElement> track = doc.session().track();
        for (std::size_t p = 0; p < track.size(); ++p) {
            const PlaceOffers o = doc.offersAt(p, PlaceKind::Replace);
            // The flags also hold the chain lift and the colour scheme, which are not part of what
            // is offered at a place. Only the inverted bit is kept, because offers() compares
            // flags exactly.
            const TrackElement there{track[p].code, std::uint8_t(track[p].flags & InvertedBit)};
            EXPECT_TRUE(offers(o, there)) << path << " piece " << p + 1 << ": " << refusalOf(o, there.code);
            // Here the piece goes in with all its flags. An empty reason means that it is allowed.
            EXPECT_EQ(refusalAt(doc.session().trackRules(), track, p, PlaceKind::Replace, track[p]), "")
                << path << " piece " << p + 1;
        }
        const TrackState state = doc.trackState();
        EXPECT_TRUE(state.closed) << path;
        EXPECT_TRUE(state.overlaps.empty()) << path;
        EXPECT_TRUE(state.station) << path;
        // As many joins as pieces: in a closed circuit the last piece counts too, since it joins
        // the first. The cast matches the signed type that std::count returns.
        EXPECT_EQ(std::count(state.joinsNext.begin(), state.joinsNext.end(), true), std::ptrdiff_t(track.size()));
    }
}

TEST(PlaceOffers, ListWhatJoinsAndTheRideTakesInTheBuildOrder)
{
    const DesignDocument doc = newDesign("Wooden Roller Coaster", 3);
    // The station's three pieces have the indexes 0 to 2, so place 3 is just behind the last. The
    // refusal texts count from 1 and call that last piece "piece 3".
    const PlaceOffers o = doc.offersAt(3);
    ASSERT_FALSE(o.offered.empty());
    EXPECT_EQ(o.offered.front(), Flat);
    EXPECT_TRUE(offers(o, FlatToUp25));
    EXPECT_TRUE(offers(o, LeftTurn3));
    EXPECT_TRUE(std::is_sorted(o.offered.begin(), o.offered.end(), [](TrackElement a, TrackElement b) {
        return buildOrder(a.code) < buildOrder(b.code);
    }));
    // Offers and refusals together account for the codes 0 to 254. Code 255 is the end marker and
    // cannot be built.
    EXPECT_EQ(o.offered.size() + o.refused.size(), 255u);
    // A closed circuit has no end: after its last piece comes its first.
    const PlaceOffers closing = openedReal(test::testDataPath("wooden-simple.TD4")).offersAt(6);
    EXPECT_EQ(refusalOf(closing, FlatToUp25.code), "the piece after it, piece 1 (right quarter turn 3 tiles), does not "
                                                   "join it: this ends 25 degrees up, unbanked, that starts level, "
                                                   "unbanked");
    EXPECT_EQ(refusalOf(o, Up25.code),
              "it does not join the piece before it, piece 3 (end station): that ends level, unbanked, this starts "
              "25 degrees up, unbanked");
    // A twist starts on level track, but the wooden coaster has none.
    EXPECT_EQ(refusalOf(o, 52), "the Wooden Roller Coaster does not take it");
    // Between two pieces, what follows counts too.
    const PlaceOffers between = doc.offersAt(1, PlaceKind::Replace);
    EXPECT_TRUE(offers(between, {3, 0}));
    // The rise does join piece 1, which ends level, so the reason given has to be the join on the
    // other side.
    EXPECT_NE(refusalOf(between, FlatToUp25.code).find("the piece after it, piece 3 (end station), does not join it"),
              std::string::npos);
}

TEST(PlaceOffers, FollowTheDiagonalAndTheInvertedTrack)
{
    DesignDocument wooden = newDesign("Wooden Roller Coaster", 1);
    ASSERT_TRUE(wooden.buildForward(LeftEighthToDiag).done);
    // The station piece and the turn are pieces 0 and 1, so place 2 follows the turn and track
    // there has to start on the diagonal.
    const PlaceOffers diagonal = wooden.offersAt(2);
    EXPECT_TRUE(offers(diagonal, {141, 0}));   // diagonal flat
    EXPECT_TRUE(offers(diagonal, {144, 0}));   // diagonal flat to up 25
    EXPECT_TRUE(offers(diagonal, {135, 0}));   // back to square track
    EXPECT_FALSE(offers(diagonal, Flat));
    EXPECT_FALSE(offers(diagonal, LeftEighthToDiag));

    // The stand-up coaster takes half loops: the track after one runs upside
    // down, on pieces built inverted.
    DesignDocument standUp = byHand(1, mode::ContinuousCircuit, {EndStation, FlatToUp25, Up25, HalfLoopUp});
    // Place 4 is behind the half loop, the last of the four pieces.
    const PlaceOffers over = standUp.offersAt(4);
    EXPECT_TRUE(offers(over, {0, InvertedBit}));
    EXPECT_FALSE(offers(over, Flat));
    EXPECT_TRUE(offers(over, {57, 0})); // the half loop down turns it back
    EXPECT_TRUE(standUp.buildForward({0, InvertedBit}).done);
    // The wooden coaster has nothing that leaves its track upside down.
    EXPECT_FALSE(wooden.toggleInverted(0).done);
    // The refusal above changed nothing, so asking a second time gives the same answer, now
    // checked for its text.
    EXPECT_EQ(boxText(wooden.toggleInverted(0)), "Wooden Roller Coaster builds no piece inverted.");
}

TEST(PlaceOffers, KeepTheTrackWithinTheRideTypesHeight)
{
    DesignDocument doc = newDesign("Steel Mini Roller Coaster", 1);
    ASSERT_TRUE(doc.buildForward(FlatToUp25).done);
    std::string why;
    // The limit of 100 rounds keeps the test from running on if the height rule never refuses.
    // Each round asks first and builds only if there is no reason against it, so the loop ends
    // with the track as high as this piece can take it.
    for (int i = 0; i < 100 && why.empty(); ++i) {
        const std::vector<TrackElement> track = doc.session().track();
        why = refusalAt(doc.session().trackRules(), track, track.size(), PlaceKind::Insert, Up25);
        if (why.empty()) {
            ASSERT_TRUE(doc.buildForward(Up25).done);
        }
    }
    EXPECT_NE(why.find("height units, more than the 14 the Steel Mini Roller Coaster allows"), std::string::npos) << why;
    EXPECT_FALSE(doc.buildForward(Up25).done);
    // Levelling out rises by a half where another Up25 rises by one, so it still fits under the
    // limit that stopped the climb.
    EXPECT_TRUE(doc.buildForward(Up25ToFlat).done);
}

TEST(PlaceOffers, NothingMoreWhenTheLayoutIsFull)
{
    DesignDocument doc = newDesign("Wooden Roller Coaster", 1);
    // As many pieces as the layout can hold. The flat run never closes, which shows that
    // replaceTrack accepts an open track.
    std::vector<TrackElement> full(elementRoom(doc.session().design()), Flat);
    ASSERT_TRUE(doc.replaceTrack(full).done);
    const PlaceOffers o = doc.offersAt(10);
    EXPECT_TRUE(o.offered.empty());
    EXPECT_EQ(refusalOf(o, Flat.code), "the design has no room for another piece (4,000 at most)");
    // Replacing needs no further room, so a full layout still takes it.
    EXPECT_TRUE(offers(doc.offersAt(10, PlaceKind::Replace), Flat));
    // The command refuses it for the reason the offers give.
    const Reply refused = doc.buildForward(Flat);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(boxText(refused), "Flat cannot go there: the design has no room for another piece (4,000 at most).");
    EXPECT_EQ(doc.trackState().spaceLeft(), 0u);
}

TEST(TrackState, SaysWhatTheCircuitMisses)
{
    struct Case {
        std::vector<TrackElement> track;
        const char* missing;
    };
    // Positions are those where the next piece would start. The end station leads to 1 ahead. A
    // left turn moves one tile on and two to the left, seen in the direction of travel: from 1
    // ahead to 2 ahead and 2 left, then to 3 left, then to 1 short and 1 left. Four turns the same
    // way come back to where they began, so the last case has only the station and the rise to
    // count: 2 tiles ahead and half a step up.
    const Case cases[] = {
        {{EndStation}, "ends 1 tile ahead of the station"},
        {{EndStation, FlatToUp25, Up25ToFlat}, "ends 3 tiles ahead of the station, 1 land step up"},
        {{EndStation, LeftTurn3}, "ends 2 tiles ahead and 2 tiles left of the station, facing left"},
        {{EndStation, LeftTurn3, LeftTurn3}, "ends 3 tiles left of the station, facing back"},
        {{EndStation, LeftTurn3, LeftTurn3, LeftTurn3}, "ends 1 tile short and 1 tile left of the station, facing right"},
        {{Flat, LeftEighthToDiag}, "ends 3 tiles ahead and 1 tile left of the start of the track, on a diagonal"},
        {{EndStation, RightTurn3, RightTurn3, RightTurn3, RightTurn3, FlatToUp25}, "ends 2 tiles ahead of the station, 0.5 land steps up"},
    };
    for (const Case& c : cases) {
        // 4000 is the number of pieces the layout has room for, and false means that the track is
        // not a shuttle and must close.
        const TrackState state = trackState(c.track, 4000, false);
        EXPECT_FALSE(state.closed);
        EXPECT_EQ(state.missing, c.missing);
    }
    // The same open track is a whole one for a shuttle.
    const TrackState shuttle = trackState(cases[1].track, 4000, true);
    EXPECT_TRUE(shuttle.shuttle);
    EXPECT_TRUE(shuttle.complete());
    EXPECT_EQ(shuttle.missing, "");
    // The room left is 4000 less the 3 pieces.
    EXPECT_EQ(trackStateLines(shuttle).front(), "shuttle track; 3 pieces, room for 3,997 more, a station");
}

TEST(TrackState, FindsPiecesInEachOthersWay)
{
    // Four right turns close; eight go round twice over the same tiles.
    std::vector<TrackElement> once(4, RightTurn3);
    const TrackState single = trackState(once, 4000, false);
    EXPECT_TRUE(single.closed);
    EXPECT_TRUE(single.overlaps.empty());
    std::vector<TrackElement> twice(8, RightTurn3);
    const TrackState doubled = trackState(twice, 4000, false);
    ASSERT_EQ(doubled.overlaps.size(), 4u);
    EXPECT_EQ(doubled.overlaps[0].first, 0u);
    EXPECT_EQ(doubled.overlaps[0].second, 4u);
    EXPECT_EQ(trackStateLines(doubled)[1], "pieces 1 and 5 overlap on one tile");
    EXPECT_FALSE(doubled.moreOverlaps);
    // Wound round a hundred times, every piece is in the way of a hundred
    // others: the first pairs are told, and that there are more.
    const TrackState wound = trackState(std::vector<TrackElement>(400, RightTurn3), 4000, false);
    EXPECT_EQ(wound.overlaps.size(), MostOverlapsTold);
    EXPECT_TRUE(wound.moreOverlaps);
    EXPECT_EQ(trackStateLines(wound).back(), "and more pieces overlap");
    // A turn onto the diagonal hands over on its last tile, which the next
    // piece starts on.
    const std::vector<TrackElement> diagonal = {Flat, LeftEighthToDiag, {141, 0}};
    const TrackWalk diagonalWalk = walkTrack(diagonal);
    // The tile just before a piece's first in the shared tile list is the last tile of the piece
    // before it. This confirms that the two pieces do share a tile; otherwise the absence of
    // overlaps below would prove nothing.
    ASSERT_EQ(diagonalWalk.tilesOf(diagonalWalk.pieces[2])[0], diagonalWalk.tiles[diagonalWalk.pieces[2].firstTile - 1]);
    EXPECT_TRUE(trackState(diagonal, 4000, false).overlaps.empty());
    // A helix passes over its own tiles a turn later, two land steps higher.
    const std::vector<TrackElement> helix(4, TrackElement{87, 0});
    const TrackWalk walk = walkTrack(helix);
    // Pieces 0 and 2 must start on the same column of the map, so that only their height keeps
    // them apart.
    ASSERT_EQ(walk.tilesOf(walk.pieces[0])[0].x, walk.tilesOf(walk.pieces[2])[0].x);
    ASSERT_EQ(walk.tilesOf(walk.pieces[0])[0].y, walk.tilesOf(walk.pieces[2])[0].y);
    EXPECT_TRUE(trackState(helix, 4000, false).overlaps.empty());
}

TEST(TrackEditing, CommandsAreStepsToUndo)
{
    DesignDocument doc = openedReal(test::testDataPath("wooden-simple.TD4"));
    // A copy, because the edits below change the document's own bytes and the undo is measured
    // against these.
    const Bytes opened(doc.session().design().bytes().begin(), doc.session().design().bytes().end());
    const std::size_t pieces = doc.session().track().size();

    Reply reply = doc.insertPiece(2, Up25);
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(boxText(reply), "Up 25 cannot go there: it does not join the piece before it, piece 2 (end station): "
                              "that ends level, unbanked, this starts 25 degrees up, unbanked.");
    // A refused command leaves no step behind. The count of undos further down relies on this.
    EXPECT_FALSE(doc.canUndo());

    reply = doc.deletePieces(4, 1);
    ASSERT_TRUE(reply.done);
    EXPECT_EQ(statusText(reply), "Piece 5 deleted");
    EXPECT_EQ(doc.session().track().size(), pieces - 1);
    EXPECT_TRUE(doc.statisticsPredateTrack());
    // The deleted flat piece balanced the one-tile station on the opposite side of the circuit, so
    // without it the track ends one tile to the side.
    EXPECT_EQ(doc.trackState().missing, "ends 1 tile right of the start of the track");
    reply = doc.insertPiece(4, Flat);
    ASSERT_TRUE(reply.done) << boxText(reply);
    EXPECT_EQ(statusText(reply), "Piece 5 (flat) built");
    EXPECT_FALSE(doc.statisticsPredateTrack()); // the track the game measured, again

    ASSERT_TRUE(doc.toggleChainLift(4).done);
    EXPECT_EQ(doc.session().track()[4].flags, ChainLiftBit);
    reply = doc.toggleChainLift(1);
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(boxText(reply), "Wooden Roller Coaster takes no chain lift on piece 2 (end station).");
    ASSERT_TRUE(doc.setColourScheme(1, 3).done);
    // The scheme sits in bits 4 and 5: 3 shifted left by 4 is 0x30, and with the station's own
    // flag 0x08, which must survive, that makes 0x38. Two bits hold 0 to 3, so scheme 4 is refused
    // next.
    EXPECT_EQ(doc.session().track()[1], (TrackElement{1, 0x38}));
    EXPECT_FALSE(doc.setColourScheme(1, 4).done);
    // Index 9 is past the end of this six-piece track.
    EXPECT_FALSE(doc.replacePiece(9, Flat).done);
    EXPECT_TRUE(doc.statisticsPredateTrack());

    // Four commands succeeded: the deletion, the insertion, the chain lift and the colour scheme.
    // The refused ones in between add nothing to undo.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(doc.undo().done);
    EXPECT_FALSE(doc.canUndo());
    // With both ends given, std::equal also fails when the lengths differ, so bytes added by an
    // edit and left behind would show.
    EXPECT_TRUE(std::equal(opened.begin(), opened.end(), doc.session().design().bytes().begin(),
                           doc.session().design().bytes().end()));
    EXPECT_FALSE(doc.session().isModified());
    // The first redo brings back the oldest step, the deletion, so the track is one piece short
    // again.
    ASSERT_TRUE(doc.redo().done);
    EXPECT_EQ(doc.session().track().size(), pieces - 1);
}

TEST(TrackEditing, AWholeTrackIsJudgedPieceByPiece)
{
    DesignDocument doc = newDesign("Wooden Roller Coaster", 2);
    const Reply refused = doc.replaceTrack(std::vector<TrackElement>{EndStation, {52, 0}});
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(boxText(refused), "Piece 2 (left twist down to up): the Wooden Roller Coaster does not take it.");
    // One piece more than the layout's 4000.
    EXPECT_FALSE(doc.replaceTrack(std::vector<TrackElement>(4001, Flat)).done);
    // The station and the flat piece run in opposite directions between the turns, so their tiles
    // cancel out and the four turns close the circuit.
    EXPECT_TRUE(doc.replaceTrack(std::vector<TrackElement>{RightTurn3, EndStation, RightTurn3, RightTurn3, Flat, RightTurn3}).done);
    EXPECT_TRUE(doc.trackState().closed);
}

TEST(NewDesign, StartsFromAStationOfTheLengthAsked)
{
    // The name is given in lower case to show that the lookup ignores case. Further down, a ride
    // type's code written as text works as well.
    DesignDocument doc = newDesign("wooden roller coaster", 4);
    // A station of four is one piece of code 2, two of code 3 and the end station.
    const std::vector<TrackElement> station = {{2, 0}, {3, 0}, {3, 0}, EndStation};
    EXPECT_EQ(doc.session().track(), station);
    EXPECT_TRUE(doc.session().design().isExpansionLayout());
    // The track starts at byte 196 in this layout: 196 bytes, 4000 pieces of two bytes and the two
    // bytes of the end marker make 8198.
    EXPECT_EQ(doc.session().design().size(), 8198u);
    EXPECT_EQ(doc.session().design().rideType(), 0);
    EXPECT_NE(doc.session().choices().vehicles[0], 255); // a train the rules give it
    // A new design counts as modified although there is no step to undo, so the two answers must
    // not be derived from each other.
    EXPECT_TRUE(doc.session().isModified());
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.statisticsPredateTrack());
    const TrackState state = doc.trackState();
    EXPECT_EQ(state.pieces, 4u);
    EXPECT_EQ(state.spaceLeft(), 3996u);
    EXPECT_EQ(elementRoom(doc.session().design()), 4000u);
    EXPECT_EQ(newDesign("1", 1).session().design().rideType(), 1);

    DesignDocument none;
    EXPECT_FALSE(none.newDesign("Hedge Maze", 2).done);
    EXPECT_FALSE(none.newDesign("Wooden Roller Coaster", 0).done);
    // Neither failed attempt may leave a half-made design behind, and an edit without a design is
    // refused.
    EXPECT_FALSE(none.session().isLoaded());
    EXPECT_FALSE(none.buildForward(Flat).done);
}

TEST(NewDesign, LaysAStationOnlyForARideTypeThatMayHaveIt)
{
    // Every ride type the list offers: a new design's track is one the
    // rules let it have, or none is made.
    // The list a front offers for a new design holds exactly those made.
    const std::vector<std::uint8_t> offered = DesignSession::newDesignRideTypes();
    for (const std::uint8_t code : RideTypeList) {
        if (code == ride::HedgeMaze)
            continue;
        // A fresh document for each ride type, so that no design made in an earlier round can hide
        // a failure in this one.
        DesignDocument doc;
        const Reply reply = doc.newDesign(std::to_string(code), 3);
        const bool isOffered = std::find(offered.begin(), offered.end(), code) != offered.end();
        // Checks both directions: a type on the list must yield a design, and one off the list
        // must be refused.
        EXPECT_EQ(reply.done, isOffered) << rideTypeName(code);
        if (!reply.done) {
            EXPECT_NE(boxText(reply).find("no station pieces"), std::string::npos) << boxText(reply);
            continue;
        }
        EXPECT_EQ(trackRefusal(doc.session().trackRules(), doc.session().track()), "") << rideTypeName(code);
    }
    // The tower rides begin with a tower base instead.
    DesignDocument tower;
    const Reply reply = tower.newDesign("Roto-Drop", 2);
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(boxText(reply), "Roto-Drop has no station pieces to begin a new design with");
    EXPECT_FALSE(tower.session().isLoaded());
}

} // namespace
} // namespace rw
