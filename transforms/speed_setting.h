#pragma once

#include "platform/memory_stream.h"

namespace rw {

// Step the speed byte by one, stopping at 0 and 255.
void decreaseSpeed(MemoryStream& design);
void increaseSpeed(MemoryStream& design);
// Powered launch mode at the highest speed byte.
void makeHighSpeed(MemoryStream& design);

} // namespace rw
