/*
 * Checks the speed held in byte 40 of a design: stepping it by one, and raising it to 255 together
 * with a change of byte 6. The tests compare the whole design afterwards, so a stray write to any
 * other byte fails too.
 */
#include <gtest/gtest.h>

#include "design/track_design.h"
#include "report/statistics_report.h"
#include "support/test_support.h"
#include "transforms/speed_setting.h"

namespace rw {
namespace {

using test::Bytes;

TEST(SpeedSetting, StepsByOneAndStopsAtBothEnds)
{
    // The cases at 0 and 255 show that a step past either end stays there and does not wrap round.
    const struct {
        int before;
        void (*step)(MemoryStream&);
        int after;
        int shownMph;
    } cases[] = {
        {0, decreaseSpeed, 0, 0},       {255, increaseSpeed, 255, 574}, {1, increaseSpeed, 2, 4},
        {5, increaseSpeed, 6, 14},      {3, decreaseSpeed, 2, 4},       {254, increaseSpeed, 255, 574},
        {255, decreaseSpeed, 254, 572}, {1, decreaseSpeed, 0, 0},
    };
    for (const auto& c : cases) {
        Bytes b(64, 0x11);
        b[40] = std::uint8_t(c.before);
        MemoryStream design(b);
        c.step(design);
        // b was copied into the stream, so it can now serve as the expected result, with only byte
        // 40 changed.
        b[40] = std::uint8_t(c.after);
        EXPECT_EQ(Bytes(design.bytes().begin(), design.bytes().end()), b) << "from " << c.before;
        EXPECT_EQ(byteToMph(getSpeedSetting(design)), c.shownMph) << "from " << c.before;
    }
}

TEST(SpeedSetting, HighSpeedIsPoweredLaunchAtTheTopSpeed)
{
    Bytes b(64, 0x22);
    b[0] = 52; // a general ride type
    b[6] = 6;  // upward launch
    b[40] = 17;
    MemoryStream design(b);
    makeHighSpeed(design);
    b[6] = 3;
    b[40] = 255;
    EXPECT_EQ(Bytes(design.bytes().begin(), design.bytes().end()), b);

    const std::vector<std::string> report = buildStatisticsReport(design);
    EXPECT_EQ(report[3], "Operating Mode = Powered Launch Mode");
    EXPECT_EQ(report[7], "Speed = 574 mph");
}

} // namespace
} // namespace rw
