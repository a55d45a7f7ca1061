#pragma once

// The shape of each track piece in the game's world, for drawing a track from
// above. Heights are in units of 8 (16 is one land step). These heights are
// the game's geometry; the rules keep their own table for what they decide.

#include <cstdint>
#include <span>
#include <string_view>

namespace rw {

// A tile a piece covers, relative to its first tile: along the piece's start
// heading (forward) and to its right, and its height above the piece's base.
struct PieceBlock {
    std::int8_t forward;
    std::int8_t right;
    std::int16_t z;
};

// Headings 0 to 3 turn clockwise; 4 to 7 are the diagonals, each 45 degrees
// clockwise of heading n - 4. A piece is described as starting at heading 0,
// or 4 when it starts on a diagonal.
struct PieceShape {
    std::uint8_t startHeading;
    std::uint8_t endHeading;
    std::int8_t lastForward;
    std::int8_t lastRight;
    std::uint8_t exitStep; // 1: the next piece starts a tile beyond the last one
    std::int16_t zStart;
    std::int16_t zEnd;
    std::uint16_t firstBlock;
    std::uint8_t blockCount;
    std::uint8_t mirror;
};

// The shape of an element code, or nullptr for a code with none (255, the
// end marker, and anything a longer table might leave out).
const PieceShape* pieceShape(std::uint8_t code);
std::span<const PieceBlock> pieceBlocks(const PieceShape& shape);

// The piece's name in words ("right large half loop up"); empty for a code
// without a shape.
std::string_view pieceName(std::uint8_t code);

} // namespace rw
