#pragma once

// Digests of a design's track, for telling designs apart without keeping
// them: two designs have the same track digest when their pieces are the
// same, whatever ride, trains, colours or name they have. They sit beside the
// mirror because the mirror image's digest needs its pieces.

#include <cstdint>

#include "design/design_view.h"

namespace rw {

// FNV-1a over the track's (code, flags) pairs alone, so that copies under
// other names or ride types agree. Records show it, so it stays this hash.
[[nodiscard]] std::uint64_t trackHash(const DesignView& design);

// trackHash and the hash the track's mirror image would have, in one pass:
// two chains of multiplications side by side take hardly longer than one.
struct TrackHashes {
    std::uint64_t track;
    std::uint64_t mirror;
};
[[nodiscard]] TrackHashes trackAndMirrorHashes(const DesignView& design);

} // namespace rw
