#pragma once

// PNG files the programs write, read back through libpng's own simplified
// reader as 8-bit RGB, for tests that check them pixel by pixel. (Tests
// including this link PNG::PNG.)

#include <stdexcept>
#include <string>
#include <tuple>

#include <png.h>

#include "support/test_support.h"

namespace rw::test {

struct RgbPng {
    int width = 0;
    int height = 0;
    Bytes rgb;

    std::tuple<int, int, int> at(int x, int y) const
    {
        const std::size_t i = 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline RgbPng decodePng(const Bytes& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error(image.message);
    image.format = PNG_FORMAT_RGB;
    RgbPng out{int(image.width), int(image.height), Bytes(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(image.message);
    }
    return out;
}

inline RgbPng readPng(const std::string& path)
{
    return decodePng(readFile(path));
}

} // namespace rw::test
