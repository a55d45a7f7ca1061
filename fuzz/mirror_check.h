#pragma once

// What the mirror of each piece must be, held to sources other than the
// mirror column of the generated geometry table the transform reads: the
// pairs in track/data/elements.csv that table is made from, and the shapes
// themselves, of which a piece's mirror is the reflection.

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "fuzz/property_check.h"
#include "geometry_mirror_pairs.h"
#include "track/track_geometry.h"

namespace rw_fuzz {

// The element code's mirror as the CSV pairs it; -1 for a code it lacks.
inline int csvMirrorOf(std::uint8_t code)
{
    for (const auto& [from, to] : GeometryMirrorPairs)
        if (from == code)
            return to;
    return -1;
}

// The piece reflected left for right, in the terms its table describes it:
// a piece starting square on (heading 0) has its right turned to its left; one
// starting on a diagonal (heading 4, its blocks along the grid's axes) has
// the two axes swapped.
struct Reflected {
    int endHeading, lastForward, lastRight;
    std::vector<std::tuple<int, int, int>> blocks;
};

inline Reflected reflectionOf(const rw::PieceShape& shape)
{
    const int e = shape.endHeading;
    const bool diagonalStart = shape.startHeading >= 4;
    Reflected r;
    if (!diagonalStart)
        r.endHeading = e < 4 ? (4 - e) & 3 : 4 + ((3 - (e - 4)) & 3);
    else
        r.endHeading = e < 4 ? (5 - e) & 3 : 4 + ((4 - (e - 4)) & 3);
    auto turned = [&](int forward, int right) {
        return diagonalStart ? std::pair{right, forward} : std::pair{forward, -right};
    };
    std::tie(r.lastForward, r.lastRight) = turned(shape.lastForward, shape.lastRight);
    for (const rw::PieceBlock& b : rw::pieceBlocks(shape)) {
        const auto [f, s] = turned(b.forward, b.right);
        r.blocks.emplace_back(f, s, b.z);
    }
    std::sort(r.blocks.begin(), r.blocks.end());
    return r;
}

// mirrored is what the mirror made of code: the CSV's partner, and a piece
// whose shape is code's reflected.
inline void requireGeometryMirror(std::uint8_t code, std::uint8_t mirrored)
{
    const rw::PieceShape* shape = rw::pieceShape(code);
    if (!shape) {
        // The end marker, and codes past the table, stay as they are.
        RW_REQUIRE(mirrored == code);
        return;
    }
    RW_REQUIRE(csvMirrorOf(code) == mirrored);
    const rw::PieceShape* image = rw::pieceShape(mirrored);
    RW_REQUIRE(image != nullptr);
    const Reflected expected = reflectionOf(*shape);
    RW_REQUIRE(image->startHeading == shape->startHeading && image->endHeading == expected.endHeading);
    RW_REQUIRE(image->lastForward == expected.lastForward && image->lastRight == expected.lastRight);
    RW_REQUIRE(image->exitStep == shape->exitStep && image->zStart == shape->zStart && image->zEnd == shape->zEnd);
    std::vector<std::tuple<int, int, int>> blocks;
    for (const rw::PieceBlock& b : rw::pieceBlocks(*image))
        blocks.emplace_back(b.forward, b.right, b.z);
    std::sort(blocks.begin(), blocks.end());
    RW_REQUIRE(blocks == expected.blocks);
}

} // namespace rw_fuzz
