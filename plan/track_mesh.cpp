#include "plan/track_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw {

namespace {

constexpr double TileUnits = 32.0;

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 lerp(Vec3 a, Vec3 b, double t) { return a + t * (b - a); }

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

TrackFrame frameOf(const CarPathPoint& p)
{
    const double cy = std::cos(radians(p.yaw)), sy = std::sin(radians(p.yaw));
    const double cp = std::cos(radians(p.pitch)), sp = std::sin(radians(p.pitch));
    const double cr = std::cos(radians(p.roll)), sr = std::sin(radians(p.roll));
    // The walk's y lies to the right of its x: a yaw turns x towards y.
    const Vec3 forward{cp * cy, cp * sy, sp};
    const Vec3 levelRight{-sy, cy, 0.0};
    const Vec3 levelUp{-sp * cy, -sp * sy, cp};
    TrackFrame f;
    f.at = {p.x * TileUnits, p.y * TileUnits, p.z};
    f.forward = forward;
    f.up = cr * levelUp + sr * levelRight;
    f.right = cr * levelRight - sr * levelUp;
    return f;
}

// On a grid of 1/64 of a unit, so that a mirrored track's corners are the
// exact mirror images whatever the last bits of its angles' sines.
Vec3 snapped(Vec3 v)
{
    return {std::round(v.x * 64.0) / 64.0, std::round(v.y * 64.0) / 64.0, std::round(v.z * 64.0) / 64.0};
}

// A quadrilateral as four triangles about its middle: two would split it
// along one diagonal or the other as its corners are named, and the mirror
// image of a twisted one would not be the same shape. The corners are
// snapped; outward points out of the solid the face bounds.
void quad(std::vector<MeshTriangle>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Paint paint,
          std::uint8_t scheme)
{
    // The sums across each diagonal, then of the two: the same to the last
    // bit however the corners are named.
    const Vec3 m = 0.25 * ((a + c) + (b + d));
    out.push_back({m, a, b, outward, paint, scheme});
    out.push_back({m, b, c, outward, paint, scheme});
    out.push_back({m, c, d, outward, paint, scheme});
    out.push_back({m, d, a, outward, paint, scheme});
}

// A bar of rectangular section swept along the frames: its middle off the
// track's point by right and up, half its width across and half its depth.
struct Section {
    double right, up, halfWidth, halfDepth;
};

void sweep(std::vector<MeshTriangle>& out, std::span<const TrackFrame> frames, Section s, Paint paint,
           std::uint8_t scheme)
{
    const auto corners = [&](const TrackFrame& f, Vec3 (&c)[4]) {
        const Vec3 middle = f.at + s.right * f.right + s.up * f.up;
        const Vec3 r = s.halfWidth * f.right, u = s.halfDepth * f.up;
        c[0] = snapped(middle - r + u);
        c[1] = snapped(middle + r + u);
        c[2] = snapped(middle + r - u);
        c[3] = snapped(middle - r - u);
    };
    Vec3 a[4], b[4];
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        corners(frames[i], a);
        corners(frames[i + 1], b);
        const Vec3 up = frames[i].up + frames[i + 1].up, right = frames[i].right + frames[i + 1].right;
        const Vec3 outward[4] = {up, right, -1.0 * up, -1.0 * right};
        for (int k = 0; k < 4; ++k) {
            const int n = (k + 1) & 3;
            quad(out, a[k], a[n], b[n], b[k], outward[k], paint, scheme);
        }
    }
}

// A box around middle with half lengths along three directions; open at
// the ends of the first direction when open is set.
void box(std::vector<MeshTriangle>& out, Vec3 middle, Vec3 e1, Vec3 e2, Vec3 e3, Paint paint, std::uint8_t scheme,
         bool open = false)
{
    const auto corner = [&](int i, int j, int k) {
        return snapped(middle + double(i) * e1 + double(j) * e2 + double(k) * e3);
    };
    // The four faces around the first direction, then its two ends.
    quad(out, corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), -1.0 * e3, paint, scheme);
    quad(out, corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), e3, paint, scheme);
    quad(out, corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), -1.0 * e2, paint, scheme);
    quad(out, corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), e2, paint, scheme);
    if (open)
        return;
    quad(out, corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1), corner(-1, -1, 1), -1.0 * e1, paint, scheme);
    quad(out, corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), e1, paint, scheme);
}

