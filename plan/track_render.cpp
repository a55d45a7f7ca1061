#include "plan/track_render.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// The rows [top, top + rows) of a width x height picture, with their own
// depths: a large picture is drawn a band at a time, every band from the
// whole drawing, so it never needs the memory of the whole picture at once.
// Whatever lies outside the band is left out as it is drawn.
class Canvas {
public:
    Canvas(int width, int height, int top, int rows, std::uint8_t background)
        : width_(width), height_(height), top_(top), rows_(rows),
          pixels_(std::size_t(width) * std::size_t(rows), background),
          depth_(pixels_.size(), -std::numeric_limits<float>::infinity())
    {
    }

    // The nearest colour wins, and between equally near ones the higher
    // index: the picture does not depend on the order things are drawn in,
    // so a mirrored track comes out as the exact mirror image, and a picture
    // drawn in bands comes out as one drawn whole.
    void plot(int i, int j, float depth, std::uint8_t colour)
    {
        const std::size_t k = std::size_t(j - top_) * std::size_t(width_) + std::size_t(i);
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
        const auto [j0, j1] = rowSpan(std::min(p.y, q.y) - radius, std::max(p.y, q.y) + radius);
        if (j0 > j1)
            return;
        const auto [i0, i1] = span(std::min(p.x, q.x) - radius, std::max(p.x, q.x) + radius, width_);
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
        const auto [j0, j1] = rowSpan(c.y - halfHeight, c.y + halfHeight);
        if (j0 > j1)
            return;
        const auto [i0, i1] = span(c.x - halfWidth, c.x + halfWidth, width_);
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

    // Whether anything from low to high (relative to the middle of the
    // picture, as Point is) may fall in the band.
    bool reaches(double low, double high) const
    {
        const auto [j0, j1] = rowSpan(low, high);
        return j0 <= j1;
    }

    const std::uint8_t* row(int j) const { return pixels_.data() + std::size_t(j - top_) * std::size_t(width_); }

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

    // As span, within the band; first > last when none is.
    std::pair<int, int> rowSpan(double low, double high) const
    {
        // Far outside the picture the arithmetic below would overflow.
        if (!(high >= -height_ && low <= height_))
            return {1, 0};
        const auto [first, last] = span(low, high, height_);
        return {std::max(first, top_), std::min(last, top_ + rows_ - 1)};
    }

    int width_, height_, top_, rows_;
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

namespace {

// The box of what is drawn, in the game's units on the screen.
struct ScreenBox {
    int view = 0;
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;

    void take(double x, double y, double z)
    {
        const Screen s = project(x, y, z, view);
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    void takePoint(const PathPoint& q)
    {
        take(q.x - WidestGauge * q.sideX, q.y - WidestGauge * q.sideY, q.z);
        take(q.x + WidestGauge * q.sideX, q.y + WidestGauge * q.sideY, q.z);
    }
    void takeTiles(const TrackWalk& walk, double lowest)
    {
        for (const PlanTile& t : walk.tiles) {
            const double z = t.station ? double(t.z) : lowest;
            for (const double dx : {-0.5, 0.5})
                for (const double dy : {-0.5, 0.5}) {
                    take(t.x + dx, t.y + dy, lowest);
                    take(t.x + dx, t.y + dy, z);
                }
        }
    }
};

TrackProjection fitted(const ScreenBox& box, int width, int height)
{
    TrackProjection p;
    p.view = box.view;
    p.width = std::max(1, width);
    p.height = std::max(1, height);
    if (box.minX > box.maxX)
        return p; // nothing to draw

    const double margin = std::max(2.0, 0.04 * std::min(p.width, p.height)) + 2.0;
    const double roomX = std::max(1.0, p.width - 2.0 * margin);
    const double roomY = std::max(1.0, p.height - 2.0 * margin);
    p.scale = std::min({MaxScale, roomX / std::max(1.0, box.maxX - box.minX), roomY / std::max(1.0, box.maxY - box.minY)});
    p.centreX = (box.minX + box.maxX) / 2.0;
    p.centreY = (box.minY + box.maxY) / 2.0;
    return p;
}

// How far a rail, a sleeper or the dropped spine lies above or below the
// point of the path it is drawn from, on the screen in the game's units:
// the widest gauge turned any way, and the spine's drop.
constexpr double PieceReach = 9.0;
// And the thickest line's radius, in pixels, with a pixel to spare.
constexpr double StrokeReach = 4.0;
// The spine a little under the rails.
constexpr double SpineDrop = 2.0;

// A supported point under the track. Supports at one spot on the map are
// one line down to the ground, so only the highest of them is kept: a
// helix stacks one on another for every turn it makes, and each would be
// drawn all the way down.
struct Support {
    double x, y, z;
};

// Everything drawTrack needs from the walk, gathered in one pass over the
// path: the track's box and heights, and where each piece lies on the
// screen, so that a band draws only the pieces that reach it and the path
// is never held whole.
class TrackPainter {
public:
    TrackPainter(const TrackWalk& walk, const TrackPalette& palette, int width, int height, int view)
        : walk_(walk), palette_(palette)
    {
        ScreenBox box;
        box.view = view & 3;
        bool any = false;
        PiecePath piece;
        std::size_t keptSupports = 0;
        pieceRows_.reserve(walk.pieces.size());
        for (const WalkedPiece& walked : walk.pieces) {
            Rows rows;
            if (piecePath(walk, walked, piece)) {
                for (const PathPoint& q : piece.points) {
                    box.takePoint(q);
                    if (!any || q.z < lowest_)
                        lowest_ = q.z;
                    if (!any || q.z > highest_)
                        highest_ = q.z;
                    any = true;
                    const double y = project(q.x, q.y, q.z, box.view).y;
                    rows.low = std::min(rows.low, y);
                    rows.high = std::max(rows.high, y);
                }
                for (const PathPoint& q : piece.supports)
                    supports_.push_back({q.x, q.y, q.z});
                // A helix repeats its spots turn after turn: kept to one
                // each as they come, they never take much room.
                if (supports_.size() >= 2 * keptSupports + 4096)
                    keptSupports = keepHighestSupports();
            }
            pieceRows_.push_back(rows);
        }
        box.takeTiles(walk, lowest_);
        projection_ = fitted(box, width, height);

        // The highest at a spot first: when it stands on the ground, so do
        // all those under it.
        keepHighestSupports();
        std::erase_if(supports_, [&](const Support& s) { return !standsOnSupport({s.x, s.y, s.z}, lowest_); });
        supports_.shrink_to_fit();

        ground_ = groundTiles(walk);
        for (const PlanTile& t : walk.tiles)
            if (t.station)
                stations_.push_back(t);

        // Line widths follow the size of a tile, within what still reads as a
        // line at the small end and as a schematic at the large one.
        const double scale = projection_.scale;
        tile_ = 2.0 * TileUnits * scale; // a tile's width in pixels
        gauge_ = std::clamp(1.6 / (TileUnits * scale), 0.1, WidestGauge);
        railRadius_ = std::clamp(0.012 * tile_, 0.55, 2.0);
        spineRadius_ = std::clamp(0.025 * tile_, 0.9, 3.0);
        supportRadius_ = std::clamp(0.008 * tile_, 0.5, 1.5);
    }

    int width() const { return projection_.width; }
    int height() const { return projection_.height; }

    // Draws the rows [top, top + rows) and hands each to rowOut.
    void drawBand(int top, int rows, const TrackRowOut& rowOut) const;

private:
    struct Rows {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
    };

    Point at(double x, double y, double z) const
    {
        const Screen s = project(x, y, z, projection_.view);
        return Point{(s.x - projection_.centreX) * projection_.scale, (s.y - projection_.centreY) * projection_.scale,
                     float(s.depth)};
    }

    int heightShade(double z, int steps) const
    {
        const double rise = highest_ - lowest_;
        return rise > 0.0 ? int(std::lround(steps * (z - lowest_) / rise)) : steps / 2;
    }

    void drawPiece(Canvas& canvas, const PiecePath& piece) const;

    // Leaves one support at each spot, the highest; returns how many.
    std::size_t keepHighestSupports()
    {
        std::sort(supports_.begin(), supports_.end(), [](const Support& a, const Support& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z > b.z;
        });
        supports_.erase(std::unique(supports_.begin(), supports_.end(),
                                    [](const Support& a, const Support& b) { return a.x == b.x && a.y == b.y; }),
                        supports_.end());
        return supports_.size();
    }

    const TrackWalk& walk_;
    const TrackPalette& palette_;
    TrackProjection projection_;
    double lowest_ = 0.0, highest_ = 0.0;
    std::vector<Rows> pieceRows_; // one per walked piece, on the screen in the game's units
    std::vector<Support> supports_;
    std::vector<std::pair<int, int>> ground_;
    std::vector<PlanTile> stations_;
    double tile_ = 0.0, gauge_ = 0.0, railRadius_ = 0.0, spineRadius_ = 0.0, supportRadius_ = 0.0;
};

void TrackPainter::drawBand(int top, int rows, const TrackRowOut& rowOut) const
{
    Canvas canvas(projection_.width, projection_.height, top, rows, palette_.background);
    const double scale = projection_.scale;

    // The ground: the tiles the track covers, at its lowest point, with a
    // seam of backdrop between them once tiles are large enough to show it.
    const double groundHalf = TileUnits * scale * (tile_ >= 10.0 ? 0.92 : 1.0);
    for (const auto& [x, y] : ground_)
        canvas.diamond(
            at(x, y, lowest_), groundHalf, [](double) { return GroundDepth; },
            [&](double) { return palette_.ground; });

    // Platforms just under the rails of the station pieces, rimmed. A line
    // keeps one depth across its width while a level surface's changes down
    // the screen, so the platform stands back by what the spine's width
    // would let it cut into.
    const float platformBias = float(2.0 * (spineRadius_ + 1.0) / scale + 4.0);
    for (const PlanTile& t : stations_) {
        const double z = t.z - 3.0;
        canvas.diamond(
            at(t.x, t.y, z), TileUnits * scale * 0.9,
            [&](double y) { return float(2.0 * (y / scale + projection_.centreY) + 3.0 * z - platformBias); },
            [&](double edge) { return edge > 0.8 ? palette_.platform[3] : palette_.platform[5]; });
    }

    for (const Support& s : supports_)
        canvas.stroke(at(s.x, s.y, s.z), at(s.x, s.y, lowest_), supportRadius_, palette_.supports[3]);

    PiecePath piece;
    for (std::size_t k = 0; k < walk_.pieces.size(); ++k) {
        const Rows& r = pieceRows_[k];
        if (!(r.low <= r.high)
            || !canvas.reaches((r.low - PieceReach - projection_.centreY) * scale - StrokeReach,
                               (r.high + PieceReach - projection_.centreY) * scale + StrokeReach))
            continue;
        if (piecePath(walk_, walk_.pieces[k], piece))
            drawPiece(canvas, piece);
    }

    for (int j = top; j < top + rows; ++j)
        rowOut(j, canvas.row(j));
}

void TrackPainter::drawPiece(Canvas& canvas, const PiecePath& piece) const
{
    // The rails, sleepers and spine of a piece all take the depth of its
    // middle line, the rails a little ahead and the sleepers between, so
    // that they never cut into each other however thick they are drawn;
    // track that truly passes behind is further back than that.
    constexpr float RailBias = 6.0f, SleeperBias = 3.0f;
    const double gauge = gauge_;
    const bool sleepers = tile_ >= 28.0;
    const auto withDepth = [](Point p, float depth) { return Point{p.x, p.y, depth}; };
    for (std::size_t k = 0; k + 1 < piece.points.size(); ++k) {
        const PathPoint& a = piece.points[k];
        const PathPoint& b = piece.points[k + 1];
        const Point middleA = at(a.x, a.y, a.z), middleB = at(b.x, b.y, b.z);
        const double middle = (a.z + b.z) / 2.0;
        const std::uint8_t spine = palette_.spine[std::size_t(1 + heightShade(middle, 2))];
        canvas.stroke(at(a.x, a.y, a.z - SpineDrop), at(b.x, b.y, b.z - SpineDrop), spineRadius_, spine);

        const Point leftA = at(a.x - gauge * a.sideX, a.y - gauge * a.sideY, a.z);
        const Point leftB = at(b.x - gauge * b.sideX, b.y - gauge * b.sideY, b.z);
        const Point rightA = at(a.x + gauge * a.sideX, a.y + gauge * a.sideY, a.z);
        const Point rightB = at(b.x + gauge * b.sideX, b.y + gauge * b.sideY, b.z);
        // The rail nearer the eye a shade lighter, as if lit from the front.
        const float leftDepth = leftA.depth + leftB.depth, rightDepth = rightA.depth + rightB.depth;
        const int base = 4 + heightShade(middle, 2);
        const auto shadeOf = [&](float own, float other) {
            return palette_.rails[std::size_t(std::min(7, base + (own > other ? 1 : 0)))];
        };
        const float railA = middleA.depth + RailBias, railB = middleB.depth + RailBias;
        canvas.stroke(withDepth(leftA, railA), withDepth(leftB, railB), railRadius_, shadeOf(leftDepth, rightDepth));
        canvas.stroke(withDepth(rightA, railA), withDepth(rightB, railB), railRadius_, shadeOf(rightDepth, leftDepth));

        if (sleepers) {
            const double dx = b.x - a.x, dy = b.y - a.y, dz = (b.z - a.z) / TileUnits;
            const int count = int(std::ceil(std::sqrt(dx * dx + dy * dy + dz * dz) / 0.25));
            for (int s = 0; s < count; ++s) {
                const double f = double(s) / count;
                const double x = a.x + f * dx, y = a.y + f * dy, z = a.z + f * (b.z - a.z);
                const double sx = a.sideX + f * (b.sideX - a.sideX), sy = a.sideY + f * (b.sideY - a.sideY);
                const float depth = at(x, y, z).depth + SleeperBias;
                canvas.stroke(withDepth(at(x - gauge * sx, y - gauge * sy, z), depth),
                              withDepth(at(x + gauge * sx, y + gauge * sy, z), depth), railRadius_, spine);
            }
        }
    }
}

// Rows enough for a band of about this many pixels: a few megabytes with
// their depths, however large the picture.
constexpr std::size_t BandPixels = std::size_t(1) << 19;

} // namespace

TrackProjection trackProjection(const TrackWalk& walk, const TrackPath& path, int width, int height, int view)
{
    ScreenBox box;
    box.view = view & 3;
    for (const PathPoint& q : path.points)
        box.takePoint(q);
    box.takeTiles(walk, path.lowest);
    return fitted(box, width, height);
}

void drawTrackRows(const TrackWalk& walk, const TrackPalette& palette, int width, int height, int view,
                   const TrackRowOut& rowOut)
{
    const TrackPainter painter(walk, palette, width, height, view);
    const int rows = int(std::clamp<std::size_t>(BandPixels / std::size_t(painter.width()), 1,
                                                 std::size_t(painter.height())));
    for (int top = 0; top < painter.height(); top += rows)
        painter.drawBand(top, std::min(rows, painter.height() - top), rowOut);
}

int turnedTrackView(int view, int clockwiseQuarters)
{
    // project() gives view v + 1 the map turned a quarter from view v, which
    // carries a point on the screen's lower right to its lower left: on a
    // screen whose y runs down, that is clockwise.
    return (view + clockwiseQuarters % 4 + 4) & 3;
}

void renderTrackRows(DesignView design, int width, int height, int view,
                     const TrackRowOut& rowOut)
{
    // A maze's list holds hedge positions, not track pieces.
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    drawTrackRows(walk, trackPalette(trackColoursOf(design)), width, height, view, rowOut);
}

IndexedPicture renderTrack(DesignView design, int width, int height, int view)
{
    IndexedPicture picture(std::max(1, width), std::max(1, height));
    renderTrackRows(design, width, height, view, [&](int y, const std::uint8_t* row) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, row[x]);
    });
    return picture;
}

} // namespace rw
