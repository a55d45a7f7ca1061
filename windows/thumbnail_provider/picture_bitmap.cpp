/*
 * Turns a picture of palette indexes into a bitmap by looking up each pixel's colour and writing
 * it straight into the memory of a new DIB section, which then belongs to the caller.
 */
#include "windows/thumbnail_provider/picture_bitmap.h"

#include <cstdint>

#include "preview/game_palette.h"

namespace rw::win {

HBITMAP bitmapFromPicture(const IndexedPicture& picture)
{
    if (picture.isEmpty())
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width();
    // Negative: the first row in memory is the top one, as the picture's.
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    // At 4 bytes a pixel a row always ends on a DWORD boundary, so there is no padding and out
    // runs on from row to row: with a width of 3, the second row starts at byte 12.
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x, out += 4) {
            const PaletteEntry& colour = GamePaletteTable[row[x]];
            out[0] = colour.blue;
            out[1] = colour.green;
            out[2] = colour.red;
            out[3] = 0xFF;
        }
    }
    return bitmap;
}

} // namespace rw::win
