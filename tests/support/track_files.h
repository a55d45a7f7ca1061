#pragma once

// .TD4 file images made and read back with the project's own codec, for tests
// that need design files rather than the codec itself.

#include <cstdint>
#include <limits>

#include "design/track_codec.h"
#include "support/test_support.h"

namespace rw::test {

// The .TD4 file the window's Save would write for a decoded design.
inline Bytes encodeDesign(const Bytes& design) { return encodeDesignFile(design); }

// The .TD4 file an edition of the game would write: the same blocks, and the
// trailer with that edition's constant (SecondExpansionChecksumConstant for
// the second pack, which the Deluxe edition sold today writes).
inline Bytes encodeDesignAs(const Bytes& design, std::uint32_t constant)
{
    Bytes file = encodeTrackBytes(design);
    const std::uint32_t trailer = trackChecksum(file, constant);
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(std::uint8_t(trailer >> shift));
    return file;
}

// The file as a player's editor leaves it: the bytes changed, the trailer not
// brought up to date, so it matches no edition.
inline Bytes withStaleChecksum(Bytes file)
{
    file.back() ^= 0x5A;
    return file;
}

// Whatever the file decodes to, with no cap: exactly what the file holds.
inline Bytes decodeDesign(const Bytes& file) { return *decodeTrackBytes(file, std::numeric_limits<std::size_t>::max()); }

inline Bytes readDesign(const std::string& path) { return decodeDesign(readFile(path)); }

} // namespace rw::test
