// Reading PNG and JPEG files for preview import, and the choice of reader. Kept apart from the
// palette mapping so that a build whose pictures are decoded elsewhere (the
// browser page, which has the browser's own decoders) can leave libpng and
// libjpeg out and still map pixels exactly as the programs do.

#include "preview/preview_import.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
#include <turbojpeg.h>

#include "preview/picture_formats.h"
#include "preview/preview_image.h"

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

namespace {

// The PNG's size, when it is a PNG whose pixels may be decoded; throws
// std::runtime_error otherwise.
std::pair<std::uint32_t, std::uint32_t> checkedPngSize(std::span<const std::uint8_t> file, png_image& image)
{
    // libpng's own words for a file of another kind are about truncation.
    constexpr std::size_t SignatureSize = 8;
    if (file.size() < SignatureSize || png_sig_cmp(file.data(), 0, SignatureSize) != 0)
        throw std::runtime_error("Not a PNG picture");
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
    return {image.width, image.height};
}

// What libpng's callbacks need, all of it plain data: libpng reports an
// error by jumping out of its own functions, which must not pass over
// anything with a destructor.
struct PngRowJob {
    const std::uint8_t* file = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::uint8_t* row = nullptr; // width * 4 bytes
    PreviewResampler* resampler = nullptr;
    char message[200] = {};
};

void pngFailed(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngRowJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message, sizeof job->message - 1);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* job = static_cast<PngRowJob*>(png_get_io_ptr(png));
    if (length > job->size - job->at)
        png_error(png, "the file is cut short");
    std::memcpy(out, job->file + job->at, length);
    job->at += length;
}

// Every row into the resampler, as RGBA converted the way libpng's
// simplified reader converts it for readPng: 16-bit samples taken as linear
// light unless the file says otherwise, everything else as sRGB. An
// interlaced picture's passes come one after another, each pixel once.
bool readPngRows(PngRowJob& job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngFailed, pngWarning);
    if (!png) {
        std::strcpy(job.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (!info)
        png_error(png, "out of memory");
    png_set_read_fn(png, &job, pngRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    png_set_alpha_mode(png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_expand(png);
    if (depth == 16)
        png_set_scale_16(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        png_error(png, "unexpected pixel layout");
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, job.row, nullptr);
            job.resampler->addRgba(int(y), job.row);
        }
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            const png_uint_32 rows = PNG_PASS_ROWS(height, pass), columns = PNG_PASS_COLS(width, pass);
            if (rows == 0 || columns == 0)
                continue;
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, job.row, nullptr);
                job.resampler->addRgba(int(PNG_ROW_FROM_PASS_ROW(r, pass)), job.row, int(PNG_PASS_START_COL(pass)),
                                       1 << PNG_PASS_COL_SHIFT(pass), int(columns));
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

IndexedPicture pngPreview(std::span<const std::uint8_t> file, const PreviewImportOptions& options)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::pair<std::uint32_t, std::uint32_t> size;
    {
        ReadGuard guard{image};
        size = checkedPngSize(file, image);
    }
    const auto [width, height] = size;
    if (std::uint64_t(width) * height <= WholePicturePixels)
        return previewPictureFrom(readPng(file), options);
    PreviewResampler resampler(int(width), int(height), options.fitting);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    PngRowJob job;
    job.file = file.data();
    job.size = file.size();
    job.row = row.data();
    job.resampler = &resampler;
    if (!readPngRows(job))
        throw std::runtime_error(std::string("Not a readable PNG picture: ") + job.message);
    return resampler.picture(options.dither);
}

} // namespace

