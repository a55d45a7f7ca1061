#pragma once

#include "platform/memory_stream.h"

namespace rw {

// Rewrites an expansion-layout design into the original game's layout
// (exactly 8,058 bytes). Leaves a design already in that layout untouched.
void convertToOriginalFormat(MemoryStream& design);

} // namespace rw
