#include "preview/png_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include <png.h>

#include "preview/game_palette.h"

namespace rw {

namespace {

// What one encoding needs from the caller, all of it plain data: libpng
// reports an error by jumping out of its own functions, which must not pass
// over anything with a destructor.
struct PngJob {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool palette = false;
    const std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    std::vector<std::uint8_t>* out = nullptr;
    char message[200] = {};
};

void failed(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message, sizeof job->message - 1);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    bool full = false;
    try {
        job->out->insert(job->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full)
        png_error(png, "Out of memory");
}

void noFlush(png_structp) {}

// For a palette picture, the file libpng's simplified writer makes of it (an
// sRGB 8-bit image, the 256 colours and no transparency, the default filters
// and compression); an RGB one is made the same way but for its filter and
// level. Made in one pass into a buffer that grows: the simplified writer
// into memory either guesses a size or runs the whole encoding twice. Returns false with job.message on failure.
bool encode(PngJob& job, std::span<const PaletteEntry> colours)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, failed, ignoreWarning);
    if (!png) {
        std::strcpy(job.message, "Out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (!info)
        png_error(png, "Out of memory");
    png_set_write_fn(png, &job, append, noFlush);
    png_set_IHDR(png, info, job.width, job.height, 8, job.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (job.palette) {
        png_color palette[256];
        for (std::size_t i = 0; i < colours.size(); ++i)
            palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
        png_set_PLTE(png, info, palette, int(colours.size()));
    }
    if (!job.palette) {
        // Plans are drawn thousands at a time, and libpng's trial of every
        // filter on each row and zlib's default effort took four fifths of
        // drawing one. Their rows of flat colour repeat the row above, so
        // the one filter and the quickest level give files about half again
        // as big in a third of the time.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
    }
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < job.height; ++y)
        png_write_row(png, job.pixels + std::size_t(y) * job.stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<std::uint8_t> encoded(PngJob& job, std::span<const PaletteEntry> colours = {})
{
    std::vector<std::uint8_t> png;
    // Pictures of one colour compress to little, the game's previews to a
    // few kilobytes: a start that most fit in, grown when one does not.
    png.reserve(std::min<std::size_t>(job.stride * job.height / 4 + 1024, std::size_t(1) << 20));
    job.out = &png;
    if (job.width == 0 || job.height == 0)
        throw std::runtime_error("PNG encoder: the picture is empty");
    if (!encode(job, colours))
        throw std::runtime_error(std::string("PNG encoder: ") + job.message);
    return png;
}

} // namespace

std::vector<std::uint8_t> encodePalettePng(const IndexedPicture& picture)
{
    PngJob job;
    job.width = png_uint_32(picture.width());
    job.height = png_uint_32(picture.height());
    job.palette = true;
    job.pixels = picture.pixels().data();
    job.stride = std::size_t(picture.width());
    return encoded(job, GamePaletteTable);
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * 3)
        throw std::runtime_error("PNG encoder: the picture's size does not match its pixels");
    PngJob job;
    job.width = png_uint_32(width);
    job.height = png_uint_32(height);
    job.pixels = rgb.data();
    job.stride = std::size_t(width) * 3;
    return encoded(job);
}

} // namespace rw
