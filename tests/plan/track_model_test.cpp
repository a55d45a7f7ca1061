/*
 * Builds track designs as raw bytes, turns them into .glb files and reads those files back to
 * check the model's framing, colours, geometry and orientation. A design passes through
 * glbOfDesign, which makes the model, writes the file and hands it to readGlb; Glb::vectors then
 * follows the JSON to the floats in the binary chunk. Most geometry checks work on those floats,
 * either triangle by triangle or reduced by extentOf to bounds and sums. The detail limit is
 * tested on the TrackModel itself, before any file is written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "design/design_file.h"
#include "plan/track_colours.h"
#include "plan/track_model.h"
#include "plan/track_render.h"
#include "preview/colour_ramps.h"
#include "preview/game_palette.h"
#include "preview/preview_import.h"
#include "support/test_support.h"
#include "track/track_walk.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

constexpr std::uint8_t Looping = 19;

// A design with the codes as its track: the original layout with one
// scheme, or the expansion layout whose second scheme, worn by pieces with
// the scheme bit, differs from the first.
Bytes designOf(const Codes& codes, bool secondScheme = false, std::uint8_t cars = 3)
{
    // The track elements start right after this header, two bytes each, and a single 255 ends
    // them. With the 16 codes of FlatCircuit the original layout comes to 56 + 32 + 1 = 89 bytes.
    Bytes b(secondScheme ? 196 : 56, 0);
    b[0] = Looping;
    b[0x08] = 12; // dark green
    b[0x09] = 30; // bright pink
    b[0x25] = cars;
    if (secondScheme) {
        b[7] = 0x04;
        // Entry 1 of the four gets 4 and 22 where the others get 28 and 18, so a piece drawn with
        // the wrong scheme shows up as a wrong colour. The third colour is 9 in all of them.
        for (int i = 0; i < 4; ++i) {
            b[0x38 + i] = i == 1 ? 4 : 28;
            b[0x3C + i] = i == 1 ? 22 : 18;
            b[0x40 + i] = 9;
        }
    } else {
        b[0x20] = 28;
        b[0x21] = 18;
        b[0x22] = 9;
    }
    for (std::size_t k = 0; k < codes.size(); ++k) {
        b.push_back(codes[k]);
        // The scheme bit goes on elements 1, 4, 7 and so on, so both schemes occur in one track:
        // Looper's 26 elements have nine with the bit and seventeen without.
        b.push_back(secondScheme && k % 3 == 1 ? 0x10 : 0);
    }
    b.push_back(255);
    return b;
}

// A 6 x 2 flat circuit, and one with a lift, a drop, a loop and corkscrews.
const Codes FlatCircuit = {2, 0, 0, 0, 0, 43, 0, 43, 2, 0, 0, 0, 0, 43, 0, 43};
const Codes Looper = {2, 3, 1, 6, 4, 4, 9, 0, 12, 10, 15, 6, 41, 15, 0, 59, 60, 0, 19, 45, 88, 88, 90, 90, 21, 0};

Bytes gameDesign() { return checkDesignFile(test::readTestData("wooden-simple.TD4")).design; }

Bytes mirrored(const Bytes& design)
{
    MemoryStream s(design);
    mirrorTrackData(s);
    return Bytes(s.bytes().begin(), s.bytes().end());
}

// Reads a little-endian word whatever the host's byte order: 67 6C 54 46 in hex becomes
// 0x46546C67. The casts come before the shifts because a byte of 128 or more, promoted to int,
// would be shifted into the sign bit. Nothing is bounds-checked, so the caller must make sure that
// four bytes remain at the position.
std::uint32_t word(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// A .glb taken apart as a reader would, checking its framing on the way.
struct Glb {
    Json json;
    Bytes bin;

    // Goes from accessor to buffer view to bytes, adding both offsets, each of which glTF lets a
    // writer omit when it is zero. The vectors are taken as tightly packed, 12 bytes for three
    // floats; a stride in the view is not looked at.
    std::vector<std::array<float, 3>> vectors(int accessor) const
    {
        const Json& a = json["accessors"][accessor];
        const Json& v = json["bufferViews"][a["bufferView"].get<int>()];
        const std::size_t offset = v.value("byteOffset", 0u) + a.value("byteOffset", 0u);
        std::vector<std::array<float, 3>> out(a["count"].get<std::size_t>());
        EXPECT_LE(offset + out.size() * 12, v.value("byteOffset", 0u) + v["byteLength"].get<std::size_t>());
        EXPECT_LE(offset + out.size() * 12, bin.size());
        // A failed EXPECT does not stop the test, so the copy needs its own guard. When the range
        // does not fit, the vectors are returned as zeros.
        if (offset + out.size() * 12 <= bin.size())
            std::memcpy(out.data(), bin.data() + offset, out.size() * 12);
        return out;
    }
};

// Uses EXPECT throughout because ASSERT can only be used in a function returning void. A file
// shorter than the 12-byte header and one 8-byte chunk header gives a Glb with null JSON, which
// callers have to check before they index into it.
Glb readGlb(const Bytes& file)
{
    Glb g;
    EXPECT_GE(file.size(), 20u);
    if (file.size() < 20)
        return g;
    EXPECT_EQ(word(file, 0), 0x46546C67u); // "glTF"
    EXPECT_EQ(word(file, 4), 2u);
    EXPECT_EQ(word(file, 8), file.size());
    std::size_t at = 12;
    int chunk = 0;
    // Each step moves past a chunk header and the length it declares: a JSON chunk of 100 bytes at
    // 12 puts the next chunk at 120. A length that is too large carries the position beyond the
    // end, which stops the loop and fails the size check after it.
    while (at + 8 <= file.size()) {
        const std::uint32_t length = word(file, at), type = word(file, at + 4);
        EXPECT_EQ(length % 4, 0u);
        EXPECT_LE(at + 8 + length, file.size());
        const auto begin = file.begin() + std::ptrdiff_t(at + 8);
        // Clamped to what is left of the file, so that a wrong length is reported by the check
        // above rather than read past the end.
        const auto end = begin + std::ptrdiff_t(std::min<std::size_t>(length, file.size() - at - 8));
        if (chunk == 0) {
            EXPECT_EQ(type, 0x4E4F534Au); // "JSON"
            g.json = Json::parse(begin, end);
        } else {
            EXPECT_EQ(chunk, 1);
            EXPECT_EQ(type, 0x004E4942u); // "BIN\0"
            g.bin.assign(begin, end);
        }
        at += 8 + length;
        ++chunk;
    }
    EXPECT_EQ(at, file.size());
    return g;
}

Glb glbOfDesign(const Bytes& design) { return readGlb(glbOf(trackModelOf(DesignView(design)))); }

// Decodes sRGB, since glTF wants base colour factors in linear light while the palette holds sRGB
// bytes. For example 255 gives 1.0, 128 about 0.216, and 10, on the straight part of the curve,
// about 0.003.
double linearLight(std::uint8_t srgb)
{
    const double c = srgb / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST(TrackModel, TheFileHoldsTogetherAsGltfReadsIt)
{
    for (const Bytes& design : {gameDesign(), designOf(Looper, true), designOf(FlatCircuit)}) {
        const Glb g = glbOfDesign(design);
        ASSERT_FALSE(g.json.is_null());
        EXPECT_EQ(g.json["asset"]["version"], "2.0");
        EXPECT_EQ(g.json["asset"]["generator"], "Ridewright");
        ASSERT_EQ(g.json["buffers"].size(), 1u);
        const std::size_t byteLength = g.json["buffers"][0]["byteLength"];
        EXPECT_LE(byteLength, g.bin.size());
        // The chunk is padded to a multiple of four, so it may be up to three bytes longer than
        // the buffer: a buffer of 70 bytes sits in a chunk of 72.
        EXPECT_GT(byteLength + 4, g.bin.size());

        // The distinct colours the track wears, each a material of its
        // palette colour.
        const auto schemes = trackSchemesOf(DesignView(design));
        const CarColours cars = carColoursOf(DesignView(design));
        std::set<int> codes;
        std::vector<MeshTriangle> mesh;
        // The expected colours come from meshing the track directly, apart from the file. They are
        // kept in a set because many triangles share a colour and each colour should become one
        // material.
        ASSERT_TRUE(trackMesh(DesignView(design), trackParts(trackStyleOf(DesignView(design).rideType()), 0.0), mesh));
        for (const MeshTriangle& t : mesh)
            codes.insert(paintColourCode(schemes, cars, t.paint, t.scheme));
        const Json& materials = g.json["materials"];
        ASSERT_EQ(materials.size(), codes.size());
        std::set<std::string> names;
        for (const Json& m : materials) {
            names.insert(m["name"].get<std::string>());
            // The colour code is read from the eighth character of the name on. A name that is too
            // short or has no number there makes substr or stoi throw, which fails the test.
            const int code = std::stoi(m["name"].get<std::string>().substr(7));
            EXPECT_TRUE(codes.count(code)) << code;
            const PaletteEntry& e = GamePaletteTable[canonicalPaletteIndex(colourRamp(std::uint8_t(code))[5])];
            const Json& f = m["pbrMetallicRoughness"]["baseColorFactor"];
            // Allows only a few units in the last place of a double, so the factors must be
            // written at full double precision; rounding them to float would generally fail here.
            EXPECT_DOUBLE_EQ(f[0].get<double>(), linearLight(e.red));
            EXPECT_DOUBLE_EQ(f[1].get<double>(), linearLight(e.green));
            EXPECT_DOUBLE_EQ(f[2].get<double>(), linearLight(e.blue));
            EXPECT_EQ(m["pbrMetallicRoughness"]["metallicFactor"], 0);
        }
        // With equal counts and each code known to be expected, distinct names make the match
        // between materials and colours one to one.
        EXPECT_EQ(names.size(), materials.size());

        const Json& primitives = g.json["meshes"][0]["primitives"];
        ASSERT_EQ(primitives.size(), materials.size());
        std::set<int> materialsUsed;
        for (const Json& p : primitives) {
            materialsUsed.insert(p["material"].get<int>());
            const Json& positionAccessor = g.json["accessors"][p["attributes"]["POSITION"].get<int>()];
            const auto positions = g.vectors(p["attributes"]["POSITION"]);
            const auto normals = g.vectors(p["attributes"]["NORMAL"]);
            ASSERT_EQ(positions.size(), normals.size());
            ASSERT_GT(positions.size(), 0u);
            EXPECT_EQ(positions.size() % 3, 0u);
            // min and max are the positions' own bounds, exactly.
            for (int k = 0; k < 3; ++k) {
                float low = positions[0][k], high = low;
                for (const auto& q : positions) {
                    low = std::min(low, q[k]);
                    high = std::max(high, q[k]);
                }
                EXPECT_EQ(positionAccessor["min"][k].get<double>(), double(low));
                EXPECT_EQ(positionAccessor["max"][k].get<double>(), double(high));
            }
            // Flat normals, of unit length, across the triangle as wound.
            for (std::size_t i = 0; i < positions.size(); i += 3) {
                const auto &a = positions[i], &b = positions[i + 1], &c = positions[i + 2];
                const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                // The cross product of two edges points to the side from which the corners run
                // counterclockwise, the front in glTF. Its length is twice the triangle's area, so
                // requiring it to be above zero rules out degenerate triangles and makes the
                // division below valid.
                const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                ASSERT_GT(length, 0.0);
                for (std::size_t k = i; k < i + 3; ++k) {
                    const auto& m = normals[k];
                    EXPECT_NEAR(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), 1.0, 1e-5);
                    // A cosine of 0.999 allows about 2.5 degrees of rounding. A normal pointing
                    // out of the back would give a value near -1.
                    EXPECT_GT((m[0] * n[0] + m[1] * n[1] + m[2] * n[2]) / length, 0.999);
                }
            }
        }
        // There are as many primitives as materials, so this shows that each material is used by
        // exactly one primitive.
        EXPECT_EQ(materialsUsed.size(), materials.size());
    }
}

// The bounds of every position of the model, and their sum, and the sum of
// x times z, which a mirror image across z turns over.
struct Extent {
    // The bounds start inside out, so the first position replaces both of them.
    std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9}, sum{};
    double xz = 0.0;
    std::size_t count = 0;
};

// Needs a model with at least one mesh, as an empty one has no "meshes" entry to index. A corner
// shared by several triangles counts once for each of them.
Extent extentOf(const Glb& g)
{
    Extent e;
    for (const Json& p : g.json["meshes"][0]["primitives"])
        for (const auto& q : g.vectors(p["attributes"]["POSITION"])) {
            for (int k = 0; k < 3; ++k) {
                e.low[k] = std::min(e.low[k], double(q[k]));
                e.high[k] = std::max(e.high[k], double(q[k]));
                e.sum[k] += q[k];
            }
            e.xz += double(q[0]) * q[2];
            ++e.count;
        }
    return e;
}

TEST(TrackModel, AFlatCircuitStandsOnTheGroundInMetresWithYUp)
{
    const Bytes flat = designOf(FlatCircuit);
    const Extent e = extentOf(glbOfDesign(flat));
    // Across the tiles the track covers, 3 m each: along the start's
    // heading (x) and to its right (z); flat track on no supports, its
    // train on it, stands well under a tile high.
    int lowX = 1 << 20, highX = -lowX, lowY = lowX, highY = -lowX;
    for (const PlanTile& t : walkTrack(DesignView(flat)).tiles) {
        lowX = std::min(lowX, t.x);
        highX = std::max(highX, t.x);
        lowY = std::min(lowY, t.y);
        highY = std::max(highY, t.y);
    }
    // The circuit must be longer along x than across it, or the span checks below could pass with
    // the two axes exchanged.
    ASSERT_GT(highX - lowX, highY - lowY);
    EXPECT_GE(e.high[0] - e.low[0], 3.0 * (highX - lowX));
    EXPECT_LE(e.high[0] - e.low[0], 3.0 * (highX - lowX + 1));
    EXPECT_GE(e.high[2] - e.low[2], 3.0 * (highY - lowY));
    EXPECT_LE(e.high[2] - e.low[2], 3.0 * (highY - lowY + 1));
    EXPECT_EQ(e.low[1], 0.0);
    EXPECT_LT(e.high[1], 3.0);
    // Its turns are right turns: to the right of the start's heading (x),
    // with y up, lies z.
    EXPECT_GT(e.high[2], 3.0);
    // The spans above would be the same with z turned over; the test here and the one before it
    // would both fail.
    EXPECT_GT(e.low[2], -3.0);

    // Seen from above, the track's topmost faces turn their fronts up.
    const Glb g = glbOfDesign(designOf(FlatCircuit));
    // Faces within about 8 degrees of level are considered whether they look up or down, so a
    // topmost face wound the wrong way is found and fails the check. If none is found, the normal
    // stays 0 and fails too.
    double topY = -1.0, topNormal = 0.0;
    for (const Json& p : g.json["meshes"][0]["primitives"]) {
        const auto positions = g.vectors(p["attributes"]["POSITION"]);
        const auto normals = g.vectors(p["attributes"]["NORMAL"]);
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (std::abs(normals[i][1]) > 0.99 && positions[i][1] > topY) {
                topY = positions[i][1];
                topNormal = normals[i][1];
            }
    }
    EXPECT_GT(topNormal, 0.99);
}

TEST(TrackModel, AMirroredDesignIsTheMirrorImage)
{
    for (const Bytes& design : {designOf(Looper), gameDesign()}) {
        const Extent e = extentOf(glbOfDesign(design)), m = extentOf(glbOfDesign(mirrored(design)));
        ASSERT_EQ(e.count, m.count);
        // Rounding errors add up over the corners, so the sums are allowed 0.001 for each: 3.0 for
        // 3000 corners.
        const double tolerance = 1e-3 * double(e.count);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(e.low[k], m.low[k], 1e-3);
            EXPECT_NEAR(e.high[k], m.high[k], 1e-3);
            EXPECT_NEAR(e.sum[k], m.sum[k], tolerance);
        }
        // Negating z swaps the bounds as well as their signs: a model from -1 to 9 becomes one
        // from -9 to 1.
        EXPECT_NEAR(e.low[2], -m.high[2], 1e-3);
        EXPECT_NEAR(e.high[2], -m.low[2], 1e-3);
        EXPECT_NEAR(e.sum[2], -m.sum[2], tolerance);
        // This tells the two models apart only if the value is well away from zero, since near
        // zero an unmirrored model would pass as well. The last check makes sure of that.
        EXPECT_NEAR(e.xz, -m.xz, tolerance);
        // Not the same model: the track turns one way.
        EXPECT_GT(std::abs(e.xz), 10.0 * tolerance);
    }
}

std::size_t trianglesOf(const TrackModel& model)
{
    std::size_t n = 0;
    for (const ModelPart& p : model.parts)
        n += p.corners.size() / 3;
    return n;
}

// A track too long for its triangles at full detail is made coarser, and
// one too long even so is not made at all.
TEST(TrackModel, ALongTrackIsMadeCoarserOrNotAtAll)
{
    const Bytes looper = designOf(Looper);
    const TrackModel full = trackModelOf(DesignView(looper));
    const std::size_t triangles = trianglesOf(full);
    ASSERT_FALSE(full.tooLarge);
    ASSERT_GT(triangles, 1000u);
    // One triangle below the full count is the largest limit that full detail cannot meet.
    const TrackModel coarse = trackModelOf(DesignView(looper), triangles - 1);
    EXPECT_FALSE(coarse.tooLarge);
    EXPECT_LT(trianglesOf(coarse), triangles);
    EXPECT_GT(trianglesOf(coarse), triangles / 10);
    EXPECT_EQ(coarse.parts.size(), full.parts.size());

    // The full model has over 1000 triangles and the coarser one more than a tenth of that, so
    // even the coarser one exceeds 100. The result must then be empty, not a track cut short.
    const TrackModel none = trackModelOf(DesignView(looper), 100);
    EXPECT_TRUE(none.tooLarge);
    EXPECT_TRUE(none.parts.empty());
}

TEST(TrackModel, NoTrackIsAnEmptySceneWithoutABinaryChunk)
{
    // The first design has a whole header and the end mark straight after it; the second is nine
    // bytes of value 3, too short to hold a header.
    for (const Bytes& design : {designOf(Codes{}), Bytes(9, 3)}) {
        const Bytes file = glbOf(trackModelOf(DesignView(design)));
        const Glb g = readGlb(file);
        EXPECT_TRUE(g.bin.empty());
        EXPECT_EQ(g.json["scenes"].size(), 1u);
        // glTF does not allow empty arrays, so the keys must be absent altogether.
        EXPECT_FALSE(g.json.contains("meshes"));
        EXPECT_FALSE(g.json.contains("buffers"));
    }
}

} // namespace
} // namespace rw
