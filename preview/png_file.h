#pragma once

#include <cstdint>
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

} // namespace rw
