#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/indexed_picture.h"

namespace rw {

// The picture as an 8-bit indexed PNG whose palette is the game's 256
// colours, so every pixel keeps its exact colour. Throws std::runtime_error
// when the encoder fails.
[[nodiscard]] std::vector<std::uint8_t> encodePalettePng(const IndexedPicture& picture);

// A true-colour picture, three bytes a pixel and rows top to bottom, as an
// RGB PNG. Throws std::runtime_error when the encoder fails.
[[nodiscard]] std::vector<std::uint8_t> encodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb);

enum class PngKind {
    Palette, // a row is a palette index a pixel, of the game's 256 colours
    Rgb,     // a row is three bytes (R, G, B) a pixel
};

// The same files, made a row at a time from the top, for a picture too
// large to hold whole. Throws std::runtime_error when the encoder fails,
// and std::logic_error for rows more or fewer than the picture's height.
class PngRowWriter {
public:
    PngRowWriter(int width, int height, PngKind kind);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // width pixels of the kind's bytes.
    void writeRow(const std::uint8_t* row);
    // The whole file, once every row is written.
    [[nodiscard]] std::vector<std::uint8_t> finish();

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    int width_ = 0;
    int height_ = 0;
    int rowsWritten_ = 0;
};

} // namespace rw
