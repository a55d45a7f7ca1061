/*
 * Checks reading and writing single fields of a design held in a MemoryStream, through DesignView
 * and through free functions on the stream. The stream position is watched as closely as the
 * values: a view leaves it alone, while a stream read or write ends just behind its byte. Short
 * designs and a two-byte field are covered as well.
 */
#include <gtest/gtest.h>

#include "design/design_view.h"
#include "design/track_design.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;

// Because 7 is odd, any 256 neighbouring bytes all differ, so a read from a nearby wrong offset
// shows up as a wrong value.
Bytes numbered(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 7 + 3);
    return b;
}

// The start depends on bit 0x04 of byte 7 and not on the length: these designs have 64 bytes, yet
// the answer can be 196. 0xFB has every bit but that one and gives 56.
TEST(TrackDesign, TrackDataStartFollowsTheExpansionBitAndLeavesThePositionAtEight)
{
    const struct { std::uint8_t flags; int start; } cases[] = {
        {0x04, 196}, {0x03, 56}, {0xFF, 196}, {0x00, 56}, {0xFB, 56},
    };
    for (const auto& c : cases) {
        Bytes b(64, 0);
        b[7] = c.flags;
        MemoryStream design(b);
        // The view gives the same start and leaves the position alone.
        EXPECT_EQ(DesignView(design).trackDataStart(), std::size_t(c.start)) << "flags " << int(c.flags);
        EXPECT_EQ(design.position(), 0u);
        EXPECT_EQ(trackDataStart(design), c.start) << "flags " << int(c.flags);
        EXPECT_EQ(design.position(), 8u);
    }
}

// Each field is read through the view, which never moves the position, and
// written in place, which leaves the position behind the byte. The speed,
// which the speed steps read from the stream, keeps its stream read too.
TEST(TrackDesign, AccessorsTouchOnlyTheirByteAndLeaveThePositionBehindIt)
{
    struct Field {
        std::size_t offset;
        std::uint8_t (DesignView::*view)() const;
        void (*set)(MemoryStream&, std::uint8_t);
        std::uint8_t (*get)(MemoryStream&); // the stream read, where there is one
    };
    const Field fields[] = {
        {0, &DesignView::rideType, setRideType, nullptr},
        {1, &DesignView::vehicleType, setVehicleType, nullptr},
        {6, &DesignView::operatingMode, setOperatingMode, nullptr},
        {40, &DesignView::speedSetting, setSpeedSetting, getSpeedSetting},
    };
    const Bytes original = numbered(300);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.offset);
        MemoryStream design(original);
        // Position 5 is neither a tested offset nor the place behind one, so a view that moved the
        // position would be noticed.
        design.setPosition(5);
        EXPECT_EQ((DesignView(design).*f.view)(), original[f.offset]);
        EXPECT_EQ(design.position(), 5u);
        if (f.get) {
            EXPECT_EQ(f.get(design), original[f.offset]);
            EXPECT_EQ(design.position(), f.offset + 1);
        }

        f.set(design, 20);
        EXPECT_EQ(design.position(), f.offset + 1);
        EXPECT_EQ((DesignView(design).*f.view)(), 20);
        if (f.get) {
            EXPECT_EQ(f.get(design), 20);
        }

        Bytes expected = original;
        expected[f.offset] = 20;
        EXPECT_EQ(Bytes(design.bytes().begin(), design.bytes().end()), expected);
    }
}

// Reads past the end give 0 without growing the design, so an empty one counts as lacking the
// expansion bit and starts at 56. Writing byte 40 grows three bytes to 41, with zeros in 3 to 39.
TEST(TrackDesign, ShortDesignsReadZeroAndGrowWhenWritten)
{
    MemoryStream empty;
    EXPECT_EQ(DesignView(empty).rideType(), 0);
    EXPECT_EQ(getSpeedSetting(empty), 0);
    EXPECT_EQ(trackDataStart(empty), 56);
    EXPECT_EQ(empty.size(), 0u);

    MemoryStream shortDesign(Bytes{1, 2, 3});
    setSpeedSetting(shortDesign, 0x55);
    ASSERT_EQ(shortDesign.size(), 41u);
    EXPECT_EQ(shortDesign.bytes()[40], 0x55);
    for (std::size_t i = 3; i < 40; ++i)
        EXPECT_EQ(shortDesign.bytes()[i], 0) << i;
    EXPECT_EQ(getSpeedSetting(shortDesign), 0x55);
}

TEST(TrackDesign, RideLengthIsLittleEndian)
{
    Bytes b(64, 0);
    b[43] = 0x52;
    b[44] = 0x01;
    MemoryStream design(b);
    // 0x0152 is 1 * 256 + 82 = 338; with the bytes swapped it would be 0x5201 = 20993.
    EXPECT_EQ(DesignView(design).word(offset::RideLength), 338);
    EXPECT_EQ(readDesignByte(design, offset::RideLength) | readDesignByte(design, offset::RideLength + 1) << 8, 338);
}

} // namespace
} // namespace rw
