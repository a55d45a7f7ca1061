#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "track/piece_kinds.h"
#include "track/track_geometry.h"
#include "track/track_geometry_table.h"

namespace rw {
namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty() || separator == ',')
            parts.push_back(part);
    return parts;
}

// The header is generated from the CSV kept beside it; a hand edit of either
// or a run of the script on a changed CSV shows up here.
TEST(TrackGeometryTable, MatchesTheCsvItWasMadeFrom)
{
    std::ifstream in(RIDEWRIGHT_GEOMETRY_CSV);
    ASSERT_TRUE(in) << RIDEWRIGHT_GEOMETRY_CSV;
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line.rfind("code,piece,start_heading,end_heading,last_forward,last_right,exit_step,z_start,z_end,blocks,mirror", 0),
              0u);
    int code = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = split(line, ',');
        ASSERT_GE(f.size(), 11u) << line;
        ASSERT_EQ(std::stoi(f[0]), code);
        const PieceShape* shape = pieceShape(std::uint8_t(code));
        ASSERT_NE(shape, nullptr) << code;
        EXPECT_EQ(shape->startHeading, std::stoi(f[2])) << line;
        EXPECT_EQ(shape->endHeading, std::stoi(f[3])) << line;
        EXPECT_EQ(shape->lastForward, std::stoi(f[4])) << line;
        EXPECT_EQ(shape->lastRight, std::stoi(f[5])) << line;
        EXPECT_EQ(shape->exitStep, std::stoi(f[6])) << line;
        EXPECT_EQ(shape->zStart, std::stoi(f[7])) << line;
        EXPECT_EQ(shape->zEnd, std::stoi(f[8])) << line;
        EXPECT_EQ(shape->mirror, std::stoi(f[10])) << line;

        const std::vector<std::string> blocks = split(f[9], ' ');
        const auto table = pieceBlocks(*shape);
        ASSERT_EQ(table.size(), blocks.size()) << line;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::vector<std::string> b = split(blocks[i], ':');
            ASSERT_EQ(b.size(), 3u) << line;
            EXPECT_EQ(table[i].forward, std::stoi(b[0])) << line;
            EXPECT_EQ(table[i].right, std::stoi(b[1])) << line;
            EXPECT_EQ(table[i].z, std::stoi(b[2])) << line;
        }
        ++code;
    }
    EXPECT_EQ(code, 255);
    EXPECT_EQ(PieceShapeTable.size(), 255u);
    EXPECT_EQ(pieceShape(255), nullptr); // the end marker has no shape
}

// The heading a heading becomes in the mirror: left and right swap.
int mirroredHeading(int heading)
{
    return heading < 4 ? (4 - heading) & 3 : ((3 - (heading & 3)) & 3) | 4;
}

using Block = std::tuple<int, int, int>;

// Each piece's mirror partner covers the mirror image of its tiles, ends on
// the mirrored heading and climbs the same, so a mirrored track walks as the
// mirror image of the original. A piece that starts on a diagonal is drawn at
// heading 4 but its mirror image starts at heading 7, where forward and right
// trade places.
TEST(TrackGeometryTable, MirrorPartnersAreMirrorImages)
{
    for (int code = 0; code < 255; ++code) {
        SCOPED_TRACE(code);
        const PieceShape& piece = *pieceShape(std::uint8_t(code));
        const PieceShape& mirror = *pieceShape(piece.mirror);
        ASSERT_EQ(mirror.mirror, code);
        ASSERT_EQ(mirror.startHeading, piece.startHeading);
        EXPECT_EQ(mirror.exitStep, piece.exitStep);
        EXPECT_EQ(mirror.zStart, piece.zStart);
        EXPECT_EQ(mirror.zEnd, piece.zEnd);

        const bool diagonal = piece.startHeading >= 4;
        auto image = [diagonal](int forward, int right, int z) {
            return diagonal ? Block{right, forward, z} : Block{forward, -right, z};
        };
        EXPECT_EQ(Block(mirror.lastForward, mirror.lastRight, 0), image(piece.lastForward, piece.lastRight, 0));
        const int mirrorEnd = diagonal ? ((mirror.endHeading + 3) & 3) | (mirror.endHeading & 4) : mirror.endHeading;
        EXPECT_EQ(mirrorEnd, mirroredHeading(piece.endHeading));

        std::multiset<Block> expected, actual;
        for (const PieceBlock& b : pieceBlocks(piece))
            expected.insert(image(b.forward, b.right, b.z));
        for (const PieceBlock& b : pieceBlocks(mirror))
            actual.insert({b.forward, b.right, b.z});
        EXPECT_EQ(actual, expected);
    }
}

// A player counts a left and a right loop as loops: a piece and its mirror
// image are one kind, whose words the mirror command never changes. Each
// kind reads as one piece and as several.
TEST(PieceKinds, MirrorPartnersAreOneKindAndEveryPieceHasOne)
{
    for (int code = 0; code < 255; ++code) {
        const PieceKind kind = pieceKind(std::uint8_t(code));
        EXPECT_FALSE(kind.one.empty()) << code;
        EXPECT_FALSE(kind.many.empty()) << code;
        const PieceKind mirrored = pieceKind(pieceShape(std::uint8_t(code))->mirror);
        EXPECT_EQ(mirrored.one, kind.one) << code << " " << pieceName(std::uint8_t(code));
        EXPECT_EQ(mirrored.many, kind.many) << code;
    }
    EXPECT_TRUE(pieceKind(255).one.empty()) << "the end marker is no piece";
    EXPECT_EQ(pieceKind(184).many, "large half loops");
}

} // namespace
} // namespace rw
