#include "platform/indexed_picture.h"

#include <algorithm>

namespace rw {

void IndexedPicture::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;

    std::vector<std::uint8_t> resized(std::size_t(width) * std::size_t(height), 0);
    const int keepWidth = std::min(width, width_);
    const int keepHeight = std::min(height, height_);
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(row(y), keepWidth, resized.begin() + std::ptrdiff_t(y) * width);

    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
}

} // namespace rw
