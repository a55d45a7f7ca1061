#pragma once

// Track design files built in place for the command tests.

#include "support/track_files.h"

namespace rw::test {

// An original-layout design: the given head bytes, then the track pairs at 56
// ended by the end marker, then some trailing scenery bytes.
inline Bytes smallDesign(std::initializer_list<std::pair<std::size_t, std::uint8_t>> head, const Bytes& track)
{
    Bytes b(56, 0);
    for (const auto& [at, value] : head)
        b.at(at) = value;
    b.insert(b.end(), track.begin(), track.end());
    b.push_back(255);
    b.push_back(0);
    for (int i = 0; i < 20; ++i)
        b.push_back(std::uint8_t(16 + i));
    return b;
}

} // namespace rw::test
