#pragma once

// .TP4 file images built in place for the preview tests.

#include <cstdint>

#include "support/test_support.h"

namespace rw::test {

// A distinct pixel byte for every (x, y), so a misplaced pixel shows.
inline std::uint8_t samplePixel(int x, int y) { return std::uint8_t(x * 3 + y * 7 + (x * y) % 5); }

// A whole .TP4 file: the canonical offset table and headers, pixel (x, y)
// given by pixel(x, y).
template <typename PixelFn>
Bytes previewFile(PixelFn pixel)
{
    Bytes b;
    for (int i = 0; i < 200; ++i) {
        const int offset = 400 + 258 * i;
        b.push_back(std::uint8_t(offset));
        b.push_back(std::uint8_t(offset >> 8));
    }
    for (int y = 0; y < 200; ++y) {
        b.push_back(127);
        b.push_back(0);
        for (int x = 0; x < 127; ++x)
            b.push_back(pixel(x, y));
        b.push_back(255);
        b.push_back(127);
        for (int x = 127; x < 254; ++x)
            b.push_back(pixel(x, y));
    }
    return b;
}

inline Bytes samplePreviewFile() { return previewFile(samplePixel); }

inline std::size_t rowStart(int y) { return 400 + 258 * std::size_t(y); }

} // namespace rw::test
