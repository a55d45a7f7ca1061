#include "plan/track_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <version>

#include "plan/track_colours.h"
#include "plan/track_mesh.h"
#include "plan/track_render.h"
#include "preview/colour_ramps.h"
#include "preview/game_palette.h"
#include "preview/preview_import.h"

namespace rw {

namespace {

// The walk measures everything in the game's units, 32 to a tile across and
// the same units up (a land step is 16). Players and the game's own height
// marks reckon a land step at about a metre and a half, which makes a tile 3
// metres: a person stands a little over a land step tall beside the track,
// as the game draws its guests.
constexpr double MetresPerUnit = ModelTileMetres / 32.0;

// The shade of a colour's ramp the pictures take for its lit faces; the
// darker ones are the picture's shading, which a model's renderer does.
constexpr std::size_t LitShade = 5;

double linearLight(std::uint8_t srgb)
{
    const double c = srgb / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

using Point = std::array<double, 3>;

// The walk's frame (x forward, y right, z up) is left-handed; glTF's (y up)
// is right-handed: swapping y and z turns one into the other without
// mirroring the track.
Point modelPoint(Vec3 p) { return {p.x * MetresPerUnit, p.z * MetresPerUnit, p.y * MetresPerUnit}; }

Point minus(Point a, Point b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(Point u, Point v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
double dot(Point u, Point v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

std::array<float, 3> toFloats(Point p) { return {float(p[0]), float(p[1]), float(p[2])}; }

// The unit normal of a triangle as stored, or none for one too thin to
// have a direction once its corners are floats.
bool normalOf(const std::array<float, 3>* c, std::array<float, 3>& n)
{
    const Point a{c[0][0], c[0][1], c[0][2]}, b{c[1][0], c[1][1], c[1][2]}, d{c[2][0], c[2][1], c[2][2]};
    const Point v = cross(minus(b, a), minus(d, a));
    const double length = std::sqrt(dot(v, v));
    if (!(length > 1e-12))
        return false;
    n = {float(v[0] / length), float(v[1] / length), float(v[2] / length)};
    return true;
}

} // namespace

TrackModel trackModelOf(DesignView design, std::size_t limit)
{
    // Full detail first: ties and separate chain links, no part widened. A
    // long track is made as a picture of it would be where a pixel is a few
    // units: fewer points along it, no ties, a stripe of chain, and parts
    // no thinner than that, up to about a fifth of a metre.
    std::vector<MeshTriangle> mesh;
    bool fits = false;
    for (const double coarseness : {0.0, 0.7, 1.3, 2.0}) {
        fits = trackMesh(design, trackParts(trackStyleOf(design.rideType()), coarseness), mesh, limit);
        if (fits)
            break;
    }
    if (!fits) {
        TrackModel none;
        none.tooLarge = true;
        return none;
    }
    const auto schemes = trackSchemesOf(design);
    const CarColours cars = carColoursOf(design);

    double lowest = std::numeric_limits<double>::infinity();
    for (const MeshTriangle& t : mesh)
        lowest = std::min({lowest, t.a.z, t.b.z, t.c.z});

    std::map<std::uint8_t, ModelPart> byColour;
    for (const MeshTriangle& t : mesh) {
        Point a = modelPoint({t.a.x, t.a.y, t.a.z - lowest});
        Point b = modelPoint({t.b.x, t.b.y, t.b.z - lowest});
        Point c = modelPoint({t.c.x, t.c.y, t.c.z - lowest});
        // Wound so that its front, anticlockwise, faces out of the solid.
        if (dot(cross(minus(b, a), minus(c, a)), modelPoint(t.outward)) < 0.0)
            std::swap(b, c);
        const std::array<float, 3> corners[3] = {toFloats(a), toFloats(b), toFloats(c)};
        std::array<float, 3> normal;
        if (!normalOf(corners, normal))
            continue;
        const std::uint8_t code = std::uint8_t(paintColourCode(schemes, cars, t.paint, t.scheme) & 0x1F);
        ModelPart& part = byColour[code];
        part.colourCode = code;
        part.corners.insert(part.corners.end(), std::begin(corners), std::end(corners));
    }

    TrackModel model;
    for (auto& [code, part] : byColour) {
        const PaletteEntry& e = GamePaletteTable[canonicalPaletteIndex(colourRamp(code)[LitShade])];
        part.linearRgb = {linearLight(e.red), linearLight(e.green), linearLight(e.blue)};
        model.parts.push_back(std::move(part));
    }
    return model;
}

namespace {

// Numbers as the shortest text that reads back as the same double; a
// float's value widened to double reads back as that float.
void number(std::string& out, double v)
{
    char text[32];
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
#else
    // The browser build's library cannot print a double with to_chars: 17
    // digits read back exactly too, whatever the locale calls its decimal
    // point.
    const int length = std::snprintf(text, sizeof text, "%.17g", v);
    for (char& c : std::span(text, std::size_t(std::max(0, length))))
        out += c == ',' ? '.' : c;
#endif
}
void number(std::string& out, std::size_t v) { out += std::to_string(v); }

void vector3(std::string& out, const std::array<float, 3>& v)
{
    out += '[';
    for (std::size_t i = 0; i < 3; ++i) {
        if (i)
            out += ',';
        number(out, double(v[i]));
    }
    out += ']';
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(std::uint8_t(v >> (8 * k)));
}

void putFloat(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}

constexpr std::uint32_t GlbMagic = 0x46546C67; // "glTF"
constexpr std::uint32_t JsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t BinChunk = 0x004E4942;  // "BIN\0"
constexpr int FloatComponent = 5126;
constexpr int ArrayBuffer = 34962;

} // namespace

std::vector<std::uint8_t> glbOf(const TrackModel& model)
{
    // Every part's positions, then its normals, one after another: each a
    // buffer view of its own, so no stride need be given.
    std::vector<std::uint8_t> bin;
    std::string views, accessors, primitives, materials;
    std::size_t viewCount = 0;
    const auto addView = [&](std::size_t offset, std::size_t length) {
        if (viewCount)
            views += ',';
        views += "{\"buffer\":0,\"byteOffset\":";
        number(views, offset);
        views += ",\"byteLength\":";
        number(views, length);
        views += ",\"target\":";
        number(views, std::size_t(ArrayBuffer));
        views += '}';
        return viewCount++;
    };
    for (std::size_t p = 0; p < model.parts.size(); ++p) {
        const ModelPart& part = model.parts[p];
        const std::size_t triangles = part.corners.size() / 3, count = triangles * 3;

        std::array<float, 3> low, high;
        low.fill(std::numeric_limits<float>::infinity());
        high.fill(-std::numeric_limits<float>::infinity());
        const std::size_t positionsAt = bin.size();
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t k = 0; k < 3; ++k) {
                const float v = part.corners[i][k];
                low[k] = std::min(low[k], v);
                high[k] = std::max(high[k], v);
                putFloat(bin, v);
            }
        const std::size_t positionsView = addView(positionsAt, bin.size() - positionsAt);
        const std::size_t normalsAt = bin.size();
        for (std::size_t t = 0; t < triangles; ++t) {
            std::array<float, 3> n{0.0f, 1.0f, 0.0f};
            normalOf(&part.corners[3 * t], n);
            for (int corner = 0; corner < 3; ++corner)
                for (const float v : n)
                    putFloat(bin, v);
        }
        const std::size_t normalsView = addView(normalsAt, bin.size() - normalsAt);

        if (p) {
            accessors += ',';
            primitives += ',';
            materials += ',';
        }
        accessors += "{\"bufferView\":";
        number(accessors, positionsView);
        accessors += ",\"componentType\":";
        number(accessors, std::size_t(FloatComponent));
        accessors += ",\"count\":";
        number(accessors, count);
        accessors += ",\"type\":\"VEC3\",\"min\":";
        vector3(accessors, low);
        accessors += ",\"max\":";
        vector3(accessors, high);
        accessors += "},{\"bufferView\":";
        number(accessors, normalsView);
        accessors += ",\"componentType\":";
        number(accessors, std::size_t(FloatComponent));
        accessors += ",\"count\":";
        number(accessors, count);
        accessors += ",\"type\":\"VEC3\"}";

        primitives += "{\"attributes\":{\"POSITION\":";
        number(primitives, 2 * p);
        primitives += ",\"NORMAL\":";
        number(primitives, 2 * p + 1);
        primitives += "},\"material\":";
        number(primitives, p);
        primitives += ",\"mode\":4}";

        materials += "{\"name\":\"colour ";
        number(materials, std::size_t(part.colourCode));
        materials += "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[";
        for (const double c : part.linearRgb) {
            number(materials, c);
            materials += ',';
        }
        // Painted steel and wood seen from a distance: no shine to speak of.
        materials += "1],\"metallicFactor\":0,\"roughnessFactor\":0.8}}";
    }

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Ridewright\"},\"scene\":0,";
    if (model.parts.empty()) {
        json += "\"scenes\":[{}]}";
    } else {
        json += "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"track\",\"mesh\":0}],";
        json += "\"meshes\":[{\"name\":\"track\",\"primitives\":[" + primitives + "]}],";
        json += "\"materials\":[" + materials + "],";
        json += "\"accessors\":[" + accessors + "],";
        json += "\"bufferViews\":[" + views + "],";
        json += "\"buffers\":[{\"byteLength\":";
        number(json, bin.size());
        json += "}]}";
    }
    // Chunks start and end on four-byte bounds: the JSON padded with
    // spaces, the binary with zeros (floats keep it aligned already).
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin.push_back(0);

    std::vector<std::uint8_t> glb;
    const std::size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
    glb.reserve(total);
    put32(glb, GlbMagic);
    put32(glb, 2);
    put32(glb, std::uint32_t(total));
    put32(glb, std::uint32_t(json.size()));
    put32(glb, JsonChunk);
    glb.insert(glb.end(), json.begin(), json.end());
    if (!bin.empty()) {
        put32(glb, std::uint32_t(bin.size()));
        put32(glb, BinChunk);
        glb.insert(glb.end(), bin.begin(), bin.end());
    }
    return glb;
}

} // namespace rw
