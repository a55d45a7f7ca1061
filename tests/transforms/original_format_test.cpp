/*
 * Checks convertToOriginalFormat, which rewrites a design in place: a track that starts at 196
 * moves down to 56 and the result is 8058 bytes long. Most tests build a numbered design, convert
 * a stream of it and compare the bytes with expectedConversion, a second, plain statement of the
 * same mapping. Designs without flag 0x04 in byte 7 must come through untouched. The last test
 * takes a real design file and checks that DesignView, the report and the mirroring agree about
 * the new place of the track.
 */
#include <gtest/gtest.h>

#include "design/design_view.h"
#include "report/statistics_report.h"
#include "support/test_support.h"
#include "support/track_files.h"
#include "transforms/original_format.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using test::Bytes;

Bytes contents(const MemoryStream& s) { return Bytes(s.bytes().begin(), s.bytes().end()); }

// The i / 256 term keeps bytes 256 apart from being equal: byte 0 is 3, byte 256 is 4. n must be
// at least 8, since byte 7 is written whatever the size.
Bytes numbered(std::size_t n, std::uint8_t flags)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 7 + i / 256 + 3);
    b[7] = flags;
    return b;
}

// What the conversion must give, byte by byte, from the old design (missing
// old bytes read as 0).
Bytes expectedConversion(const Bytes& old)
{
    auto at = [&old](std::size_t i) -> std::uint8_t { return i < old.size() ? old[i] : 0; };
    Bytes b(8058);
    for (std::size_t i = 0; i < 56; ++i)
        b[i] = at(i);
    // 140 is 196 - 56, so new byte 8057 comes from old byte 8197, and a longer design loses its
    // tail.
    for (std::size_t i = 56; i < 8058; ++i)
        b[i] = at(i + 140);
    b[7] = at(7) & 3;
    // These three come after the copy of the first 56 bytes, which would otherwise overwrite them.
    b[32] = at(56);
    b[33] = at(60);
    b[34] = at(64);
    return b;
}

TEST(ConvertToOriginalFormat, MovesTheTrackAndKeepsThreeBytesOfTheDroppedBlock)
{
    const Bytes old = numbered(8198, 0x06);
    MemoryStream design(old);
    convertToOriginalFormat(design);
    const Bytes now = contents(design);
    ASSERT_EQ(now.size(), 8058u);
    EXPECT_EQ(now[7], 0x02);
    EXPECT_EQ(now[32], old[56]);
    EXPECT_EQ(now[33], old[60]);
    EXPECT_EQ(now[34], old[64]);
    EXPECT_EQ(now[56], old[196]);
    EXPECT_EQ(now[8057], old[8197]);
    EXPECT_EQ(now, expectedConversion(old));
}

TEST(ConvertToOriginalFormat, ShortAndLongDesignsComeOutFullLength)
{
    const struct {
        const char* what;
        Bytes old;
    } cases[] = {
        {"every flag bit set", numbered(8198, 0xFF)},
        {"longer than the record", numbered(9000, 0x04)},
        {"track cut short", numbered(300, 0x05)},
        {"head only, the kept bytes missing", numbered(58, 0x04)},
        {"flags byte only", numbered(8, 0x04)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream design(c.old);
        convertToOriginalFormat(design);
        EXPECT_EQ(contents(design), expectedConversion(c.old));
        EXPECT_EQ(contents(design)[7], c.old[7] & 3);
    }
}

TEST(ConvertToOriginalFormat, LeavesAnOriginalDesignAloneAndRunsOnlyOnce)
{
    // None of these has flag 0x04: 0xFB is every other bit, and the last two end before byte 7.
    // The 100-byte design must not be padded either.
    for (const Bytes& original : {numbered(8058, 0x03), numbered(100, 0xFB), Bytes{}, Bytes{1, 2, 3}}) {
        MemoryStream design(original);
        convertToOriginalFormat(design);
        EXPECT_EQ(contents(design), original);
    }

    MemoryStream once(numbered(8198, 0x04));
    convertToOriginalFormat(once);
    // The first call clears 0x04, so the second finds nothing to convert; otherwise the track
    // would move another 140 bytes.
    MemoryStream twice(numbered(8198, 0x04));
    convertToOriginalFormat(twice);
    convertToOriginalFormat(twice);
    EXPECT_EQ(contents(twice), contents(once));
}

TEST(ConvertToOriginalFormat, AGameDesignKeepsItsTrackAndReportsTheOriginalFormat)
{
    MemoryStream design(test::decodeDesign(test::readTestData("wooden-simple.TD4")));
    ASSERT_EQ(DesignView(design).trackDataStart(), 196u);
    const Bytes old = contents(design);
    EXPECT_EQ(buildStatisticsReport(design)[0], "File Format = 1st Expansion pack (AA/CF)");

    convertToOriginalFormat(design);
    EXPECT_EQ(DesignView(design).trackDataStart(), 56u);
    const Bytes now = contents(design);
    // The element list, end marker included, now starts at 56.
    std::size_t n = 0;
    // Steps by pairs so that a flags byte of 255 is not taken for the end marker.
    while (old[196 + n] != 255)
        n += 2;
    EXPECT_TRUE(std::equal(old.begin() + 196, old.begin() + 196 + std::ptrdiff_t(n) + 2, now.begin() + 56));
    EXPECT_EQ(buildStatisticsReport(design)[0], "File Format = Original RCT");

    // Mirroring finds the track at its new place.
    mirrorTrackData(design);
    for (std::size_t i = 0; i < n; i += 2)
        EXPECT_EQ(contents(design)[56 + i], mirrorElementCode(old[196 + i]));
}

} // namespace
} // namespace rw