// The frames from distance from to to along the run.
void framesBetween(std::span<const TrackFrame> frames, double from, double to, std::vector<TrackFrame>& out)
{
    out.clear();
    out.push_back(frameAt(frames, from));
    for (const TrackFrame& f : frames)
        if (f.travelled > from && f.travelled < to)
            out.push_back(f);
    out.push_back(frameAt(frames, to));
}

// Marks at every spacing along the run, the first half a spacing in.
template <typename Mark>
void alongRun(std::span<const TrackFrame> frames, double spacing, Mark mark)
{
    const double total = frames.back().travelled;
    const int count = std::max(1, int(std::lround(total / spacing)));
    const double step = total / count;
    for (int i = 0; i < count; ++i)
        mark((i + 0.5) * step, step);
}

// The sizes, in height units, of each style's parts.
struct Cross {
    double gauge;      // the rails' middles either side of the track's point
    double rail;       // half a rail's width
    Section spine;     // under the rails (over them when the cars hang)
    double tieSpacing; // along the track
};

Cross crossOf(const TrackParts& p)
{
    const double rail = std::max(1.1, 0.9 * p.pixel);
    switch (p.style) {
    case TrackStyle::Wooden:
        return {6.0, rail, {0.0, -1.0 - std::max(1.5, p.pixel), 9.0, std::max(1.5, p.pixel)}, 5.0};
    case TrackStyle::Water:
        return {9.0, std::max(1.0, p.pixel), {0.0, -3.0, 10.0, std::max(1.0, 0.7 * p.pixel)}, 8.0};
    case TrackStyle::Hanging:
        return {5.0, rail, {0.0, 5.5, std::max(2.5, 1.2 * p.pixel), std::max(2.5, 1.2 * p.pixel)}, 8.0};
    case TrackStyle::Steel:
        break;
    }
    return {6.0, rail, {0.0, -5.5, std::max(2.5, 1.2 * p.pixel), std::max(2.5, 1.2 * p.pixel)}, 8.0};
}

} // namespace

TrackStyle trackStyleOf(std::uint8_t rideType)
{
    switch (rideType) {
    case 0:  // wooden roller coaster
    case 9:  // wooden crazy rodent
    case 52: // wooden twister
    case 53: // wooden side friction
    case 59: // tubs on wooden track
    case 65: // wooden reverse
        return TrackStyle::Wooden;
    case 16: // water slide
    case 23: // log flume
    case 24: // river rapids
    case 60: // river ride
    case 79: // rafts
        return TrackStyle::Water;
    case 2:  // suspended
    case 3:  // inverted
    case 7:  // suspended single rail
    case 18: // chairlift
    case 63: // suspended monorail
    case 73: // suspended looping
    case 76: // inverted wild mouse
        return TrackStyle::Hanging;
    default:
        return TrackStyle::Steel;
    }
}

void trackFrames(std::span<const CarPathPoint> path, std::vector<TrackFrame>& out, double unitsPerPixel)
{
    out.clear();
    // About 8 degrees of turn, slope or roll, or two tiles, between the
    // points kept; fewer where the track is drawn only a few pixels across.
    // The angles decide, read as they are: the sines and cosines of every
    // step of a long track would take longer than drawing it.
    const double coarse = std::clamp(unitsPerPixel / 2.0, 1.0, 10.0);
    const double turn = 8.0 * coarse, longest = 64.0 * coarse;
    const auto apart = [](double a, double b) {
        const double d = std::fmod(std::abs(a - b), 360.0);
        return std::min(d, 360.0 - d);
    };
    const auto turned = [&](const CarPathPoint& a, const CarPathPoint& b) {
        return apart(a.yaw, b.yaw) >= turn || apart(a.pitch, b.pitch) >= turn || apart(a.roll, b.roll) >= turn;
    };
    const auto distance = [](const CarPathPoint& a, const CarPathPoint& b) {
        return std::hypot((a.x - b.x) * TileUnits, (a.y - b.y) * TileUnits, a.z - b.z);
    };
    const auto keep = [&](std::size_t i) {
        TrackFrame f = frameOf(path[i]);
        if (!out.empty())
            f.travelled = out.back().travelled + length(f.at - out.back().at);
        out.push_back(f);
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (out.empty()) {
            keep(i);
            continue;
        }
        const bool end = i + 1 == path.size();
        if (!end && !turned(path[kept], path[i]) && distance(path[kept], path[i]) < longest)
            continue;
        // Where the car swings round at one step, the track bends there and
        // not along the way to it.
        if (i > kept + 1 && turned(path[i - 1], path[i]))
            keep(i - 1);
        keep(i);
        kept = i;
    }
}

