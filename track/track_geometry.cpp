/*
 * Finds a piece's shape and name by element code, and follows the first block and count held in a
 * shape to its run of tiles in one shared table.
 */
#include "track/track_geometry.h"

#include "track/track_geometry_table.h"

namespace rw {

const PieceShape* pieceShape(std::uint8_t code)
{
    return code < PieceShapeTable.size() ? &PieceShapeTable[code] : nullptr;
}

std::span<const PieceBlock> pieceBlocks(const PieceShape& shape)
{
    return std::span<const PieceBlock>(PieceBlockTable).subspan(shape.firstBlock, shape.blockCount);
}

std::string_view pieceName(std::uint8_t code)
{
    return code < PieceNameTable.size() ? PieceNameTable[code] : std::string_view();
}

} // namespace rw
