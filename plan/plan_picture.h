#pragma once

// A top-down picture of a walked track: the tiles it covers coloured by
// height, the line the track follows, its stations, where it starts and a
// colour bar of the heights.

#include <array>
#include <cstdint>
#include <vector>

#include "track/track_walk.h"

namespace rw {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top to bottom, three bytes a pixel

    std::array<std::uint8_t, 3> pixel(int x, int y) const
    {
        const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

using Rgb = std::array<std::uint8_t, 3>;

inline constexpr Rgb PlanBackground = {22, 24, 30};
inline constexpr Rgb PlanStation = {255, 150, 40};
inline constexpr Rgb PlanTrackLine = {240, 240, 240};
inline constexpr Rgb PlanStart = {235, 50, 60};

// The colour of a height on a dark-purple to yellow scale; t from 0 (low) to
// 1 (high), clamped.
Rgb heightColour(double t);

// Where the walk's tiles land in a picture of the given size.
struct PlanLayout {
    int tileSize = 0;   // pixels a tile side, square
    int originX = 0;    // pixel of the left edge of tile column minX
    int originY = 0;    // pixel of the top edge of tile row minY
    int legendX = 0, legendY = 0, legendWidth = 0, legendHeight = 0;
};

PlanLayout planLayout(const TrackWalk& walk, int width, int height);

// The track fitted to width x height pixels, x along the start's heading
// (left to right) and its right-hand side downwards.
RgbPicture drawPlan(const TrackWalk& walk, int width, int height);

} // namespace rw