TrackFrame frameAt(std::span<const TrackFrame> frames, double distance)
{
    if (distance <= frames.front().travelled)
        return frames.front();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const TrackFrame& a = frames[i - 1];
        const TrackFrame& b = frames[i];
        if (distance <= b.travelled) {
            const double span = b.travelled - a.travelled;
            const double t = span > 0.0 ? (distance - a.travelled) / span : 0.0;
            return {lerp(a.at, b.at, t), lerp(a.forward, b.forward, t), lerp(a.right, b.right, t),
                    lerp(a.up, b.up, t), distance};
        }
    }
    return frames.back();
}

TrackParts trackParts(TrackStyle style, double unitsPerPixel)
{
    TrackParts p;
    p.style = style;
    p.pixel = unitsPerPixel;
    // A tile is about 70 pixels across the picture when a pixel is half a unit.
    p.ties = unitsPerPixel <= 1.2;
    p.links = unitsPerPixel <= 0.6;
    return p;
}

double supportAttachment(TrackStyle style)
{
    switch (style) {
    case TrackStyle::Wooden: return -4.0;
    case TrackStyle::Water: return -4.0;
    case TrackStyle::Hanging: return 10.0;
    case TrackStyle::Steel: break;
    }
    return -8.0;
}

double groundDepth(TrackStyle style)
{
    switch (style) {
    case TrackStyle::Wooden: return 4.0;
    case TrackStyle::Water: return 4.0;
    case TrackStyle::Hanging: return 22.0;
    case TrackStyle::Steel: break;
    }
    return 8.0;
}

void addPieceMesh(const TrackParts& parts, std::span<const TrackFrame> frames, bool chain, bool station,
                  std::uint8_t scheme, std::vector<MeshTriangle>& out)
{
    if (frames.size() < 2)
        return;
    const Cross c = crossOf(parts);
    const TrackStyle style = parts.style;
    std::vector<TrackFrame> part;

    sweep(out, frames, c.spine, Paint::Spine, scheme);
    if (style == TrackStyle::Water) {
        // Walls either side of the floor and the water between them.
        sweep(out, frames, {-c.gauge - c.rail, 1.0, c.rail, 4.0}, Paint::Rails, scheme);
        sweep(out, frames, {c.gauge + c.rail, 1.0, c.rail, 4.0}, Paint::Rails, scheme);
        sweep(out, frames, {0.0, c.spine.up + c.spine.halfDepth + 0.6, c.gauge, 0.5}, Paint::Water, scheme);
    } else {
        sweep(out, frames, {-c.gauge, 0.0, c.rail, c.rail}, Paint::Rails, scheme);
        sweep(out, frames, {c.gauge, 0.0, c.rail, c.rail}, Paint::Rails, scheme);
    }

    // Ties across under the rails, from rail to rail (the planks of a
    // wooden deck a little wider than it).
    if (parts.ties && style != TrackStyle::Water) {
        const double reach = style == TrackStyle::Wooden ? c.spine.halfWidth + 1.0 : c.gauge;
        const double up = style == TrackStyle::Wooden ? c.spine.up : std::min(c.spine.up, 0.0) / 2.0;
        const double sideUp = style == TrackStyle::Hanging ? c.spine.up / 2.0 : up;
        alongRun(frames, c.tieSpacing, [&](double at, double) {
            const TrackFrame f = frameAt(frames, at);
            box(out, f.at + sideUp * f.up, reach * f.right, 0.8 * f.forward, 0.8 * f.up, Paint::Spine, scheme);
        });
    }

    if (chain && !station) {
        // A dark chain along the middle between the rails, over the ties
        // (on the floor of a channel), its links apart where they show.
        const double up = style == TrackStyle::Water ? c.spine.up + c.spine.halfDepth + 1.6
                          : style == TrackStyle::Hanging ? -c.rail
                                                         : 0.0;
        const Section links{0.0, up, std::max(1.8, 0.8 * parts.pixel), std::max(1.0, 0.6 * parts.pixel)};
        if (parts.links) {
            alongRun(frames, 3.0, [&](double at, double step) {
                framesBetween(frames, at - 0.35 * step, at + 0.35 * step, part);
                sweep(out, part, links, Paint::Chain, scheme);
            });
        } else {
            sweep(out, frames, links, Paint::Chain, scheme);
        }
    }

    if (station) {
        // Platforms either side, their tops a little under the rails: under
        // the cars where they hang.
        const double top = style == TrackStyle::Hanging ? -groundDepth(style) + 4.0 : -2.0;
        for (const double side : {-1.0, 1.0})
            sweep(out, frames, {side * 13.0, top - 3.0, 3.0, 3.0}, Paint::Platform, scheme);
    }
}

