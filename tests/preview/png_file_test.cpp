#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

#include "preview/game_palette.h"
#include "preview/png_file.h"
#include "preview/preview_import.h"

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// libpng's simplified writer into memory, which the tool used before it
// encoded in one pass: the files must not change by a byte.
Bytes simplifiedWriter(png_uint_32 width, png_uint_32 height, bool palette, const Bytes& pixels)
{
    Bytes colormap;
    for (const PaletteEntry& e : GamePaletteTable)
        colormap.insert(colormap.end(), {e.red, e.green, e.blue});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    image.colormap_entries = palette ? 256 : 0;
    const png_int_32 stride = png_int_32(width * (palette ? 1 : 3));
    png_alloc_size_t size = 0;
    const void* map = palette ? colormap.data() : nullptr;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, map))
        throw std::runtime_error(image.message);
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), stride, map))
        throw std::runtime_error(image.message);
    png.resize(size);
    png_image_free(&image);
    return png;
}

// Flat, noisy (which compresses to more than a first guess of the size
// holds), and the sizes the tool writes most: a preview and a plan. Palette
// pictures come out as they always have; RGB ones (plans) are made for
// speed, so they need only give their pixels back.
TEST(PngFile, PalettePicturesKeepTheirBytesAndRgbOnesTheirPixels)
{
    std::mt19937 random(5);
    const struct {
        int width, height;
        int kind; // 0 one colour, 1 noise, 2 bands
    } cases[] = {{1, 1, 0}, {254, 200, 0}, {254, 200, 2}, {254, 200, 1}, {640, 480, 1}, {33, 7, 2}};
    for (const auto& c : cases) {
        for (const bool palette : {true, false}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " kind "
                         + std::to_string(c.kind) + (palette ? " palette" : " rgb"));
            Bytes pixels(std::size_t(c.width) * std::size_t(c.height) * (palette ? 1 : 3));
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = std::uint8_t(c.kind == 0 ? 10 : c.kind == 1 ? random() : i / 700 * 17);
            if (palette) {
                IndexedPicture picture(c.width, c.height);
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        picture.setPixel(x, y, pixels[std::size_t(y) * std::size_t(c.width) + std::size_t(x)]);
                EXPECT_EQ(encodePalettePng(picture),
                          simplifiedWriter(png_uint_32(c.width), png_uint_32(c.height), palette, pixels));
            } else {
                const RgbImage back = readPng(encodeRgbPng(c.width, c.height, pixels));
                EXPECT_EQ(back.width, c.width);
                EXPECT_EQ(back.height, c.height);
                EXPECT_TRUE(back.rgb == pixels);
            }
        }
    }
}

TEST(PngFile, RefusesWhatCannotBeAPicture)
{
    EXPECT_THROW(encodePalettePng(IndexedPicture()), std::runtime_error);
    EXPECT_THROW(encodeRgbPng(2, 2, Bytes(11)), std::runtime_error);
}

} // namespace
} // namespace rw
