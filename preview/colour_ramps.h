#pragma once

// The game's 32 colour codes (the colours a player picks for a ride's track,
// supports and cars) and the palette shades each is drawn with.

#include <array>
#include <cstdint>

namespace rw {

inline constexpr int ColourCodeCount = 32;
inline constexpr int ShadesPerColour = 8;

// Palette indexes of one colour from its darkest shade to its lightest.
using ColourRamp = std::array<std::uint8_t, ShadesPerColour>;

// The ramp of a colour code; only the low five bits count, as in the game's
// colour bytes.
const ColourRamp& colourRamp(std::uint8_t code);

} // namespace rw
