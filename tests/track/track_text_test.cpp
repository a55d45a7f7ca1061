/*
 * Checks the text form of a track in both directions: elements written out must read back
 * unchanged, and hand-written text must give the expected elements or a problem with its line. The
 * reader takes a version line first, then one piece a line with its marks, and also checks that
 * each piece joins the one before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "track/piece_joins.h"
#include "track/track_text.h"

namespace rw {
namespace {

// Every flags byte a piece can carry comes back from its line, and the line
// is the documented one.
TEST(TrackText, KeepsEveryFlagsByte)
{
    // One piece has no neighbour before it to join, so even the inverted values can be read back
    // alone.
    for (unsigned flags = 0; flags < 256; ++flags) {
        const std::vector<TrackElement> track = {{0, std::uint8_t(flags)}};
        const TrackTextRead read = readTrackText(writeTrackText(track));
        ASSERT_TRUE(read.ok()) << flags << ": " << read.problem;
        EXPECT_EQ(read.elements, track) << flags;
    }
    // The flags add up to 0xE8: 0x80 is the chain, 0x40 inverted, bits 4 and 5 hold scheme 2, and
    // the low four bits hold 8.
    EXPECT_EQ(trackTextLine({4, 0x80 | 0x40 | 0x20 | 0x08}), "up25 chain inverted scheme 2 bits 8");
    EXPECT_EQ(trackTextLine({1, 0}), "endStation");
}

TEST(TrackText, SkipsCommentsAndBlankLinesAndTakesMarksInAnyOrder)
{
    // The last line has no line end and must still be read.
    const TrackTextRead read = readTrackText("# my coaster\n"
                                             "\n"
                                             "ridewright-track 1   # the format\n"
                                             "ENDSTATION bits 8\r\n"
                                             "  flatToUp25\tscheme 3 chain   # up we go\n"
                                             "up25ToFlat");
    ASSERT_TRUE(read.ok()) << read.problem;
    // For the second piece, chain gives 0x80 and scheme 3 gives 0x30, together 0xB0, though the
    // scheme was written first.
    const std::vector<TrackElement> expected = {{1, 0x08}, {6, 0xB0}, {9, 0}};
    EXPECT_EQ(read.elements, expected);
}

struct BadText {
    const char* text;
    // Counted from 1, with comment and blank lines included, so it matches what an editor shows.
    std::size_t line;
    const char* says;
};

TEST(TrackText, NamesTheFirstLineItCannotRead)
{
    const BadText cases[] = {
        {"", 1, "must begin with the line \"ridewright-track 1\""},
        {"# only a comment\nflat\n", 2, "must begin with the line"},
        {"ridewright-track 2\nflat\n", 1, "version 2"},
        {"ridewright-track 1\nflat\n\nflatPiece\n", 4, "\"flatPiece\" is not a piece"},
        {"ridewright-track 1\nflat chain chain\n", 2, "\"chain\" is given twice"},
        {"ridewright-track 1\nflat scheme 4\n", 2, "\"scheme\" needs a number from 0 to 3"},
        {"ridewright-track 1\nflat bits\n", 2, "\"bits\" needs a number from 0 to 15"},
        {"ridewright-track 1\nflat bits 1x\n", 2, "\"bits\" needs a number"},
        {"ridewright-track 1\nflat lifted\n", 2, "\"lifted\" is not a mark"},
        {"ridewright-track 1\nflat\n# the climb\nup25\n", 4,
         "up25 does not join flat on line 2: that ends level, unbanked, this starts 25 degrees up, unbanked"},
        {"ridewright-track 1\nhalfLoopUp\nflat\n", 3, "that ends level, upside down"},
    };
    for (const BadText& c : cases) {
        const TrackTextRead read = readTrackText(c.text);
        EXPECT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.line, c.line) << c.text;
        // The line stands both in its own field and in the message, and the two must agree.
        EXPECT_NE(read.problem.find("line " + std::to_string(c.line) + ": "), std::string::npos) << read.problem;
        EXPECT_NE(read.problem.find(c.says), std::string::npos) << read.problem;
        // Pieces read before the bad line are not handed back, so a failed read never leaves half
        // a track.
        EXPECT_TRUE(read.elements.empty());
    }
    // The inverted piece the half loop hands over to is read.
    EXPECT_TRUE(readTrackText("ridewright-track 1\nhalfLoopUp\nflat inverted\nhalfLoopDown\n").ok());
}

} // namespace
} // namespace rw
