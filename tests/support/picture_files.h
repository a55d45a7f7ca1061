#pragma once

// GIF and BMP files made for the tests: GIFs through giflib's writer, BMPs
// written here from the format's headers, so that each case holds just the
// variant it is about.

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gif_lib.h>

namespace rw::test {

using Colour = std::array<std::uint8_t, 3>;

// A GIF frame: where it sits on the screen, its pixels as palette indexes
// (rows from the top), and the local colour table it brings, if any.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indexes = {};
    bool interlaced = false;
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<Colour> localColours = {};
};

namespace detail {

inline int appendToBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + count);
    return count;
}

// giflib takes tables of 2, 4, ... 256 entries; the rest are black.
inline ColorMapObject* colourMap(const std::vector<Colour>& colours)
{
    int size = 2;
    while (size < int(colours.size()))
        size *= 2;
    std::vector<GifColorType> entries(std::size_t(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        entries[i] = {colours[i][0], colours[i][1], colours[i][2]};
    return GifMakeMapObject(size, entries.data());
}

} // namespace detail

// A GIF of a screen width x height with a global table (none when empty)
// and the frames in order.
inline std::vector<std::uint8_t> gifOf(int width, int height, const std::vector<Colour>& globalColours,
                                       const std::vector<GifFrame>& frames)
{
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, detail::appendToBytes, &error);
    if (!gif)
        throw std::runtime_error("cannot start a GIF");
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = globalColours.empty() ? nullptr : detail::colourMap(globalColours);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, global) == GIF_OK;
    GifFreeMapObject(global);
    for (const GifFrame& frame : frames) {
        if (frame.transparent != NO_TRANSPARENT_COLOR) {
            GraphicsControlBlock control{};
            control.TransparentColor = frame.transparent;
            GifByteType block[4];
            EGifGCBToExtension(&control, block);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
        }
        ColorMapObject* local = frame.localColours.empty() ? nullptr : detail::colourMap(frame.localColours);
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local)
                       == GIF_OK;
        GifFreeMapObject(local);
        std::vector<int> rows;
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (frame.interlaced ? 4 : 1); ++pass)
            for (int y = frame.interlaced ? starts[pass] : 0; y < frame.height; y += frame.interlaced ? steps[pass] : 1)
                rows.push_back(y);
        std::vector<GifPixelType> line(std::size_t(frame.width));
        for (const int y : rows) {
            std::memcpy(line.data(), frame.indexes.data() + std::size_t(y) * std::size_t(frame.width), line.size());
            ok = ok && EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        throw std::runtime_error("cannot write the GIF");
    return out;
}

namespace detail {

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace detail

// The ways a BMP holds its pixels that the tests tell apart.
enum class BmpKind {
    Rgb24,      // three bytes a pixel, blue first, rows from the bottom
    Rgba32,     // four bytes with an alpha mask (a version 4 header), rows from the top
    Palette8,   // a byte a pixel into a colour table
    Rle8,       // a byte a pixel, run-length encoded
};

// A BMP of rgba (four bytes a pixel, rows from the top). Palette8 and Rle8
// take the pixels' colours in order of first sight as the table (at most
// 256); Rgb24 and the palettes drop the alpha.
inline std::vector<std::uint8_t> bmpOf(int width, int height, const std::vector<std::uint8_t>& rgba, BmpKind kind)
{
    using detail::put16;
    using detail::put32;
    std::vector<std::uint8_t> pixels;
    std::vector<Colour> table;
    const bool indexed = kind == BmpKind::Palette8 || kind == BmpKind::Rle8;
    const auto indexOf = [&](const std::uint8_t* p) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i] == Colour{p[0], p[1], p[2]})
                return std::uint8_t(i);
        table.push_back({p[0], p[1], p[2]});
        return std::uint8_t(table.size() - 1);
    };
    for (int row = 0; row < height; ++row) {
        const int y = kind == BmpKind::Rgba32 ? row : height - 1 - row;
        const std::uint8_t* line = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        const std::size_t start = pixels.size();
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = line + std::size_t(x) * 4;
            if (indexed) {
                const std::uint8_t index = indexOf(p);
                if (kind == BmpKind::Rle8)
                    pixels.insert(pixels.end(), {1, index}); // a run of one
                else
                    pixels.push_back(index);
            } else {
                pixels.insert(pixels.end(), {p[2], p[1], p[0]});
                if (kind == BmpKind::Rgba32)
                    pixels.push_back(p[3]);
            }
        }
        if (kind == BmpKind::Rle8)
            pixels.insert(pixels.end(), {0, 0}); // end of line
        else
            while ((pixels.size() - start) % 4)
                pixels.push_back(0);
    }
    if (kind == BmpKind::Rle8)
        pixels.insert(pixels.end(), {0, 1}); // end of picture

    const std::uint32_t infoSize = kind == BmpKind::Rgba32 ? 108 : 40;
    const std::uint32_t tableSize = indexed ? std::uint32_t(table.size()) * 4 : 0;
    const std::uint32_t offset = 14 + infoSize + tableSize;
    std::vector<std::uint8_t> out = {'B', 'M'};
    put32(out, offset + std::uint32_t(pixels.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, infoSize);
    put32(out, std::uint32_t(width));
    put32(out, kind == BmpKind::Rgba32 ? std::uint32_t(-height) : std::uint32_t(height));
    put16(out, 1);
    put16(out, indexed ? 8 : kind == BmpKind::Rgba32 ? 32 : 24);
    put32(out, kind == BmpKind::Rle8 ? 1 : kind == BmpKind::Rgba32 ? 3 : 0);
    put32(out, std::uint32_t(pixels.size()));
    put32(out, 2835); // 72 dots an inch
    put32(out, 2835);
    put32(out, indexed ? std::uint32_t(table.size()) : 0);
    put32(out, 0);
    if (kind == BmpKind::Rgba32) {
        for (const std::uint32_t mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u})
            put32(out, mask);
        put32(out, 0x73524742); // "sRGB"
        out.resize(out.size() + 36 + 12, 0); // end points and gammas, unused for sRGB
    }
    for (const Colour& c : table)
        out.insert(out.end(), {c[2], c[1], c[0], 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace rw::test
