#pragma once

// One row of a .TP4 file: two segments of 127 pixels, each behind a two-byte
// header (pixel count, x position). The rows follow a 400-byte table of row
// offsets, which nothing here reads: rows are taken strictly in sequence.

#include <array>
#include <cstddef>
#include <cstdint>

#include <span>

namespace rw {

inline constexpr std::size_t PreviewRowTableSize = 400;
inline constexpr std::size_t PreviewRowSize = 258;
inline constexpr std::size_t PreviewSegmentPixels = 127;
// Where each segment's pixels start within a row.
inline constexpr std::size_t PreviewFirstPixels = 2;
inline constexpr std::size_t PreviewSecondPixels = 131;

using PreviewRow = std::array<std::uint8_t, PreviewRowSize>;

// Reads rows one after the other from the start of the rows (behind the
// offset table). A preview file may be cut short: every byte the file does
// not hold repeats the last byte read before it (0 when none was), as a
// byte-by-byte read into one variable would leave it.
class PreviewRowReader {
public:
    explicit PreviewRowReader(std::span<const std::uint8_t> file) : file_(file) {}
    PreviewRow next();

private:
    std::span<const std::uint8_t> file_;
    std::size_t at_ = PreviewRowTableSize;
    std::uint8_t last_ = 0;
};

} // namespace rw
