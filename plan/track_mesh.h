#pragma once

// The track as solid parts: a cross-section swept along the car's path
// (spine, rails, ties, a wooden deck or a water channel), supports, station
// platforms and the cars of a train, as triangles in the walk's frame for a
// picture to fill.

#include <cstdint>
#include <span>
#include <vector>

#include "track/car_path.h"

namespace rw {

// How a ride's track is built, as far as a picture of it shows: steel rails
// on a spine, a wooden deck on a lattice, a channel of water, or track the
// cars hang under.
enum class TrackStyle : std::uint8_t { Steel, Wooden, Water, Hanging };
TrackStyle trackStyleOf(std::uint8_t rideType);

// x and y along the walk's axes and z up, all in height units: 32 to a tile.
struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// A point of the track and the way it faces: forward along it, right across
// it and up out of the side the car rides on, each of unit length.
struct TrackFrame {
    Vec3 at, forward, right, up;
    double travelled = 0.0; // along the piece from its start
};

// The points of a piece's car path that a picture needs: where its
// heading, slope or roll has turned a few degrees, or every two tiles, and
// its ends; fewer for a picture whose pixels are large (unitsPerPixel
// height units each).
void trackFrames(std::span<const CarPathPoint> path, std::vector<TrackFrame>& out, double unitsPerPixel = 0.0);

// What a surface is painted in.
enum class Paint : std::uint8_t { Spine, Rails, Supports, Chain, Platform, Water, CarBody, CarTrim };

struct MeshTriangle {
    Vec3 a, b, c;
    // Out of the solid the triangle bounds: a face turned away from the eye
    // is hidden by the solid's others.
    Vec3 outward;
    Paint paint = Paint::Spine;
    std::uint8_t scheme = 0; // the track colour scheme, 0 to 3
};

// The parts' sizes for a picture at a scale: none thinner than about a
// pixel, and ties only where a tile is large enough to show them.
struct TrackParts {
    TrackStyle style = TrackStyle::Steel;
    double pixel = 0.0;   // a pixel's size in height units
    bool ties = false;
    bool links = false; // a chain of separate links rather than a stripe
};
TrackParts trackParts(TrackStyle style, double unitsPerPixel);

// Where a support meets the track, from the point on the track: under the
// spine or the deck, or over the track the cars hang from.
double supportAttachment(TrackStyle style);
// How far the track's lowest part lies under its point: where the ground
// lies under the lowest point of the track.
double groundDepth(TrackStyle style);

// A piece's track along its frames; a station piece with its platforms and
// without a chain.
void addPieceMesh(const TrackParts& parts, std::span<const TrackFrame> frames, bool chain, bool station,
                  std::uint8_t scheme, std::vector<MeshTriangle>& out);

// A support standing from bottom (a height) up to the track at top; side is
// the level direction across the track there.
struct TrackSupport {
    Vec3 top;
    double bottom = 0.0;
    double sideX = 0.0, sideY = 1.0;
    std::uint8_t scheme = 0;
};
void addSupportMesh(const TrackParts& parts, const TrackSupport& support, std::vector<MeshTriangle>& out);

// A car of the train, its middle at the frame: sitting on the rails, or
// hanging under them.
inline constexpr double CarSpacing = 22.0; // from one car's middle to the next
void addCarMesh(const TrackParts& parts, const TrackFrame& frame, std::vector<MeshTriangle>& out);

// The frame at distance along a run of frames, between the two it lies
// between.
TrackFrame frameAt(std::span<const TrackFrame> frames, double distance);

} // namespace rw
