#pragma once

// Track design files built in place for the command tests.

#include <string>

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

// The design padded with zero scenery bytes to the size the game saves, so
// that opening it has nothing to say about its size.
inline Bytes gameSized(Bytes design)
{
    design.resize(design.at(7) & 0x04 ? 8198 : 8058, 0);
    return design;
}

// The stderr line of a design that opens although it is not the size the
// game saves, as every design smaller than gameSized() does. For a path
// without a folder part and a design of fewer than 1,000 bytes.
inline std::string sizeNotice(const std::string& path, const Bytes& design)
{
    return "ridewright-cli: " + path + ": " + path + " is not the size the game saves (" + std::to_string(design.size())
         + " bytes instead of " + (design.at(7) & 0x04 ? "8,198" : "8,058") + "); it was opened as it is.\n";
}

} // namespace rw::test
