#pragma once

#include <cstdint>
#include <vector>

namespace rw {

// A picture whose pixels are palette indexes, stored row by row from the top.
// An empty picture (0 x 0) is what exists before any preview is loaded.
class IndexedPicture {
public:
    IndexedPicture() = default;
    IndexedPicture(int width, int height) { setSize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }

    // New pixels are 0; existing ones are kept where they still fit.
    void setSize(int width, int height);

    std::uint8_t pixel(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    void setPixel(int x, int y, std::uint8_t index) { pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = index; }

    const std::uint8_t* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    std::uint8_t* row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    bool operator==(const IndexedPicture&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace rw
