#pragma once

// A design's track, supports, station platforms and train as a 3D model: a
// glTF 2.0 binary (.glb) that modelling programs and print services open,
// one material per colour the design wears.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "design/design_view.h"

namespace rw {

// A tile across, in metres: the model's scale (see track_model.cpp).
inline constexpr double ModelTileMetres = 3.0;

// The triangles wearing one colour, in glTF's frame: x across, y up, z
// towards the viewer, in metres, each wound anticlockwise seen from outside
// the solid it bounds.
struct ModelPart {
    std::uint8_t colourCode = 0;         // the game's colour code, 0 to 31
    std::array<double, 3> linearRgb{};   // its palette colour in linear light
    std::vector<std::array<float, 3>> corners; // three to a triangle
};

struct TrackModel {
    std::vector<ModelPart> parts; // by colour code, each used once
    // A track too long to model in ModelTriangleLimit triangles, even with
    // its parts made coarser: no parts.
    bool tooLarge = false;
};

// The most triangles a model holds: a file of about 200 MB, which modelling
// programs still open, and the building of it a few hundred megabytes.
inline constexpr std::size_t ModelTriangleLimit = 3'000'000;

// The whole track, its lowest point on y = 0: at full detail, or as coarse
// as it must be to stay within limit triangles. A maze, which has no track,
// and a design without elements give a model with no parts.
TrackModel trackModelOf(DesignView design, std::size_t limit = ModelTriangleLimit);

// The model as a .glb file: one mesh, a primitive and a material per part,
// flat normals, the asset's generator "Ridewright".
std::vector<std::uint8_t> glbOf(const TrackModel& model);

} // namespace rw