RgbImage readPng(std::span<const std::uint8_t> file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ReadGuard guard{image};
    checkedPngSize(file, image);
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

namespace {

struct JpegHeader {
    int width = 0, height = 0;
};

// Whether the frame the file starts is progressive (SOF2, SOF6, SOF10 or
// SOF14), which the decoder does not say. Read from the markers up to the
// first frame header; a file that ends before one is not progressive here
// and left to the decoder to refuse.
bool isProgressiveJpeg(std::span<const std::uint8_t> file)
{
    std::size_t at = 2; // past SOI
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF)
            return false;
        const std::uint8_t marker = file[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return (marker & 0x03) == 0x02;
        if (marker == 0xDA || marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        at += 2 + ((std::size_t(file[at + 2]) << 8) | file[at + 3]);
    }
    return false;
}

JpegHeader checkedJpegHeader(std::span<const std::uint8_t> file, JpegHandle& jpeg)
{
    if (pictureFormatOf(file) != PictureFormat::Jpeg)
        throw std::runtime_error(notAPictureReason(file, PictureFormat::Jpeg));
    if (!jpeg.handle)
        throw std::runtime_error(std::string("JPEG decoder: ") + tjGetErrorStr2(nullptr));
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(jpeg.handle, file.data(), static_cast<unsigned long>(file.size()), &width, &height,
                            &subsampling, &colourspace) != 0)
        throw std::runtime_error(std::string("Not a readable JPEG picture: ") + tjGetErrorStr2(jpeg.handle));
    if (width <= 0 || height <= 0)
        throw std::runtime_error("Not a readable JPEG picture: it has no pixels");
    if (std::uint64_t(width) * std::uint64_t(height) > MaxImportPixels)
        throw std::runtime_error("JPEG picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels");
    if (std::uint64_t(width) * std::uint64_t(height) > MaxProgressiveJpegPixels && isProgressiveJpeg(file))
        throw std::runtime_error("Progressive JPEG picture too large: " + std::to_string(width) + " x " +
                                 std::to_string(height) +
                                 " pixels (at most 2,097,152 for a progressive JPEG; a baseline JPEG or a PNG "
                                 "may be larger)");
    return {width, height};
}

// The picture at width x height, which is its own size or one the decoder
// scales it to as it decodes.
RgbImage decodedJpeg(std::span<const std::uint8_t> file, JpegHandle& jpeg, int width, int height)
{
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
        throw std::runtime_error(std::string("Not a readable JPEG picture: ") + tjGetErrorStr2(jpeg.handle));
    return out;
}

IndexedPicture jpegPreview(std::span<const std::uint8_t> file, const PreviewImportOptions& options)
{
    JpegHandle jpeg;
    const JpegHeader header = checkedJpegHeader(file, jpeg);
    if (std::uint64_t(header.width) * std::uint64_t(header.height) <= WholePicturePixels)
        return previewPictureFrom(decodedJpeg(file, jpeg, header.width, header.height), options);
    // How many of the picture's pixels go into one of the preview's along
    // each side: the wider ratio when the whole picture fits, the narrower
    // when the preview is filled.
    const double across = double(header.width) / PreviewWidth, down = double(header.height) / PreviewHeight;
    const double shrink = options.fitting == PreviewFitting::Fit ? std::max(across, down) : std::min(across, down);
    // The decoder's smallest scale that still leaves two pixels for every
    // one of the preview's, for the resampling to average in linear light.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen{1, 1};
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom || double(f.num) / f.denom * shrink < 2.0)
            continue;
        if (double(f.num) / f.denom < double(chosen.num) / chosen.denom)
            chosen = f;
    }
    const RgbImage scaled =
        decodedJpeg(file, jpeg, TJSCALED(header.width, chosen), TJSCALED(header.height, chosen));
    PreviewResampler resampler(scaled.width, scaled.height, options.fitting, header.width, header.height);
    for (int y = 0; y < scaled.height; ++y)
        resampler.addRgb(y, scaled.rgb.data() + std::size_t(y) * std::size_t(scaled.width) * 3);
    return resampler.picture(options.dither);
}

} // namespace

RgbImage readJpeg(std::span<const std::uint8_t> file)
{
    JpegHandle jpeg;
    const JpegHeader header = checkedJpegHeader(file, jpeg);
    return decodedJpeg(file, jpeg, header.width, header.height);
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

IndexedPicture previewPictureOf(std::span<const std::uint8_t> file, const PreviewImportOptions& options)
{
    const std::optional<PictureFormat> format = pictureFormatOf(file);
    if (!format)
        throw std::runtime_error(notAPictureReason(file));
    switch (*format) {
    case PictureFormat::Png:
        return pngPreview(file, options);
    case PictureFormat::Jpeg:
        return jpegPreview(file, options);
    case PictureFormat::Gif:
        return gifPreview(file, options);
    case PictureFormat::Bmp:
        break;
    }
    return bmpPreview(file, options);
}

std::vector<std::uint8_t> importPreview(std::span<const std::uint8_t> picture, const PreviewImportOptions& options)
{
    return previewFileFor(previewPictureOf(picture, options));
}

} // namespace rw
