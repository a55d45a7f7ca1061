/*
 * Checks that rewriting a design's track list in place keeps the design's size and the bytes
 * behind the old list, and that a list too long for the layout is refused. The elements take two
 * bytes each and are closed by an end marker. They start at offset 56 or 196, depending on the
 * layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "design/design_file.h"
#include "design/track_elements.h"

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An original-layout design with a track of three pieces, and bytes behind
// its end marker that are not the track's.
Bytes designWithTail()
{
    Bytes d(OriginalDesignSize, 0);
    const Bytes track = {0, 0, 16, 0x80, 1, 0x08, 255, 0xAA, 0xBB};
    std::copy(track.begin(), track.end(), d.begin() + 56);
    return d;
}

TEST(TrackElements, AShorterListLeavesZerosWhereTheOldOneWas)
{
    MemoryStream design{designWithTail()};
    ASSERT_EQ(trackElements(DesignView(design)).size(), 3u);
    ASSERT_TRUE(writeTrackElements(design, std::vector<TrackElement>{{4, 0}}));
    const auto b = design.bytes();
    // The old list took 7 bytes, 56 to 62, and the new one takes 3, so 59 to 62 are cleared and
    // 0xAA at 63 stays.
    EXPECT_EQ(Bytes(b.begin() + 56, b.begin() + 65), (Bytes{4, 0, 255, 0, 0, 0, 0, 0xAA, 0xBB}));
    EXPECT_EQ(design.size(), OriginalDesignSize);
    // Its own list written back changes nothing.
    const Bytes before(b.begin(), b.end());
    ASSERT_TRUE(writeTrackElements(design, trackElements(DesignView(design))));
    EXPECT_EQ(Bytes(design.bytes().begin(), design.bytes().end()), before);
}

TEST(TrackElements, AListTheLayoutHasNoRoomForIsRefused)
{
    MemoryStream design{designWithTail()};
    const std::size_t room = elementRoom(DesignView(design));
    EXPECT_EQ(room, 4000u); // (8,058 - 56 - 1) / 2
    EXPECT_FALSE(writeTrackElements(design, std::vector<TrackElement>(room + 1)));
    EXPECT_EQ(Bytes(design.bytes().begin(), design.bytes().end()), designWithTail());
    ASSERT_TRUE(writeTrackElements(design, std::vector<TrackElement>(room, TrackElement{0, 0})));
    EXPECT_EQ(design.size(), OriginalDesignSize);
    // 4000 elements fill 56 to 8055, so the marker lands at 8056, inside the 8058 bytes.
    EXPECT_EQ(design.bytes()[56 + 2 * room], TrackEndMarker);

    Bytes expansion(ExpansionDesignSize, 0);
    expansion[7] = ExpansionFormatBit;
    EXPECT_EQ(elementRoom(DesignView(expansion)), 4000u); // (8,198 - 196 - 1) / 2
}

} // namespace
} // namespace rw
