#pragma once

// A design's track, supports, station platforms and train as a 3D model: a
// glTF 2.0 binary (.glb) that modelling programs and print services open,
// one material per colour the design wears.

#include <array>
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
};

// The whole track at full detail, its lowest point on y = 0. A maze, which
// has no track, and a design without elements give a model with no parts.
TrackModel trackModelOf(DesignView design);

// The model as a .glb file: one mesh, a primitive and a material per part,
// flat normals, the asset's generator "Ridewright".
std::vector<std::uint8_t> glbOf(const TrackModel& model);

} // namespace rw
