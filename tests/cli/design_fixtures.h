#pragma once

// Track design files built in place for the command tests.

#include "design/track_codec.h"
#include "support/test_support.h"

namespace rw::test {

// The .TD4 file the window's Save would write for a decoded design.
inline Bytes encodeDesign(const Bytes& design)
{
    MemoryStream stream(design);
    encodeTrackFile(stream);
    appendTrackChecksum(stream);
    return Bytes(stream.bytes().begin(), stream.bytes().end());
}

inline Bytes decodeDesign(const Bytes& file)
{
    MemoryStream source(file);
    MemoryStream design;
    decodeTrackFile(source, design);
    return Bytes(design.bytes().begin(), design.bytes().end());
}

inline Bytes readDesign(const std::string& path) { return decodeDesign(readFile(path)); }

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
