#include "plan/plan_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace rw {

namespace {

// A few points of a perceptually even ramp; dark enough at the low end to
// stand apart from bright lines, light enough to show on the background.
constexpr Rgb Ramp[] = {{72, 30, 112}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};

class Canvas {
public:
    explicit Canvas(RgbPicture& p) : p_(p) {}

    void set(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= p_.width || y >= p_.height)
            return;
        const std::size_t at = (std::size_t(y) * std::size_t(p_.width) + std::size_t(x)) * 3;
        p_.rgb[at] = c[0];
        p_.rgb[at + 1] = c[1];
        p_.rgb[at + 2] = c[2];
    }

    void fill(int x, int y, int w, int h, Rgb c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }

    void frame(int x, int y, int w, int h, int thickness, Rgb c)
    {
        fill(x, y, w, thickness, c);
        fill(x, y + h - thickness, w, thickness, c);
        fill(x, y, thickness, h, c);
        fill(x + w - thickness, y, thickness, h, c);
    }

    // A line as a run of squares of the given side, so thick lines join
    // without gaps at the corners.
    void line(int x0, int y0, int x1, int y1, int side, Rgb c)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        const int half = side / 2;
        for (;;) {
            fill(x0 - half, y0 - half, side, side, c);
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // A triangle pointing right (+x), its tip at (tipX, centreY).
    void arrowRight(int tipX, int centreY, int length, Rgb c)
    {
        for (int i = 0; i < length; ++i) {
            const int half = (length - i) / 2;
            for (int j = -half; j <= half; ++j)
                set(tipX - length + 1 + i, centreY + j, c);
        }
    }

private:
    RgbPicture& p_;
};

double heightFraction(const TrackWalk& walk, int z)
{
    if (walk.maxHeight == walk.minHeight)
        return 0.5; // a flat track takes the middle of the scale, not its darkest end
    return double(z - walk.minHeight) / double(walk.maxHeight - walk.minHeight);
}

} // namespace

Rgb heightColour(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    constexpr int Segments = int(std::size(Ramp)) - 1;
    const double at = t * Segments;
    const int i = std::min(int(at), Segments - 1);
    const double f = at - i;
    Rgb c{};
    for (int k = 0; k < 3; ++k)
        c[k] = std::uint8_t(std::lround(Ramp[i][k] + (Ramp[i + 1][k] - Ramp[i][k]) * f));
    return c;
}

namespace {

// A small pixel font for the figures a label needs, so that every picture
// the core draws, in the window and in the tool's files alike, carries the
// same lettering. Each glyph is five rows of three pixels, the top bit
// leftmost.
constexpr int GlyphWidth = 3;
constexpr int GlyphHeight = 5;
constexpr int MinLetteredHeight = 60;

struct Glyph {
    char c;
    std::uint8_t rows[GlyphHeight];
};

constexpr Glyph Glyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}},
    {'.', {0, 0, 0, 0, 2}},
};

// Draws text ending at pixel column right, its top at top.
void drawLabel(Canvas& canvas, const std::string& text, int right, int top, int scale)
{
    const int advance = (GlyphWidth + 1) * scale;
    int x = right - int(text.size()) * advance + scale;
    for (const char c : text) {
        for (const Glyph& g : Glyphs) {
            if (g.c != c)
                continue;
            for (int row = 0; row < GlyphHeight; ++row)
                for (int column = 0; column < GlyphWidth; ++column)
                    if (g.rows[row] & (4 >> column))
                        canvas.fill(x + column * scale, top + row * scale, scale, scale, PlanTrackLine);
        }
        x += advance;
    }
}

} // namespace

PlanLayout planLayout(const TrackWalk& walk, int width, int height)
{
    PlanLayout l;
    const int margin = std::max(2, std::min(width, height) / 32);
    l.legendWidth = std::max(4, width / 32);
    l.legendHeight = std::max(8, height * 3 / 5);
    l.legendX = width - margin - l.legendWidth;
    l.legendY = (height - l.legendHeight) / 2;

    // Room for the bar's frame and notches between the tiles and the bar.
    const int areaWidth = std::max(1, l.legendX - 3 * margin - 3);
    const int areaHeight = std::max(1, height - 2 * margin);
    const int columns = std::max(1, walk.width());
    const int rows = std::max(1, walk.length());
    l.tileSize = std::max(1, std::min(areaWidth / columns, areaHeight / rows));
    l.originX = margin + (areaWidth - l.tileSize * columns) / 2;
    l.originY = margin + (areaHeight - l.tileSize * rows) / 2;
    return l;
}

