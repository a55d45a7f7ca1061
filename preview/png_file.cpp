#include "preview/png_file.h"

#include <stdexcept>
#include <string>

#include <png.h>

#include "preview/game_palette.h"

namespace rw {

namespace {

// Frees what libpng allocated however the encoding ends.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

} // namespace

std::vector<std::uint8_t> encodePalettePng(const IndexedPicture& picture)
{
    std::vector<std::uint8_t> colormap;
    colormap.reserve(GamePaletteTable.size() * 3);
    for (const PaletteEntry& e : GamePaletteTable)
        colormap.insert(colormap.end(), {e.red, e.green, e.blue});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width());
    image.height = png_uint_32(picture.height());
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = png_uint_32(GamePaletteTable.size());
    ImageGuard guard{image};

    const png_int_32 stride = png_int_32(picture.width());
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels().data(), stride, colormap.data()))
        throw std::runtime_error(std::string("PNG encoder: ") + image.message);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, picture.pixels().data(), stride, colormap.data()))
        throw std::runtime_error(std::string("PNG encoder: ") + image.message);
    png.resize(size);
    return png;
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * 3)
        throw std::runtime_error("PNG encoder: the picture's size does not match its pixels");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    ImageGuard guard{image};

    const png_int_32 stride = png_int_32(width) * 3;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), stride, nullptr))
        throw std::runtime_error(std::string("PNG encoder: ") + image.message);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), stride, nullptr))
        throw std::runtime_error(std::string("PNG encoder: ") + image.message);
    png.resize(size);
    return png;
}

} // namespace rw
