/*
 * Checks the piece join table against the CSV it is made from, and then the functions that work
 * with piece codes. The table test walks the CSV in code order and turns each row's enum values
 * into the CSV's words before comparing them. The later tests ask joins() about pairs of elements,
 * read identifiers back to their codes and sort sample pieces into build groups. The tests share
 * only constants, so each can run alone and in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "track/piece_joins.h"
#include "track/piece_joins_table.h"
#include "track/track_geometry.h"

namespace rw {
namespace {

// A CSV line's fields; a field in quotes may hold commas.
std::vector<std::string> fieldsOf(const std::string& line)
{
    // Starts with one empty field, so the count is the unquoted commas plus one: a,"b,c", gives
    // "a", "b,c" and an empty last field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        // getline leaves the carriage return of a CRLF file on the line. Kept, it would stick to
        // the last field and "1\r" would no longer equal "1".
        if (c == '\r')
            continue;
        // The quote only switches the state and is not stored, so fields compare without their
        // quotes.
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::string pitchName(TrackPitch p)
{
    // The enum's value is the index, so the names must stand in the order of the TrackPitch
    // values; a value added there needs its name at the same place here.
    static const char* const names[] = {"none", "up25", "up60", "up90", "down25", "down60", "down90", "tower",
                                        "reverseFreefall"};
    return names[int(p)];
}

std::string rollName(TrackRoll r)
{
    static const char* const names[] = {"none", "left", "right", "upsideDown"};
    return names[int(r)];
}

// The header is generated from the CSV kept beside it; a hand edit of either
// shows up here.
TEST(PieceJoinTable, MatchesTheCsvItWasMadeFrom)
{
    std::ifstream in(RIDEWRIGHT_JOINS_CSV);
    ASSERT_TRUE(in) << RIDEWRIGHT_JOINS_CSV;
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = fieldsOf(line);
    // The highest column read below is 16, so 17 columns are needed. Each row must then match the
    // header's size, which keeps every index in range.
    ASSERT_GE(header.size(), 17u);
    // Columns are read by position. Checking one near the front and the last one used catches a
    // column added or removed between or before them.
    ASSERT_EQ(header[3], "pitch_start");
    ASSERT_EQ(header[16], "allow_lift_hill");
    int code = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fieldsOf(line);
        ASSERT_EQ(f.size(), header.size()) << line;
        // Codes must run from 0 without gaps. The test stops at the first mismatch, since every
        // later row would be compared with the wrong piece.
        ASSERT_EQ(std::stoi(f[0]), code);
        const PieceJoin* row = pieceJoin(std::uint8_t(code));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(pitchName(row->pitchStart), f[3]) << line;
        EXPECT_EQ(rollName(row->rollStart), f[4]) << line;
        EXPECT_EQ(pitchName(row->pitchEnd), f[5]) << line;
        EXPECT_EQ(rollName(row->rollEnd), f[6]) << line;
        EXPECT_EQ(row->diagonalStart, f[7] == "1") << line;
        EXPECT_EQ(row->diagonalEnd, f[8] == "1") << line;
        EXPECT_EQ(pieceGroupName(std::uint8_t(code)), f[2]) << line;
        EXPECT_EQ(row->normalToInversion, f[14] == "1") << line;
        EXPECT_EQ(row->inversionToNormal, f[15] == "1") << line;
        EXPECT_EQ(row->liftHill, f[16] == "1") << line;
        ++code;
    }
    // The loop also ends quietly on a shortened CSV, so the count is checked: codes 0 to 254 have
    // rows, and 255, the end marker, has none.
    EXPECT_EQ(code, 255);
    EXPECT_EQ(pieceJoin(255), nullptr);
}

struct JoinCase {
    // Printed when the case fails, as the loop over the cases gives no other hint which one it
    // was.
    const char* why;
    TrackElement before;
    TrackElement next;
    bool joins;
};

constexpr std::uint8_t Flat = 0, LeftEighthToDiag = 133, DiagFlat = 141, DiagFlatToUp25 = 144,
                       LeftEighthToOrthogonal = 135, Up90 = 126, TowerBase = 66, TowerSection = 67,
                       Up60ToUp90 = 128, HalfLoopUp = 56, HalfLoopDown = 57, FlatToLeftBank = 18, LeftBank = 32,
                       LeftCorkscrewUp = 58, RightCorkscrewDown = 61, FlatToUp25 = 6, Up25 = 4;

TEST(PieceJoins, FollowTheEndsOfEachPiece)
{
    // Each element is a code and its flags byte. In the chain and scheme case 0xBF sets every bit
    // but bit 6, so the flat piece counts as upright and the transition still joins.
    const JoinCase cases[] = {
        {"flat after flat", {Flat, 0}, {Flat, 0}, true},
        {"a slope needs its transition", {Flat, 0}, {Up25, 0}, false},
        {"the transition", {Flat, 0}, {FlatToUp25, 0}, true},
        // A turn from straight onto the diagonal hands over to the flat
        // diagonal and to the diagonal slopes and turns, never to square track.
        {"diagonal flat after the turn", {LeftEighthToDiag, 0}, {DiagFlat, 0}, true},
        {"diagonal slope after the turn", {LeftEighthToDiag, 0}, {DiagFlatToUp25, 0}, true},
        {"back to square after the turn", {LeftEighthToDiag, 0}, {LeftEighthToOrthogonal, 0}, true},
        {"no square flat after the turn", {LeftEighthToDiag, 0}, {Flat, 0}, false},
        {"no second turn onto the diagonal", {LeftEighthToDiag, 0}, {LeftEighthToDiag, 0}, false},
        // Vertical track and a tower are different things.
        {"vertical after vertical", {Up90, 0}, {Up90, 0}, true},
        {"into vertical", {Up60ToUp90, 0}, {Up90, 0}, true},
        {"no tower base on vertical track", {Up90, 0}, {TowerBase, 0}, false},
        {"no tower section on vertical track", {Up90, 0}, {TowerSection, 0}, false},
        {"tower on tower", {TowerBase, 0}, {TowerSection, 0}, true},
        // The inverted bit turns a piece's roll over.
        {"upright flat not after a half loop up", {HalfLoopUp, 0}, {Flat, 0}, false},
        {"inverted flat after a half loop up", {HalfLoopUp, 0}, {Flat, InvertedBit}, true},
        {"half loop down after inverted flat", {Flat, InvertedBit}, {HalfLoopDown, 0}, true},
        {"upright flat not after inverted flat", {Flat, InvertedBit}, {Flat, 0}, false},
        {"inverted flat after inverted flat", {Flat, InvertedBit}, {Flat, InvertedBit}, true},
        {"a bank stays a bank inverted", {FlatToLeftBank, 0}, {LeftBank, InvertedBit}, true},
        {"corkscrew down after corkscrew up", {LeftCorkscrewUp, 0}, {RightCorkscrewDown, 0}, true},
        // Only bit 6 turns a piece over: chain lift and colour scheme bits do not.
        {"chain and scheme change no join", {Flat, 0xBF}, {FlatToUp25, 0x80 | 0x30}, true},
        {"the end marker joins nothing", {Flat, 0}, {255, 0}, false},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(joins(c.before, c.next), c.joins) << c.why;
}

// The rule holds for the whole table as the README counts it: 7,729 of the
// ordered pairs of plain pieces join, and flat track takes 82 followers.
TEST(PieceJoins, AllowAsManyPairsAsTheTableSays)
{
    // Both elements have flags 0, so 255 x 255 = 65,025 upright pairs are tried. The order counts:
    // a before b and b before a are separate pairs.
    int pairs = 0, afterFlat = 0;
    for (unsigned a = 0; a < 255; ++a)
        for (unsigned b = 0; b < 255; ++b)
            if (joins({std::uint8_t(a), 0}, {std::uint8_t(b), 0})) {
                ++pairs;
                // The comparison adds 1 when the first piece is flat, code 0, and 0 otherwise.
                afterFlat += a == 0;
            }
    EXPECT_EQ(pairs, 7729);
    EXPECT_EQ(afterFlat, 82);
}

TEST(PieceIdentifiers, AreUniqueAndReadBackInAnyCase)
{
    // Reading each name back to its own code also proves the names unique: if two codes shared
    // one, the lookup could return only one of them and the other would fail.
    for (unsigned code = 0; code < 255; ++code) {
        const std::string_view name = pieceIdentifier(std::uint8_t(code));
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(pieceByIdentifier(name), std::uint8_t(code)) << name;
    }
    EXPECT_EQ(pieceByIdentifier("LEFTQUARTERTURN5TILES"), std::uint8_t(16));
    EXPECT_EQ(pieceByIdentifier("flat piece"), std::nullopt);
    EXPECT_EQ(pieceByIdentifier(""), std::nullopt);
}

TEST(BuildOrder, PutsStraightTrackFirstAndSpecialPiecesLast)
{
    // Diagonal flat track, 141, counts as straight, while the eighth turn that leads onto it, 133,
    // is a turn. A piece that only begins a bank, 18, already belongs with the banks.
    EXPECT_EQ(buildOrder(0), BuildOrder::Straight);
    EXPECT_EQ(buildOrder(1), BuildOrder::Straight);
    EXPECT_EQ(buildOrder(141), BuildOrder::Straight);
    EXPECT_EQ(buildOrder(16), BuildOrder::Turn);
    EXPECT_EQ(buildOrder(133), BuildOrder::Turn);
    EXPECT_EQ(buildOrder(4), BuildOrder::Slope);
    EXPECT_EQ(buildOrder(126), BuildOrder::Slope);
    EXPECT_EQ(buildOrder(18), BuildOrder::Bank);
    EXPECT_EQ(buildOrder(137), BuildOrder::Bank);
    EXPECT_EQ(buildOrder(56), BuildOrder::Special);
    EXPECT_EQ(buildOrder(99), BuildOrder::Special);
}

} // namespace
} // namespace rw
