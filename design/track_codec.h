#pragma once

// The .TD4 container: run-length blocks that expand to the decoded design,
// followed by a four-byte checksum trailer.
//
//   file    = block* trailer
//   block   = control:s8 ...
//             control 0..127    literal: control + 1 bytes follow, copied as they are
//             control -128..-1  run: one value byte follows, repeated 1 - control times
//   trailer = u32 little-endian: checksum of every byte before it
//
// The checksum sums the encoded bytes into the low byte of a 32-bit register
// (no carry out of that byte), rotating the register left by three bits after
// each byte, and subtracts a constant that tells the game's editions apart.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/memory_stream.h"

namespace rw {

// The constant the original game and its first expansion pack subtract, and
// the one this program writes.
inline constexpr std::uint32_t OriginalChecksumConstant = 108156;
// The constant files saved by the second expansion pack carry.
inline constexpr std::uint32_t SecondExpansionChecksumConstant = 120001;

// The design encoded in a file image, or nothing when it would decode to more
// than cap bytes (then no more than cap plus one block is ever held). Never
// fails otherwise: a file of four bytes or fewer decodes to nothing, the
// trailer is never checked, and a block that runs past the end of the data
// (into the trailer, or past the end of the file) is completed with the last
// byte read. With cutShort, a design that decodes says there whether such a
// block was met: the game never writes one, so it marks a file that is not
// whole or was never a design.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decodeTrackBytes(std::span<const std::uint8_t> file,
                                                                        std::size_t cap, bool* cutShort = nullptr);

// The blocks that encode design, without the trailer. The block choice is
// the game's own, byte for byte.
[[nodiscard]] std::vector<std::uint8_t> encodeTrackBytes(std::span<const std::uint8_t> design);

// Appends the four-byte trailer the original game expects.
void appendTrackChecksum(MemoryStream& stream);

// The whole .TD4 file image of a decoded design: its encoding and the
// trailer the original game expects. This is what every save writes.
[[nodiscard]] std::vector<std::uint8_t> encodeDesignFile(std::span<const std::uint8_t> design);

// The trailer value for the given encoded bytes and edition constant.
[[nodiscard]] std::uint32_t trackChecksum(std::span<const std::uint8_t> encoded,
                                          std::uint32_t constant = OriginalChecksumConstant);

} // namespace rw
