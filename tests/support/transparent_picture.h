#pragma once

// tests/data/transparent.png and the preview every front must make of it.
// Its four bands, left to right: white at alpha 0, white at alpha 128, red at
// alpha 64 over cyan at alpha 192, opaque orange. Laid over black with
// (value * alpha + 127) / 255, worked out here by hand rather than by the
// code under test.

#include <cstdint>
#include <vector>

#include "preview/preview_import.h"

namespace rw::test {

inline std::vector<std::uint8_t> transparentPictureComposed()
{
    constexpr int Width = 254, Height = 200;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(Width) * Height * 3);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // The bands, then the third band's lower half.
            static constexpr std::uint8_t colours[5][3] = {
                {0, 0, 0}, {128, 128, 128}, {64, 0, 0}, {255, 128, 0}, {0, 192, 192}};
            const int band = x * 4 / Width;
            const std::uint8_t* c = colours[band == 2 && y >= Height / 2 ? 4 : band];
            rgb.insert(rgb.end(), c, c + 3);
        }
    }
    return rgb;
}

inline std::vector<std::uint8_t> transparentPicturePreview()
{
    RgbImage image;
    image.width = 254;
    image.height = 200;
    image.rgb = transparentPictureComposed();
    return previewFileFor(previewPictureFrom(image, PreviewImportOptions{}));
}

} // namespace rw::test
