/*
 * Changes the design's speed setting in place, either by reading it and writing back a bounded
 * step, or outright along with the operating mode.
 */
#include "transforms/speed_setting.h"

#include "design/track_design.h"
#include "rules/game_codes.h"

namespace rw {

namespace {

constexpr std::uint8_t HighestSpeed = 255;

} // namespace

void decreaseSpeed(MemoryStream& design)
{
    const std::uint8_t speed = getSpeedSetting(design);
    // Without the test, 0 - 1 cast to a byte would wrap to 255.
    setSpeedSetting(design, speed > 0 ? std::uint8_t(speed - 1) : speed);
}

void increaseSpeed(MemoryStream& design)
{
    const std::uint8_t speed = getSpeedSetting(design);
    // Here 255 + 1 would wrap to 0, so 255 is written back unchanged.
    setSpeedSetting(design, speed < HighestSpeed ? std::uint8_t(speed + 1) : speed);
}

void makeHighSpeed(MemoryStream& design)
{
    setOperatingMode(design, mode::PoweredLaunch);
    setSpeedSetting(design, HighestSpeed);
}

} // namespace rw
