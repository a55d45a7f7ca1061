#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/indexed_picture.h"
#include "platform/memory_stream.h"

namespace rw {

inline constexpr int PreviewWidth = 254;
inline constexpr int PreviewHeight = 200;
inline constexpr std::size_t PreviewFileSize = 52000;

// Turns the raw bytes of a .TP4 file into the 254 x 200 picture.
void loadPreviewImage(std::span<const std::uint8_t> preview, IndexedPicture& picture);

// The .TP4 file image to write for the raw preview bytes (always 52,000
// bytes); the caller writes it.
[[nodiscard]] std::vector<std::uint8_t> savePreviewImage(std::span<const std::uint8_t> preview);

} // namespace rw
