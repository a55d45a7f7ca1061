// Reading BMP files for preview import, through stb_image as Debian ships
// it. Only its BMP reader is compiled in, and only from memory: the tool
// carries none of its other decoders, which libpng and libjpeg-turbo do
// better, and nothing that opens files.

#include "preview/preview_import.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "preview/picture_formats.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// No side over what the palette step could use, and never enough together
// to overflow its size arithmetic; MaxImportPixels bounds the product.
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb_image.h>

namespace rw {

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The BMP's pixels as stb_image decodes them, four bytes a pixel: it holds
// the whole picture, and a BMP needs no more than a bit a pixel in its
// file, so the pixels it may hold are bounded by MaxBmpPixels rather than by
// what the file's size would allow.
std::unique_ptr<stbi_uc, StbFree> decodedBmp(std::span<const std::uint8_t> file, int& width, int& height)
{
    if (pictureFormatOf(file) != PictureFormat::Bmp)
        throw std::runtime_error(notAPictureReason(file, PictureFormat::Bmp));
    // The file size cap keeps this far below INT_MAX.
    const int size = int(file.size());
    int channels = 0;
    // The header alone, so that a forged size is refused before anything is
    // allocated for it.
    if (!stbi_info_from_memory(file.data(), size, &width, &height, &channels))
        throw std::runtime_error(std::string("Not a readable BMP picture: ") + stbi_failure_reason());
    // A picture stored from the top down says so with a negative height,
    // which the header read alone passes on as it is.
    height = std::abs(height);
    if (width <= 0 || height <= 0)
        throw std::runtime_error("Not a readable BMP picture: it has no pixels");
    if (std::uint64_t(width) * std::uint64_t(height) > MaxBmpPixels)
        throw std::runtime_error("BMP picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels");
    // An uncompressed BMP holds at least a bit a pixel, rows padded to four
    // bytes: more pixels than that cannot come out of this file.
    if (std::uint64_t(width) * std::uint64_t(height) > std::uint64_t(file.size()) * 8)
        throw std::runtime_error("Not a readable BMP picture: " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels cannot come from " + std::to_string(file.size()) +
                                 " bytes");
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(file.data(), size, &width, &height, &channels, 4));
    if (!pixels)
        throw std::runtime_error(std::string("Not a readable BMP picture: ") + stbi_failure_reason());
    return pixels;
}

} // namespace

RgbImage readBmp(std::span<const std::uint8_t> file)
{
    int width = 0, height = 0;
    const auto pixels = decodedBmp(file, width, height);
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels.get(), pixels.get() + std::size_t(width) * std::size_t(height) * 4);
    return composedOverBlack(std::move(out));
}

IndexedPicture bmpPreview(std::span<const std::uint8_t> file, const PreviewImportOptions& options)
{
    int width = 0, height = 0;
    const auto pixels = decodedBmp(file, width, height);
    // From stb_image's pixels, without a copy of them.
    PreviewResampler resampler(width, height, options.fitting);
    for (int y = 0; y < height; ++y)
        resampler.addRgba(y, pixels.get() + std::size_t(y) * std::size_t(width) * 4);
    return resampler.picture(options.dither);
}

} // namespace rw
