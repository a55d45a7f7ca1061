#pragma once

// The ride type each of the game's vehicles was made for: the train of the
// Steel Corkscrew Roller Coaster goes on other rides too, but that is the
// ride it came with. The game gives several trains the same name, and this
// is what tells them apart.

#include <cstdint>
#include <optional>

namespace rw {

// None for codes no edition has (the reserved slot, and everything past the
// second expansion pack's last vehicle).
std::optional<std::uint8_t> vehicleMadeFor(std::uint8_t vehicle);

} // namespace rw
