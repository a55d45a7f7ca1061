#pragma once

// .TD4 file images made and read back with the project's own codec, for tests
// that need design files rather than the codec itself.

#include <limits>

#include "design/track_codec.h"
#include "support/test_support.h"

namespace rw::test {

// The .TD4 file the window's Save would write for a decoded design.
inline Bytes encodeDesign(const Bytes& design) { return encodeDesignFile(design); }

// Whatever the file decodes to, with no cap: exactly what the file holds.
inline Bytes decodeDesign(const Bytes& file) { return *decodeTrackBytes(file, std::numeric_limits<std::size_t>::max()); }

inline Bytes readDesign(const std::string& path) { return decodeDesign(readFile(path)); }

} // namespace rw::test
