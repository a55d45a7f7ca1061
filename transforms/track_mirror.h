#pragma once

#include <cstdint>
#include <string>

#include "platform/memory_stream.h"

namespace rw {

// Left-handed track pieces to right-handed ones and back; an involution.
std::uint8_t mirrorElementCode(std::uint8_t code);

// Rewrites every element code of the track in place; flags and everything
// after the end marker stay as they are.
void mirrorTrackData(MemoryStream& design);

struct MirroredName {
    std::string name;
    bool undone = false; // the "Mirror" suffix was removed rather than added
};

// loop.TD4 <-> loopMirror.TD4. The file-name part of a path starts after its
// last "/", "\" or ":".
[[nodiscard]] MirroredName mirrorFileName(const std::string& name);

} // namespace rw
