#pragma once

// What kind of piece each element code is, in a player's words: "large half
// loop", "barrel roll". A piece's own name says which way it turns and
// climbs; when pieces are counted up for a player, the kind is what they
// look for on the track.

#include <cstdint>
#include <string_view>

namespace rw {

struct PieceKind {
    std::string_view one;  // "large half loop"
    std::string_view many; // "large half loops"
};

// Every code 0 to 254 has a kind; 255, the end marker, has none (both empty).
PieceKind pieceKind(std::uint8_t code);

} // namespace rw