void addSupportMesh(const TrackParts& parts, const TrackSupport& s, std::vector<MeshTriangle>& out)
{
    const double height = s.top.z - s.bottom;
    if (height <= 0.0)
        return;
    const Vec3 up{0.0, 0.0, height / 2.0};
    const Vec3 side{s.sideX, s.sideY, 0.0};
    const Vec3 along{-s.sideY, s.sideX, 0.0};
    const double half = std::max(1.2, 0.8 * parts.pixel);
    const Vec3 middle{s.top.x, s.top.y, s.bottom + height / 2.0};
    switch (parts.style) {
    case TrackStyle::Steel:
    case TrackStyle::Water:
        box(out, middle, up, std::max(1.8, parts.pixel) * side, std::max(1.8, parts.pixel) * along, Paint::Supports,
            s.scheme, true);
        return;
    case TrackStyle::Wooden: {
        // Two posts under the deck's edges, braced across every land step.
        const double apart = 7.0;
        for (const double k : {-apart, apart})
            box(out, middle + k * side, up, half * side, half * along, Paint::Supports, s.scheme, true);
        for (double z = s.top.z - 2.0; z > s.bottom + 1.0; z -= 16.0) {
            const double low = std::max(s.bottom, z - 16.0);
            const Vec3 a{s.top.x, s.top.y, z}, b{s.top.x, s.top.y, low};
            for (const double k : {-1.0, 1.0}) {
                // A brace from one post's top to the other's foot.
                const Vec3 from = a + (k * apart) * side, to = b - (k * apart) * side;
                const Vec3 m = 0.5 * (from + to);
                box(out, m, 0.5 * (to - from), 0.6 * half * along, Vec3{0.0, 0.0, 0.6 * half},
                    Paint::Supports, s.scheme);
            }
            box(out, a, apart * side, Vec3{0.0, 0.0, 0.6 * half}, half * along, Paint::Supports, s.scheme);
        }
        return;
    }
    case TrackStyle::Hanging: {
        // A frame over the track: posts clear of the cars either side and a
        // beam across their tops from which the track hangs.
        const double apart = 16.0;
        for (const double k : {-apart, apart})
            box(out, middle + k * side, up, 1.5 * half * side, 1.5 * half * along, Paint::Supports, s.scheme, true);
        box(out, s.top, (apart + 1.5 * half) * side, Vec3{0.0, 0.0, 1.5 * half}, 1.5 * half * along,
            Paint::Supports, s.scheme);
        return;
    }
    }
}

void addCarMesh(const TrackParts& parts, const TrackFrame& f, std::vector<MeshTriangle>& out)
{
    const bool hangs = parts.style == TrackStyle::Hanging;
    const double body = hangs ? -14.0 : 6.5;
    // A body a little shorter than the spacing, and a trim of seat backs
    // across its top (its bottom where it hangs).
    box(out, f.at + body * f.up, 8.0 * f.forward, 6.5 * f.right, 5.0 * f.up, Paint::CarBody, 0);
    const double trim = hangs ? body - 5.5 : body + 5.5;
    box(out, f.at + trim * f.up - 3.0 * f.forward, 1.8 * f.forward, 6.0 * f.right, 1.5 * f.up, Paint::CarTrim, 0);
    if (hangs)
        box(out, f.at - 4.5 * f.up, 1.2 * f.forward, 1.2 * f.right, 4.0 * f.up, Paint::CarTrim, 0);
}

} // namespace rw
