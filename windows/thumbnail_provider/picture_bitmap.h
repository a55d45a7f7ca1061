#pragma once

// A thumbnail as Explorer takes it: a 32-bit top-down DIB section.

#include <windows.h>

#include "platform/indexed_picture.h"

namespace rw::win {

// The picture in the game's colours, blue, green, red and an opaque alpha a
// pixel, rows from the top. Null when the section cannot be made (out of
// memory or GDI handles), or for an empty picture.
HBITMAP bitmapFromPicture(const IndexedPicture& picture);

} // namespace rw::win
