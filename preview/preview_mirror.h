#pragma once

#include "platform/indexed_picture.h"
#include "platform/memory_stream.h"

namespace rw {

// Turns the preview left for right, both the shown picture and the raw file
// bytes a later save writes.
void mirrorPreview(IndexedPicture& picture, MemoryStream& preview);

} // namespace rw
