#pragma once

// A 32-bit fingerprint of a whole decoded design, taken when a design is
// loaded or saved and compared later to tell whether there are unsaved
// changes. Only ever compared for equality; never shown or stored.
//
// It is the bit-serial register of the reflected CRC-32 (polynomial
// 0x04C11DB7), started on the first four bytes, fed the rest and the last
// byte once more, without the 32 closing zero bits. Designs of four bytes or
// fewer give 0, the value held before anything was loaded.

#include <cstdint>
#include <span>

namespace rw {

[[nodiscard]] std::uint32_t trackFingerprint(std::span<const std::uint8_t> bytes);

} // namespace rw