RgbPicture drawPlan(const TrackWalk& walk, int width, int height)
{
    RgbPicture picture;
    picture.width = std::max(1, width);
    picture.height = std::max(1, height);
    picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    Canvas canvas(picture);
    canvas.fill(0, 0, picture.width, picture.height, PlanBackground);

    const PlanLayout l = planLayout(walk, picture.width, picture.height);
    const int s = l.tileSize;
    auto left = [&](int x) { return l.originX + (x - walk.minX) * s; };
    auto top = [&](int y) { return l.originY + (y - walk.minY) * s; };

    // Seen from above the highest piece on a tile hides those under it.
    std::vector<std::size_t> order(walk.tiles.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return walk.tiles[a].z < walk.tiles[b].z; });
    const int gap = s >= 6 ? 1 : 0; // lets the grid show between tiles
    for (std::size_t i : order) {
        const PlanTile& t = walk.tiles[i];
        canvas.fill(left(t.x) + gap, top(t.y) + gap, s - 2 * gap, s - 2 * gap,
                    heightColour(heightFraction(walk, t.z)));
    }
    for (const PlanTile& t : walk.tiles)
        if (t.station)
            canvas.frame(left(t.x), top(t.y), s, s, std::max(1, s / 6), PlanStation);

    // The line joins the middles of the pieces, and the last piece to the
    // first when the track is a circuit.
    std::vector<std::pair<int, int>> centres;
    centres.reserve(walk.pieces.size());
    for (const WalkedPiece& piece : walk.pieces) {
        long sx = 0, sy = 0;
        const auto tiles = walk.tilesOf(piece);
        for (const PlanTile& t : tiles) {
            sx += 2L * left(t.x) + s;
            sy += 2L * top(t.y) + s;
        }
        const long n = 2L * long(std::max<std::size_t>(1, tiles.size()));
        centres.emplace_back(int(sx / n), int(sy / n));
    }
    // Two pixels at the least, so that a long track on small tiles still
    // shows its line.
    const int thickness = std::max(2, s / 8);
    for (std::size_t i = 1; i < centres.size(); ++i)
        canvas.line(centres[i - 1].first, centres[i - 1].second, centres[i].first, centres[i].second, thickness,
                    PlanTrackLine);
    if (walk.closed && centres.size() > 1)
        canvas.line(centres.back().first, centres.back().second, centres.front().first, centres.front().second,
                    thickness, PlanTrackLine);

    // The start: tile (0, 0), entered along +x.
    if (!walk.tiles.empty()) {
        const int length = std::max(3, s / 2);
        canvas.arrowRight(left(0) + s - 1 - std::max(0, (s - length) / 4), top(0) + s / 2, length, PlanStart);
    }

    // The colour bar: high at the top, low at the bottom, with a light frame
    // and a notch at each end.
    for (int row = 0; row < l.legendHeight; ++row) {
        const double t = l.legendHeight > 1 ? 1.0 - double(row) / double(l.legendHeight - 1) : 0.5;
        const int z = int(std::lround(walk.minHeight + t * (walk.maxHeight - walk.minHeight)));
        canvas.fill(l.legendX, l.legendY + row, l.legendWidth, 1, heightColour(heightFraction(walk, z)));
    }
    canvas.frame(l.legendX - 1, l.legendY - 1, l.legendWidth + 2, l.legendHeight + 2, 1, PlanTrackLine);
    canvas.fill(l.legendX - 3, l.legendY - 1, 2, 1, PlanTrackLine);
    canvas.fill(l.legendX - 3, l.legendY + l.legendHeight, 2, 1, PlanTrackLine);

    // The bar's ends in land steps, the highest above it and the lowest
    // below, right-aligned with it; a picture too small for lettering
    // keeps the bar alone.
    if (height >= MinLetteredHeight) {
        const int scale = std::min(width, height) >= 200 ? 2 : 1;
        const int right = l.legendX + l.legendWidth + 1;
        const int gap = 2 * scale;
        drawLabel(canvas, landStepsText(walk.maxHeight), right, l.legendY - 1 - gap - GlyphHeight * scale, scale);
        drawLabel(canvas, landStepsText(walk.minHeight), right, l.legendY + l.legendHeight + 1 + gap, scale);
    }
    return picture;
}

} // namespace rw
