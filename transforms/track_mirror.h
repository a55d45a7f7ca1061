#pragma once

#include <cstdint>
#include <string>

#include "design/design_view.h"
#include "platform/memory_stream.h"

namespace rw {

// Left-handed track pieces to right-handed ones and back, paired as the
// game's geometry pairs each piece with its mirror image; an involution.
std::uint8_t mirrorElementCode(std::uint8_t code);

// Rewrites every element code of the track in place; flags and everything
// after the end marker stay as they are.
void mirrorTrackData(MemoryStream& design);

// Why the track is not to be mirrored, in the player's words, or empty. A
// piece whose mirror image the rides do not take alike (a golf course's hole
// D turns right, and Miniature Golf has no hole that turns left) would change
// which rides the track suits; leaving it unturned instead would open a
// closed circuit.
[[nodiscard]] std::string mirrorRefusal(DesignView design);

struct MirroredName {
    std::string name;
    bool undone = false; // the "Mirror" suffix was removed rather than added
};

// loop.TD4 <-> loopMirror.TD4. The file-name part of a path starts after its
// last "/", "\" or ":".
[[nodiscard]] MirroredName mirrorFileName(const std::string& name);

} // namespace rw
