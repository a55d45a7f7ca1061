#pragma once

// A picture from outside the game (a PNG, JPEG, GIF or BMP) turned into a
// .TP4 preview: fitted to 254 x 200 and mapped onto the game's palette. The
// file readers (readPng, readJpeg, readGif, readBmp, readPicture,
// importPreview) are in picture_decoding.cpp, gif_decoding.cpp and
// bmp_decoding.cpp, which the browser build leaves out.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/indexed_picture.h"

namespace rw {

// True-colour pixels, three bytes (R, G, B) a pixel, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decoded pixels as every decoder gives them (libpng here, Qt in the window,
// the browser's canvas in the page): four bytes (R, G, B and an alpha that
// is not premultiplied) a pixel, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Lays every pixel over black, the colour of the letterbox bands, in place
// of the image's own buffer. Every front's import goes through this one
// rule, so a transparent picture gives the same preview wherever it is
// imported. Throws std::invalid_argument when the pixels do not match the
// size.
RgbImage composedOverBlack(RgbaImage&& image);

// The most pixels a reader decodes: enough for any picture a person would
// shrink to a preview, small enough that a forged header cannot make a
// decoder ask for gigabytes.
inline constexpr std::uint64_t MaxImportPixels = std::uint64_t(1) << 25;

// Decodes a PNG of any colour type to RGB, transparent pixels composed as
// composedOverBlack composes them. Throws std::runtime_error
// naming the reason when the bytes are not a PNG this can decode, or the
// picture is too large to hold.
[[nodiscard]] RgbImage readPng(std::span<const std::uint8_t> file);

// Decodes a JPEG (greyscale or colour; not CMYK) to RGB. A file cut short
// gives what it holds, the rest grey. Throws std::runtime_error naming the
// reason when the bytes are not a JPEG this can decode, or the picture is
// too large to hold.
[[nodiscard]] RgbImage readJpeg(std::span<const std::uint8_t> file);

// Decodes the first picture of a GIF to RGB, its transparent colour and
// what the picture leaves of the screen composed as composedOverBlack
// composes them. A file cut short gives the rows it holds. Throws
// std::runtime_error naming the reason when the bytes are not a GIF this can
// decode, or the picture is too large to hold.
[[nodiscard]] RgbImage readGif(std::span<const std::uint8_t> file);

// Decodes an uncompressed BMP (1 to 32 bits a pixel; not run-length
// encoded) to RGB, an alpha channel composed as composedOverBlack composes
// it. Throws std::runtime_error naming the reason when the bytes are not a
// BMP this can decode, or the picture has more than MaxBmpPixels.
[[nodiscard]] RgbImage readBmp(std::span<const std::uint8_t> file);

// The reader of the file's format (picture_formats.h), as its first bytes
// say. Throws std::runtime_error for anything else.
[[nodiscard]] RgbImage readPicture(std::span<const std::uint8_t> file);

enum class PreviewFitting {
    Fit,  // the whole picture, centred, with black bands on two sides
    Fill, // the whole preview, the picture's centre cropped to its shape
};

struct PreviewImportOptions {
    PreviewFitting fitting = PreviewFitting::Fit;
    bool dither = false; // Floyd-Steinberg error diffusion
};

// The index standing for palette colour index: the lowest index holding
// exactly the same RGB, so each distinct colour has one index.
std::uint8_t canonicalPaletteIndex(std::uint8_t index);

// The canonical index of the palette colour nearest to the sRGB colour by
// CIELAB distance (CIE76 delta E).
std::uint8_t nearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The 254 x 200 preview picture of image, in canonical palette indexes.
// Throws std::invalid_argument for an empty image.
[[nodiscard]] IndexedPicture previewPictureFrom(const RgbImage& image, const PreviewImportOptions& options);

// The preview of a picture whose pixels come a row at a time, summed into
// the preview's pixels as they come: a decoder that reads a large picture
// row by row never holds it whole. Rows given from the top, left to right,
// give exactly previewPictureFrom's picture; pixels never given are black.
class PreviewResampler {
public:
    // A width x height picture, placed in the preview as a fullWidth x
    // fullHeight one would be when those are given: the same picture
    // decoded at a smaller scale is fitted and cropped as the whole one.
    // Throws std::invalid_argument for an empty picture.
    PreviewResampler(int width, int height, PreviewFitting fitting, int fullWidth = 0, int fullHeight = 0);

