#pragma once

// Rows of a picture with a depth for every pixel, on which triangles are
// filled: the nearest surface at each pixel wins. A large picture is drawn
// a band of rows at a time, every band from the whole drawing, and whatever
// lies outside the band is left out as it is drawn.

#include <cstdint>
#include <vector>

namespace rw {

// A position in pixels from the middle of the picture (x right, y down) and
// its depth, which grows towards the eye.
struct CanvasPoint {
    double x = 0.0, y = 0.0, depth = 0.0;
};

class BandCanvas {
public:
    // Rows [top, top + rows) of a width x height picture, all background and
    // further than anything drawn. The buffers are kept from call to call.
    void reset(int width, int height, int top, int rows, std::uint8_t background);

    // Fills the pixels whose middles lie in the triangle or on its edges.
    // The nearest colour wins, and between equally near ones the higher
    // index: the picture does not depend on the order things are drawn in,
    // so a mirrored track comes out as the exact mirror image, and a
    // picture drawn in bands comes out as one drawn whole.
    void triangle(CanvasPoint a, CanvasPoint b, CanvasPoint c, std::uint8_t colour);

    // A level diamond around the middle, halfWidth across and half that
    // high, behind everything else.
    void backdropDiamond(double x, double y, double halfWidth, std::uint8_t colour);

    // Whether anything from low to high (as CanvasPoint's y) may fall in the
    // band.
    bool reaches(double low, double high) const;

    const std::uint8_t* row(int j) const { return pixels_.data() + std::size_t(j - top_) * std::size_t(width_); }

    // Gives back the memory of a band far larger than the usual.
    void trim();

private:
    void plot(std::size_t k, float depth, std::uint8_t colour)
    {
        if (depth > depth_[k] || (depth == depth_[k] && colour > pixels_[k])) {
            depth_[k] = depth;
            pixels_[k] = colour;
        }
    }

    int width_ = 0, height_ = 0, top_ = 0, rows_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<float> depth_;
};

} // namespace rw
