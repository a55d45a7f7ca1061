/*
 * Reads and writes single fields of a decoded design by seeking the stream and then moving one
 * byte. All calls share the stream's one position, so a caller in the middle of sequential reading
 * must set it again afterwards.
 */
#include "design/track_design.h"

namespace rw {

std::uint8_t readDesignByte(MemoryStream& design, std::size_t offset)
{
    // Stays 0 when the read delivers no byte, which gives a missing field its value.
    std::uint8_t value = 0;
    design.setPosition(offset);
    design.read(&value, 1);
    return value;
}

void writeDesignByte(MemoryStream& design, std::size_t offset, std::uint8_t value)
{
    design.setPosition(offset);
    design.write(&value, 1);
}

void setRideType(MemoryStream& design, std::uint8_t value) { writeDesignByte(design, offset::RideType, value); }

void setVehicleType(MemoryStream& design, std::uint8_t value) { writeDesignByte(design, offset::VehicleType, value); }

void setOperatingMode(MemoryStream& design, std::uint8_t value) { writeDesignByte(design, offset::OperatingMode, value); }

std::uint8_t getSpeedSetting(MemoryStream& design) { return readDesignByte(design, offset::SpeedSetting); }
void setSpeedSetting(MemoryStream& design, std::uint8_t value) { writeDesignByte(design, offset::SpeedSetting, value); }

int trackDataStart(MemoryStream& design)
{
    // A missing flags byte reads as 0, so a truncated design counts as the original layout and
    // gives 56.
    const std::uint8_t flags = readDesignByte(design, offset::DesignFlags);
    // A design too short to hold the flags byte still reports position 8.
    design.setPosition(offset::DesignFlags + 1);
    return (flags & ExpansionFormatBit) ? int(ExpansionTrackDataStart) : int(OriginalTrackDataStart);
}

} // namespace rw
