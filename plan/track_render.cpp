#include "plan/track_render.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "preview/game_palette.h"
#include "preview/preview_import.h"

namespace rw {

namespace {

// The game draws a tile as a diamond 64 pixels wide and 32 high, and a
// height unit as one pixel up: a land step (16 units) is half a tile.
constexpr double TileUnits = 32.0;
// Never larger than this, so a track of a piece or two stays a drawing of a
// track rather than a close-up of one.
constexpr double MaxScale = 3.0;
// How far the rails may lie either side of the spine, in tiles.
constexpr double WidestGauge = 0.28;
// Nothing the drawing holds is further away than the ground.
constexpr float GroundDepth = -1e30f;

struct Screen {
    double x, y, depth; // depth grows towards the viewer
};

Screen project(double x, double y, double z, int view)
{
    double a = x, b = y;
    switch (view & 3) {
    case 1: a = -y; b = x; break;
    case 2: a = -x; b = -y; break;
    case 3: a = y; b = -x; break;
    default: break;
    }
    const double A = a * TileUnits, B = b * TileUnits;
    // The game looks down along (1, 1, 1): a point nearer the bottom of the
    // screen, or higher up for the same spot on it, is nearer the eye.
    return {A - B, (A + B) / 2.0 - z, A + B + z};
}

double luminance(std::uint8_t index)
{
    const PaletteEntry& e = GamePaletteTable[index];
    return 0.299 * e.red + 0.587 * e.green + 0.114 * e.blue;
}

ColourRamp canonical(const ColourRamp& ramp)
{
    ColourRamp c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = canonicalPaletteIndex(ramp[i]);
    return c;
}

// A pixel position relative to the middle of the picture, and its depth.
struct Point {
    double x, y;
    float depth;
};

class Canvas {
public:
    Canvas(int width, int height, std::uint8_t background)
        : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), background),
          depth_(pixels_.size(), -std::numeric_limits<float>::infinity())
    {
    }

    // The nearest colour wins, and between equally near ones the higher
    // index: the picture does not depend on the order things are drawn in,
    // so a mirrored track comes out as the exact mirror image.
    void plot(int i, int j, float depth, std::uint8_t colour)
    {
        const std::size_t k = std::size_t(j) * std::size_t(width_) + std::size_t(i);
        if (depth > depth_[k] || (depth == depth_[k] && colour > pixels_[k])) {
            depth_[k] = depth;
            pixels_[k] = colour;
        }
    }

    // Every pixel whose middle lies within radius of the segment.
    void stroke(Point p, Point q, double radius, std::uint8_t colour)
    {
        const double ex = q.x - p.x, ey = q.y - p.y;
        const double length2 = ex * ex + ey * ey;
        const double r2 = radius * radius;
        const auto [i0, i1] = span(std::min(p.x, q.x) - radius, std::max(p.x, q.x) + radius, width_);
        const auto [j0, j1] = span(std::min(p.y, q.y) - radius, std::max(p.y, q.y) + radius, height_);
        for (int j = j0; j <= j1; ++j) {
            const double dy = centre(j, height_) - p.y;
            for (int i = i0; i <= i1; ++i) {
                const double dx = centre(i, width_) - p.x;
                double t = length2 > 0.0 ? (dx * ex + dy * ey) / length2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double ox = dx - t * ex, oy = dy - t * ey;
                if (ox * ox + oy * oy <= r2)
                    plot(i, j, float(p.depth + t * (q.depth - p.depth)), colour);
            }
        }
    }

    // A level diamond around c, halfWidth across and half that high;
    // depthAt gives each pixel's depth from its height on the screen.
    template <typename Depth, typename Colour>
    void diamond(Point c, double halfWidth, Depth depthAt, Colour colourAt)
    {
        const double halfHeight = halfWidth / 2.0;
        const auto [i0, i1] = span(c.x - halfWidth, c.x + halfWidth, width_);
        const auto [j0, j1] = span(c.y - halfHeight, c.y + halfHeight, height_);
        for (int j = j0; j <= j1; ++j) {
            const double y = centre(j, height_);
            for (int i = i0; i <= i1; ++i) {
                // 0 in the middle, 1 on the edge.
                const double edge = std::abs(centre(i, width_) - c.x) / halfWidth + std::abs(y - c.y) / halfHeight;
                if (edge <= 1.0)
                    plot(i, j, depthAt(y), colourAt(edge));
            }
        }
    }

    IndexedPicture picture() const
    {
        IndexedPicture p(width_, height_);
        for (int j = 0; j < height_; ++j)
            for (int i = 0; i < width_; ++i)
                p.setPixel(i, j, pixels_[std::size_t(j) * std::size_t(width_) + std::size_t(i)]);
        return p;
    }

private:
    static double centre(int i, int size) { return i + 0.5 - size / 2.0; }

