#include "transforms/original_format.h"

#include <cstdint>
#include <vector>

#include "design/track_design.h"

namespace rw {

namespace {

// The expansion layout has 140 more head bytes (56 to 195) before the track.
constexpr std::size_t ExpansionBlockSize = ExpansionTrackDataStart - OriginalTrackDataStart;
constexpr std::size_t OriginalDesignSize = 8058;
constexpr std::uint8_t ColorSchemeBits = 0x03;

// Three bytes of the dropped block have a home in the original layout.
constexpr struct {
    std::size_t from;
    std::size_t to;
} KeptBytes[] = {{56, 32}, {60, 33}, {64, 34}};

} // namespace

void convertToOriginalFormat(MemoryStream& design)
{
    const std::uint8_t flags = readDesignByte(design, offset::DesignFlags);
    if (!(flags & ExpansionFormatBit))
        return;

    // Built from the old bytes in a separate buffer, so the order of the moves
    // does not matter; a design shorter than the expansion record's 8,198
    // bytes reads its missing bytes as 0 and still comes out full length.
    std::vector<std::uint8_t> converted(OriginalDesignSize);
    for (std::size_t i = 0; i < OriginalDesignSize; ++i) {
        const std::size_t from = i < OriginalTrackDataStart ? i : i + ExpansionBlockSize;
        converted[i] = readDesignByte(design, from);
    }
    converted[offset::DesignFlags] = flags & ColorSchemeBits;
    for (const auto& kept : KeptBytes)
        converted[kept.to] = readDesignByte(design, kept.from);

    design.buffer() = std::move(converted);
    design.setPosition(OriginalDesignSize);
}

} // namespace rw
