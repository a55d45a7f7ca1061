#include "transforms/speed_setting.h"

#include "design/track_design.h"

namespace rw {

namespace {

constexpr std::uint8_t PoweredLaunchMode = 3;
constexpr std::uint8_t HighestSpeed = 255;

} // namespace

void decreaseSpeed(MemoryStream& design)
{
    const std::uint8_t speed = getSpeedSetting(design);
    setSpeedSetting(design, speed > 0 ? std::uint8_t(speed - 1) : speed);
}

void increaseSpeed(MemoryStream& design)
{
    const std::uint8_t speed = getSpeedSetting(design);
    setSpeedSetting(design, speed < HighestSpeed ? std::uint8_t(speed + 1) : speed);
}

void makeHighSpeed(MemoryStream& design)
{
    setOperatingMode(design, PoweredLaunchMode);
    setSpeedSetting(design, HighestSpeed);
}

} // namespace rw
