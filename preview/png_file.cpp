#include "preview/png_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include <png.h>

#include "preview/game_palette.h"

namespace rw {

namespace {

// What the encoder's callbacks need, all of it plain data: libpng reports an
// error by jumping out of its own functions, which must not pass over
// anything with a destructor.
struct PngJob {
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

} // namespace

struct PngRowWriter::Encoder {
    PngJob job;
    std::vector<std::uint8_t> file;
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~Encoder()
    {
        if (png)
            png_destroy_write_struct(&png, &info);
    }
    [[noreturn]] void fail()
    {
        const std::string message = std::string("PNG encoder: ") + job.message;
        png_destroy_write_struct(&png, &info);
        png = nullptr;
        throw std::runtime_error(message);
    }
};

// For a palette picture, the file libpng's simplified writer makes of it (an
// sRGB 8-bit image, the 256 colours and no transparency, the default filters
// and compression); an RGB one is made the same way but for its filter and
// level. Made in one pass into a buffer that grows: the simplified writer
// into memory either guesses a size or runs the whole encoding twice.
PngRowWriter::PngRowWriter(int width, int height, PngKind kind)
    : encoder_(std::make_unique<Encoder>()), width_(width), height_(height)
{
    if (width <= 0 || height <= 0)
        throw std::runtime_error("PNG encoder: the picture is empty");
    Encoder& e = *encoder_;
    const std::size_t stride = std::size_t(width) * (kind == PngKind::Palette ? 1 : 3);
    // Pictures of one colour compress to little, the game's previews to a
    // few kilobytes: a start that most fit in, grown when one does not.
    e.file.reserve(std::min<std::size_t>(stride * std::size_t(height) / 4 + 1024, std::size_t(1) << 20));
    e.job.out = &e.file;
    e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e.job, failed, ignoreWarning);
    if (!e.png)
        throw std::runtime_error("PNG encoder: Out of memory");
    e.info = png_create_info_struct(e.png);
    if (setjmp(png_jmpbuf(e.png)))
        e.fail();
    if (!e.info)
        png_error(e.png, "Out of memory");
    png_set_write_fn(e.png, &e.job, append, noFlush);
    const bool palette = kind == PngKind::Palette;
    png_set_IHDR(e.png, e.info, png_uint_32(width), png_uint_32(height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (palette) {
        png_color colours[256];
        for (std::size_t i = 0; i < GamePaletteTable.size(); ++i)
            colours[i] = {GamePaletteTable[i].red, GamePaletteTable[i].green, GamePaletteTable[i].blue};
        png_set_PLTE(e.png, e.info, colours, int(GamePaletteTable.size()));
    } else {
        // Plans are drawn thousands at a time, and libpng's trial of every
        // filter on each row and zlib's default effort took four fifths of
        // drawing one. Their rows of flat colour repeat the row above, so
        // the one filter and the quickest level give files about half again
        // as big in a third of the time.
        png_set_filter(e.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(e.png, 1);
    }
    png_set_sRGB(e.png, e.info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(e.png, e.info);
}

PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::writeRow(const std::uint8_t* row)
{
    Encoder& e = *encoder_;
    if (!e.png || rowsWritten_ >= height_)
        throw std::logic_error("PNG encoder: more rows than the picture has");
    if (setjmp(png_jmpbuf(e.png)))
        e.fail();
    png_write_row(e.png, row);
    ++rowsWritten_;
}

std::vector<std::uint8_t> PngRowWriter::finish()
{
    Encoder& e = *encoder_;
    if (!e.png || rowsWritten_ != height_)
        throw std::logic_error("PNG encoder: fewer rows than the picture has");
    if (setjmp(png_jmpbuf(e.png)))
        e.fail();
    png_write_end(e.png, e.info);
    png_destroy_write_struct(&e.png, &e.info);
    e.png = nullptr;
    return std::move(e.file);
}

namespace {

std::vector<std::uint8_t> encoded(int width, int height, PngKind kind, const std::uint8_t* pixels, std::size_t stride)
{
    PngRowWriter writer(width, height, kind);
    for (int y = 0; y < height; ++y)
        writer.writeRow(pixels + std::size_t(y) * stride);
    return writer.finish();
}

} // namespace

std::vector<std::uint8_t> encodePalettePng(const IndexedPicture& picture)
{
    return encoded(picture.width(), picture.height(), PngKind::Palette, picture.pixels().data(),
                   std::size_t(picture.width()));
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * 3)
        throw std::runtime_error("PNG encoder: the picture's size does not match its pixels");
    return encoded(width, height, PngKind::Rgb, rgb.data(), std::size_t(width) * 3);
}

} // namespace rw
