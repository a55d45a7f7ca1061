#pragma once

// The decoded track design: the byte image the game stores, kept as a flat
// buffer and never parsed into a structure. Every field is one byte read or
// written in place at a fixed offset (the ride length is the one two-byte
// field); every byte not named here is carried from the opened file to the
// saved one unchanged.
//
// Two layouts exist. Bit 2 of the flags byte (offset 7) marks the expansion
// pack layout, whose track element list starts at 196 instead of 56.
//
// Reading past the end and writing past the end are both defined here
// (the game's files never need either, but truncated files do):
//   - a read at or past the end yields 0;
//   - a write at or past the end extends the design so that it ends just
//     behind the written byte, zero-filling any gap.

#include <cstddef>
#include <cstdint>

#include "platform/memory_stream.h"

namespace rw {

namespace offset {
inline constexpr std::size_t RideType = 0;
inline constexpr std::size_t VehicleType = 1;
inline constexpr std::size_t OperatingMode = 6;
inline constexpr std::size_t DesignFlags = 7;
inline constexpr std::size_t TrainCount = 36;
inline constexpr std::size_t CarsPerTrain = 37;
inline constexpr std::size_t SpeedSetting = 40;
inline constexpr std::size_t MaxSpeed = 41;
inline constexpr std::size_t AverageSpeed = 42;
inline constexpr std::size_t RideLength = 43; // u16, little-endian
inline constexpr std::size_t PositiveG = 45;
inline constexpr std::size_t NegativeG = 46;  // signed
inline constexpr std::size_t LateralG = 47;
inline constexpr std::size_t Inversions = 48; // low 5 bits
inline constexpr std::size_t Drops = 49;      // low 6 bits
inline constexpr std::size_t HighestDrop = 50;
inline constexpr std::size_t Excitement = 51;
inline constexpr std::size_t Intensity = 52;
inline constexpr std::size_t Nausea = 53;
} // namespace offset

inline constexpr std::uint8_t ExpansionFormatBit = 0x04;
inline constexpr std::size_t OriginalTrackDataStart = 56;
inline constexpr std::size_t ExpansionTrackDataStart = 196;
// The hedge maze's ride type: its design holds the maze's walls where every
// other design holds track pieces.
inline constexpr std::uint8_t MazeRideType = 20;
inline constexpr std::uint8_t TrackEndMarker = 255;

// Sets the position to offset and reads one byte; 0 when there is none.
// The position ends just behind the byte (or at offset when there was none).
std::uint8_t readDesignByte(MemoryStream& design, std::size_t offset);
// Sets the position to offset and writes one byte; the position ends just behind it.
void writeDesignByte(MemoryStream& design, std::size_t offset, std::uint8_t value);

// Fields are read through a DesignView, which moves no position. The speed
// steps read the speed and write it back in place, so it keeps a stream read.
void setRideType(MemoryStream& design, std::uint8_t value);
void setVehicleType(MemoryStream& design, std::uint8_t value);
void setOperatingMode(MemoryStream& design, std::uint8_t value);
std::uint8_t getSpeedSetting(MemoryStream& design);
void setSpeedSetting(MemoryStream& design, std::uint8_t value);

// 196 when the expansion bit of the flags byte is set, else 56.
// Leaves the position at 8.
int trackDataStart(MemoryStream& design);

} // namespace rw
