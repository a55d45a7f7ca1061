// Reading PNG and JPEG files for preview import, and the choice of reader. Kept apart from the
// palette mapping so that a build whose pictures are decoded elsewhere (the
// browser page, which has the browser's own decoders) can leave libpng and
// libjpeg out and still map pixels exactly as the programs do.

#include "preview/preview_import.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <png.h>
#include <turbojpeg.h>

#include "preview/picture_formats.h"

namespace rw {

namespace {

struct ReadGuard {
    png_image& image;
    ~ReadGuard() { png_image_free(&image); }
};

struct JpegHandle {
    tjhandle handle = tjInitDecompress();
    ~JpegHandle()
    {
        if (handle)
            tjDestroy(handle);
    }
    JpegHandle() = default;
    JpegHandle(const JpegHandle&) = delete;
    JpegHandle& operator=(const JpegHandle&) = delete;
};

} // namespace

RgbImage readPng(std::span<const std::uint8_t> file)
{
    // libpng's own words for a file of another kind are about truncation.
    constexpr std::size_t SignatureSize = 8;
    if (file.size() < SignatureSize || png_sig_cmp(file.data(), 0, SignatureSize) != 0)
        throw std::runtime_error("Not a PNG picture");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ReadGuard guard{image};
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error(std::string("Not a readable PNG picture: ") + image.message);
    if (image.width == 0 || image.height == 0)
        throw std::runtime_error("Not a readable PNG picture: it has no pixels");
    if (std::uint64_t(image.width) * image.height > MaxImportPixels)
        throw std::runtime_error("PNG picture too large: " + std::to_string(image.width) + " x " +
                                 std::to_string(image.height) + " pixels");
    // The header alone must not decide how much is allocated: deflate packs
    // at most about 1,032 bytes into one, and a byte holds at most eight
    // pixels, so more pixels than that cannot come out of this file.
    constexpr std::uint64_t MostPixelsPerFileByte = 8 * 1033;
    if (std::uint64_t(image.width) * image.height > MostPixelsPerFileByte * file.size())
        throw std::runtime_error("Not a readable PNG picture: " + std::to_string(image.width) + " x " +
                                 std::to_string(image.height) + " pixels cannot come from " +
                                 std::to_string(file.size()) + " bytes");
    // Decoded with its alpha and composed by the rule every front shares:
    // libpng's own composition would work in linear light, and the window
    // and the page would import the same picture differently.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(std::size_t(image.width) * image.height * 4);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("Not a readable PNG picture: ") + image.message);
    return composedOverBlack(std::move(out));
}

RgbImage readJpeg(std::span<const std::uint8_t> file)
{
    if (pictureFormatOf(file) != PictureFormat::Jpeg)
        throw std::runtime_error(notAPictureReason(file, PictureFormat::Jpeg));
    JpegHandle jpeg;
    if (!jpeg.handle)
        throw std::runtime_error(std::string("JPEG decoder: ") + tjGetErrorStr2(nullptr));
    const auto failure = [&] {
        return std::runtime_error(std::string("Not a readable JPEG picture: ") + tjGetErrorStr2(jpeg.handle));
    };
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(jpeg.handle, file.data(), static_cast<unsigned long>(file.size()), &width, &height,
                            &subsampling, &colourspace) != 0)
        throw failure();
    if (width <= 0 || height <= 0)
        throw std::runtime_error("Not a readable JPEG picture: it has no pixels");
    if (std::uint64_t(width) * std::uint64_t(height) > MaxImportPixels)
        throw std::runtime_error("JPEG picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels");
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    // A file cut short still gives its top rows, as a browser shows it: only
    // what the decoder calls fatal refuses the picture. Progressive files
    // are held to a sane number of scans, which a forged one could inflate.
    if (tjDecompress2(jpeg.handle, file.data(), static_cast<unsigned long>(file.size()), out.rgb.data(), width, 0,
                      height, TJPF_RGB, TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(jpeg.handle) == TJERR_FATAL)
        throw failure();
    return out;
}

RgbImage readPicture(std::span<const std::uint8_t> file)
{
    const std::optional<PictureFormat> format = pictureFormatOf(file);
    if (!format)
        throw std::runtime_error(notAPictureReason(file));
    switch (*format) {
    case PictureFormat::Png:
        return readPng(file);
    case PictureFormat::Jpeg:
        return readJpeg(file);
    case PictureFormat::Gif:
        return readGif(file);
    case PictureFormat::Bmp:
        break;
    }
    return readBmp(file);
}

std::vector<std::uint8_t> importPreview(std::span<const std::uint8_t> picture, const PreviewImportOptions& options)
{
    return previewFileFor(previewPictureFrom(readPicture(picture), options));
}

} // namespace rw