    // The pixels whose middles may lie from low to high, within the picture.
    static std::pair<int, int> span(double low, double high, int size)
    {
        const double half = size / 2.0;
        const int first = int(std::max(0.0, std::floor(low + half - 0.5)));
        const int last = int(std::min(double(size - 1), std::ceil(high + half - 0.5)));
        return {first, last};
    }

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::vector<float> depth_;
};

std::vector<std::pair<int, int>> groundTiles(const TrackWalk& walk)
{
    std::vector<std::pair<int, int>> tiles;
    tiles.reserve(walk.tiles.size());
    for (const PlanTile& t : walk.tiles)
        tiles.emplace_back(t.x, t.y);
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    return tiles;
}

} // namespace

TrackPalette trackPalette(const TrackColours& colours)
{
    TrackPalette p;
    p.spine = canonical(colourRamp(colours.spine));
    p.rails = canonical(colourRamp(colours.rails));
    p.supports = canonical(colourRamp(colours.supports));

    // A dark track on a pale grey, anything else on a dark slate; the
    // ground a step away from the backdrop either way.
    const bool darkTrack = (luminance(p.rails[5]) + luminance(p.spine[3])) / 2.0 < 90.0;
    p.background = canonicalPaletteIndex(darkTrack ? 20 : 10);
    p.ground = canonicalPaletteIndex(darkTrack ? 19 : 12);

    // Light orange, light blue or bright yellow, whichever the track leaves free.
    for (std::uint8_t code : {20, 7, 17}) {
        if (code != colours.spine && code != colours.rails && code != colours.supports) {
            p.platform = canonical(colourRamp(code));
            break;
        }
    }
    return p;
}

std::array<double, 2> TrackProjection::toPixel(double x, double y, double z) const
{
    const Screen s = project(x, y, z, view);
    return {(s.x - centreX) * scale + width / 2.0, (s.y - centreY) * scale + height / 2.0};
}

TrackProjection trackProjection(const TrackWalk& walk, const TrackPath& path, int width, int height, int view)
{
    TrackProjection p;
    p.view = view & 3;
    p.width = std::max(1, width);
    p.height = std::max(1, height);

    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    auto take = [&](double x, double y, double z) {
        const Screen s = project(x, y, z, p.view);
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    };
    for (const PathPoint& q : path.points) {
        take(q.x - WidestGauge * q.sideX, q.y - WidestGauge * q.sideY, q.z);
        take(q.x + WidestGauge * q.sideX, q.y + WidestGauge * q.sideY, q.z);
    }
    for (const PlanTile& t : walk.tiles) {
        const double z = t.station ? double(t.z) : path.lowest;
        for (const double dx : {-0.5, 0.5})
            for (const double dy : {-0.5, 0.5}) {
                take(t.x + dx, t.y + dy, path.lowest);
                take(t.x + dx, t.y + dy, z);
            }
    }
    if (minX > maxX)
        return p; // nothing to draw

    const double margin = std::max(2.0, 0.04 * std::min(p.width, p.height)) + 2.0;
    const double roomX = std::max(1.0, p.width - 2.0 * margin);
    const double roomY = std::max(1.0, p.height - 2.0 * margin);
    p.scale = std::min({MaxScale, roomX / std::max(1.0, maxX - minX), roomY / std::max(1.0, maxY - minY)});
    p.centreX = (minX + maxX) / 2.0;
    p.centreY = (minY + maxY) / 2.0;
    return p;
}

