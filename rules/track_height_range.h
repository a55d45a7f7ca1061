#pragma once

#include "platform/memory_stream.h"

namespace rw {

// The height range of the track, in the units of the ride types' height
// limits. Reads the design only.
int trackHeightRange(MemoryStream& design);

} // namespace rw
