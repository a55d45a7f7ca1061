#pragma once

#include <array>
#include <cstdint>

namespace rw {

struct PaletteEntry {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t flags;
};

// The game's 256 colours; a preview pixel byte is an index into this table.
extern const std::array<PaletteEntry, 256> GamePaletteTable;

} // namespace rw
