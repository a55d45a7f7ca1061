/*
 * Checks the game's fixed table of 256 colours: chosen entries against known values, then the
 * black ranges at both ends.
 */
#include <gtest/gtest.h>

#include "preview/game_palette.h"

namespace rw {
namespace {

// Packs an entry as 0xRRGGBB, so that it compares with one number: red 0x17, green 0x23 and blue
// 0x23 give 0x172323.
std::uint32_t rgb(int index)
{
    const PaletteEntry& e = GamePaletteTable[std::size_t(index)];
    return std::uint32_t(e.red) << 16 | std::uint32_t(e.green) << 8 | e.blue;
}

TEST(GamePalette, ColoursOfTheTable)
{
    const struct { int index; std::uint32_t colour; } entries[] = {
        {10, 0x172323},  {15, 0x5B7373},  {16, 0x6F8383},  {57, 0xFFFFC3},  {58, 0x230000},
        {100, 0x47AF27}, {127, 0xB7B7DF}, {128, 0xD3D3EF}, {172, 0xE30700}, {173, 0xFF0700},
        {226, 0xFF00FF}, {229, 0xFFFF00}, {230, 0x076B63}, {232, 0x076B63}, {233, 0x1B837B},
        {240, 0x2F2F2F}, {241, 0x57472F}, {243, 0x000063}, {245, 0x273B97},
    };
    for (const auto& e : entries)
        EXPECT_EQ(rgb(e.index), e.colour) << "entry " << e.index;
}

TEST(GamePalette, BlackAtBothEndsAndNowhereElse)
{
    for (int i = 0; i < 256; ++i) {
        // Entries 0 to 9 and 246 to 255 are black, twenty in all; black anywhere between them
        // fails as well.
        const bool black = i <= 9 || i >= 246;
        EXPECT_EQ(rgb(i) == 0, black) << "entry " << i;
        EXPECT_EQ(GamePaletteTable[std::size_t(i)].flags, 0) << "entry " << i;
    }
}

} // namespace
} // namespace rw
