#include "plan/band_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rw {

namespace {

// The middle of pixel i of a row or column size long, from the picture's
// middle: exactly the negative of pixel size - 1 - i's.
double centre(int i, int size) { return i + 0.5 - size / 2.0; }

// The pixels whose middles lie from low to high, within size; first > last
// when none does.
struct Span {
    int first, last;
};
Span span(double low, double high, int size)
{
    // Far outside the picture the arithmetic below would overflow.
    if (!(high >= -size && low <= size))
        return {1, 0};
    const double half = size / 2.0;
    return {std::max(0, int(std::ceil(low + half - 0.5))), std::min(size - 1, int(std::floor(high + half - 0.5)))};
}

// Twice the signed area of (a, b, p): written so that mirroring every x
// gives exactly its negative.
double edge(const CanvasPoint& a, const CanvasPoint& b, double px, double py)
{
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

} // namespace

void BandCanvas::reset(int width, int height, int top, int rows, std::uint8_t background)
{
    width_ = width;
    height_ = height;
    top_ = top;
    rows_ = rows;
    const std::size_t n = std::size_t(width) * std::size_t(rows);
    pixels_.assign(n, background);
    depth_.assign(n, -std::numeric_limits<float>::infinity());
}

void BandCanvas::trim()
{
    if (pixels_.size() > (std::size_t(1) << 18)) {
        std::vector<std::uint8_t>().swap(pixels_);
        std::vector<float>().swap(depth_);
    }
}

bool BandCanvas::reaches(double low, double high) const
{
    const Span s = span(low, high, height_);
    return std::max(s.first, top_) <= std::min(s.last, top_ + rows_ - 1);
}

void BandCanvas::triangle(CanvasPoint a, CanvasPoint b, CanvasPoint c, std::uint8_t colour)
{
    const Span rows = span(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), height_);
    const int j0 = std::max(rows.first, top_), j1 = std::min(rows.last, top_ + rows_ - 1);
    if (j0 > j1)
        return;
    const Span cols = span(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), width_);
    if (cols.first > cols.last)
        return;
    const double area = edge(a, b, c.x, c.y);
    if (area == 0.0)
        return;
    const double inverse = 1.0 / area;
    for (int j = j0; j <= j1; ++j) {
        const double y = centre(j, height_);
        const std::size_t rowStart = std::size_t(j - top_) * std::size_t(width_);
        for (int i = cols.first; i <= cols.last; ++i) {
            const double x = centre(i, width_);
            const double wa = edge(b, c, x, y), wb = edge(c, a, x, y), wc = edge(a, b, x, y);
            const bool inside = (wa >= 0.0 && wb >= 0.0 && wc >= 0.0) || (wa <= 0.0 && wb <= 0.0 && wc <= 0.0);
            if (inside)
                plot(rowStart + std::size_t(i), float((wa * a.depth + wb * b.depth + wc * c.depth) * inverse), colour);
        }
    }
}

void BandCanvas::backdropDiamond(double cx, double cy, double halfWidth, std::uint8_t colour)
{
    const double halfHeight = halfWidth / 2.0;
    const Span rows = span(cy - halfHeight, cy + halfHeight, height_);
    const int j0 = std::max(rows.first, top_), j1 = std::min(rows.last, top_ + rows_ - 1);
    const Span cols = span(cx - halfWidth, cx + halfWidth, width_);
    // Further than anything the track holds, nearer than the backdrop.
    constexpr float Depth = -1e30f;
    for (int j = j0; j <= j1; ++j) {
        const double y = centre(j, height_);
        const std::size_t rowStart = std::size_t(j - top_) * std::size_t(width_);
        for (int i = cols.first; i <= cols.last; ++i)
            if (std::abs(centre(i, width_) - cx) / halfWidth + std::abs(y - cy) / halfHeight <= 1.0)
                plot(rowStart + std::size_t(i), Depth, colour);
    }
}

} // namespace rw