IndexedPicture drawTrack(const TrackWalk& walk, const TrackPath& path, const TrackPalette& palette, int width,
                         int height, int view)
{
    const TrackProjection projection = trackProjection(walk, path, width, height, view);
    Canvas canvas(projection.width, projection.height, palette.background);
    const double scale = projection.scale;
    auto at = [&](double x, double y, double z) {
        const Screen s = project(x, y, z, projection.view);
        return Point{(s.x - projection.centreX) * scale, (s.y - projection.centreY) * scale, float(s.depth)};
    };

    // Line widths follow the size of a tile, within what still reads as a
    // line at the small end and as a schematic at the large one.
    const double tile = 2.0 * TileUnits * scale; // a tile's width in pixels
    const double gauge = std::clamp(1.6 / (TileUnits * scale), 0.1, WidestGauge);
    const double railRadius = std::clamp(0.012 * tile, 0.55, 2.0);
    const double spineRadius = std::clamp(0.025 * tile, 0.9, 3.0);
    const double supportRadius = std::clamp(0.008 * tile, 0.5, 1.5);
    const bool sleepers = tile >= 28.0;
    const double rise = path.highest - path.lowest;
    auto heightShade = [&](double z, int steps) {
        return rise > 0.0 ? int(std::lround(steps * (z - path.lowest) / rise)) : steps / 2;
    };

    // The ground: the tiles the track covers, at its lowest point, with a
    // seam of backdrop between them once tiles are large enough to show it.
    const double groundHalf = TileUnits * scale * (tile >= 10.0 ? 0.92 : 1.0);
    for (const auto& [x, y] : groundTiles(walk))
        canvas.diamond(
            at(x, y, path.lowest), groundHalf, [](double) { return GroundDepth; },
            [&](double) { return palette.ground; });

    // Platforms just under the rails of the station pieces, rimmed. A line
    // keeps one depth across its width while a level surface's changes down
    // the screen, so the platform stands back by what the spine's width
    // would let it cut into.
    const float platformBias = float(2.0 * (spineRadius + 1.0) / scale + 4.0);
    for (const PlanTile& t : walk.tiles) {
        if (!t.station)
            continue;
        const double z = t.z - 3.0;
        canvas.diamond(
            at(t.x, t.y, z), TileUnits * scale * 0.9,
            [&](double y) { return float(2.0 * (y / scale + projection.centreY) + 3.0 * z - platformBias); },
            [&](double edge) { return edge > 0.8 ? palette.platform[3] : palette.platform[5]; });
    }

    for (const PathPoint& s : path.supports)
        canvas.stroke(at(s.x, s.y, s.z), at(s.x, s.y, path.lowest), supportRadius, palette.supports[3]);

    // The spine a little under the rails. The rails, sleepers and spine of
    // a piece all take the depth of its middle line, the rails a little
    // ahead and the sleepers between, so that they never cut into each other
    // however thick they are drawn; track that truly passes behind is
    // further back than that.
    constexpr double SpineDrop = 2.0;
    constexpr float RailBias = 6.0f, SleeperBias = 3.0f;
    const auto withDepth = [](Point p, float depth) { return Point{p.x, p.y, depth}; };
    for (const PathPiece& piece : path.pieces) {
        for (std::size_t k = piece.firstPoint; k + 1 < piece.firstPoint + piece.pointCount; ++k) {
            const PathPoint& a = path.points[k];
            const PathPoint& b = path.points[k + 1];
            const Point middleA = at(a.x, a.y, a.z), middleB = at(b.x, b.y, b.z);
            const double middle = (a.z + b.z) / 2.0;
            const std::uint8_t spine = palette.spine[std::size_t(1 + heightShade(middle, 2))];
            canvas.stroke(at(a.x, a.y, a.z - SpineDrop), at(b.x, b.y, b.z - SpineDrop), spineRadius, spine);

            const Point leftA = at(a.x - gauge * a.sideX, a.y - gauge * a.sideY, a.z);
            const Point leftB = at(b.x - gauge * b.sideX, b.y - gauge * b.sideY, b.z);
            const Point rightA = at(a.x + gauge * a.sideX, a.y + gauge * a.sideY, a.z);
            const Point rightB = at(b.x + gauge * b.sideX, b.y + gauge * b.sideY, b.z);
            // The rail nearer the eye a shade lighter, as if lit from the front.
            const float leftDepth = leftA.depth + leftB.depth, rightDepth = rightA.depth + rightB.depth;
            const int base = 4 + heightShade(middle, 2);
            const auto shadeOf = [&](float own, float other) {
                return palette.rails[std::size_t(std::min(7, base + (own > other ? 1 : 0)))];
            };
            const float railA = middleA.depth + RailBias, railB = middleB.depth + RailBias;
            canvas.stroke(withDepth(leftA, railA), withDepth(leftB, railB), railRadius, shadeOf(leftDepth, rightDepth));
            canvas.stroke(withDepth(rightA, railA), withDepth(rightB, railB), railRadius,
                          shadeOf(rightDepth, leftDepth));

            if (sleepers) {
                const double dx = b.x - a.x, dy = b.y - a.y, dz = (b.z - a.z) / TileUnits;
                const int count = int(std::ceil(std::sqrt(dx * dx + dy * dy + dz * dz) / 0.25));
                for (int s = 0; s < count; ++s) {
                    const double f = double(s) / count;
                    const double x = a.x + f * dx, y = a.y + f * dy, z = a.z + f * (b.z - a.z);
                    const double sx = a.sideX + f * (b.sideX - a.sideX), sy = a.sideY + f * (b.sideY - a.sideY);
                    const float depth = at(x, y, z).depth + SleeperBias;
                    canvas.stroke(withDepth(at(x - gauge * sx, y - gauge * sy, z), depth),
                                  withDepth(at(x + gauge * sx, y + gauge * sy, z), depth), railRadius, spine);
                }
            }
        }
    }
    return canvas.picture();
}

int turnedTrackView(int view, int clockwiseQuarters)
{
    // project() gives view v + 1 the map turned a quarter from view v, which
    // carries a point on the screen's lower right to its lower left: on a
    // screen whose y runs down, that is clockwise.
    return (view + clockwiseQuarters % 4 + 4) & 3;
}

IndexedPicture renderTrack(DesignView design, int width, int height, int view)
{
    // A maze's list holds hedge positions, not track pieces.
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    const TrackPath path = trackPath(walk);
    return drawTrack(walk, path, trackPalette(trackColoursOf(design)), width, height, view);
}

} // namespace rw
