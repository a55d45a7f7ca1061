#pragma once

// The track's element list as a whole: read out of a design, and written
// back in place of the one it holds. Every byte outside the list is kept.

#include <cstddef>
#include <span>
#include <vector>

#include "design/design_view.h"
#include "platform/memory_stream.h"

namespace rw {

// How many elements the design's layout has room for: both layouts save a
// design of a fixed size, and the list with its end marker must fit before
// that size (4,000 elements in either layout).
std::size_t elementRoom(DesignView design);

std::vector<TrackElement> trackElements(DesignView design);

// Writes elements and the end marker where the design's list starts. The
// bytes the old list held beyond the new one become 0, as the game leaves
// them behind a list, so that writing a design's own list back changes no
// byte. Returns false, and writes nothing, when the list does not fit.
[[nodiscard]] bool writeTrackElements(MemoryStream& design, std::span<const TrackElement> elements);

} // namespace rw