    // count pixels (all of the row by default) of row y at columns first,
    // first + step, ...: three bytes (R, G, B) a pixel, or four with an
    // alpha composed as composedOverBlack composes it.
    void addRgb(int y, const std::uint8_t* rgb, int first = 0, int step = 1, int count = -1);
    void addRgba(int y, const std::uint8_t* rgba, int first = 0, int step = 1, int count = -1);

    [[nodiscard]] IndexedPicture picture(bool dither) const;

private:
    template <typename Pixel>
    void add(int y, int first, int step, int count, Pixel pixel);

    int width_, height_;
    int targetX_ = 0, targetY_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    int sourceX_ = 0, sourceY_ = 0;
    // For each source column and row of the part used, the target ones
    // [first, last) it adds to.
    std::vector<std::pair<int, int>> columns_, rows_;
    std::vector<int> columnCounts_, rowCounts_;
    std::vector<double> sums_; // R, G, B in linear light for each target pixel
};

// The preview of a picture file, as previewPictureFrom(readPicture(file))
// gives it, but for a large picture decoded a row at a time or at a smaller
// scale, so that memory does not grow with its pixels: the preview may then
// differ from the whole picture's by a shade here and there. Throws as
// readPicture does.
[[nodiscard]] IndexedPicture previewPictureOf(std::span<const std::uint8_t> file, const PreviewImportOptions& options);

// The same for each kind of file alone, as previewPictureOf calls them.
[[nodiscard]] IndexedPicture gifPreview(std::span<const std::uint8_t> file, const PreviewImportOptions& options);
[[nodiscard]] IndexedPicture bmpPreview(std::span<const std::uint8_t> file, const PreviewImportOptions& options);

// The most pixels a BMP may have. Its reader holds the whole picture at
// four bytes a pixel, where the others hold a row or a picture shrunk as it
// is decoded, and a BMP's file is as large as its pixels: 2,097,152 pixels
// (a 1920 x 1080 screen fits) take 8 MiB, and their file up to 6 MiB more.
inline constexpr std::uint64_t MaxBmpPixels = std::uint64_t(1) << 21;

// The most pixels a progressive JPEG may have. Its decoder keeps every
// coefficient of the picture until the last scan, whatever scale it decodes
// to: two bytes for each sample, up to six a pixel, 12 MiB here. A baseline
// JPEG of any allowed size is decoded a scaled row band at a time instead.
inline constexpr std::uint64_t MaxProgressiveJpegPixels = std::uint64_t(1) << 21;

// Pictures up to this many pixels are decoded whole; larger ones as
// previewPictureOf says.
inline constexpr std::uint64_t WholePicturePixels = std::uint64_t(1) << 20;

// The 52,000-byte .TP4 file image a save writes for a 254 x 200 picture.
// Throws std::invalid_argument for a picture of another size.
[[nodiscard]] std::vector<std::uint8_t> previewFileFor(const IndexedPicture& picture);

// The one step from decoded pixels to a preview, for every front:
// composedOverBlack, then previewPictureFrom.
IndexedPicture previewPictureFrom(RgbaImage&& image, const PreviewImportOptions& options);

// previewPictureOf and previewFileFor in one.
[[nodiscard]] std::vector<std::uint8_t> importPreview(std::span<const std::uint8_t> picture,
                                                    const PreviewImportOptions& options);

} // namespace rw
