// Reading GIF files for preview import, through giflib: the file's first
// picture, as a browser shows a GIF before it moves on to the next.

#include "preview/preview_import.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "preview/picture_formats.h"

namespace rw {

namespace {

struct MemoryReader {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int wanted)
{
    auto& reader = *static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count = std::min(std::size_t(std::max(wanted, 0)), reader.file.size() - reader.at);
    std::memcpy(out, reader.file.data() + reader.at, count);
    reader.at += count;
    return int(count);
}

struct GifHandle {
    GifFileType* gif = nullptr;
    ~GifHandle()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

std::runtime_error unreadable(int error)
{
    const char* reason = GifErrorString(error);
    return std::runtime_error(std::string("Not a readable GIF picture: ") + (reason ? reason : "unknown error"));
}

// The rows of an interlaced picture in the order the file holds them: every
// eighth from 0, every eighth from 4, every fourth from 2, every second from 1.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

// The file's screen size, then its first picture a line at a time: giflib
// reads lines as they come and holds none, so neither does this.
class GifLines {
public:
    explicit GifLines(std::span<const std::uint8_t> file) : reader_{file}
    {
        if (pictureFormatOf(file) != PictureFormat::Gif)
            throw std::runtime_error(notAPictureReason(file, PictureFormat::Gif));
        int error = 0;
        handle_.gif = DGifOpen(&reader_, readFromMemory, &error);
        if (!handle_.gif)
            throw unreadable(error);
        const GifFileType& gif = *handle_.gif;
        if (gif.SWidth <= 0 || gif.SHeight <= 0)
            throw std::runtime_error("Not a readable GIF picture: it has no pixels");
        if (std::uint64_t(gif.SWidth) * std::uint64_t(gif.SHeight) > MaxImportPixels)
            throw std::runtime_error("GIF picture too large: " + std::to_string(gif.SWidth) + " x " +
                                     std::to_string(gif.SHeight) + " pixels");
    }

    int width() const { return handle_.gif->SWidth; }
    int height() const { return handle_.gif->SHeight; }

    // Calls line(y, x, count, rgba) for each line of the first picture, in
    // the order the file holds them, with the part of it on the screen:
    // four bytes a pixel, the transparent colour with no alpha. What the
    // picture does not cover is transparent, as in a browser, and so black
    // once laid over black.
    template <typename Line>
    void read(Line line)
    {
        GifFileType& gif = *handle_.gif;
        int transparent = NO_TRANSPARENT_COLOR;
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(&gif, &record) == GIF_ERROR)
                throw unreadable(gif.Error);
            if (record == TERMINATE_RECORD_TYPE)
                throw std::runtime_error("Not a readable GIF picture: it holds no picture");
            if (record == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(&gif, &code, &block) == GIF_ERROR)
                    throw unreadable(gif.Error);
                // The control block before a picture names its transparent colour.
                GraphicsControlBlock control{};
                if (code == GRAPHICS_EXT_FUNC_CODE && block
                    && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
                while (block)
                    if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR)
                        throw unreadable(gif.Error);
                continue;
            }
            if (record != IMAGE_DESC_RECORD_TYPE)
                continue;
            if (DGifGetImageDesc(&gif) == GIF_ERROR)
                throw unreadable(gif.Error);
            const GifImageDesc& frame = gif.Image;
            const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif.SColorMap;
            if (!colours)
                throw std::runtime_error("Not a readable GIF picture: it has no colour table");
            if (frame.Width <= 0 || frame.Height <= 0
                || std::uint64_t(frame.Width) * std::uint64_t(frame.Height) > MaxImportPixels)
                throw std::runtime_error("Not a readable GIF picture: its first picture is " +
                                         std::to_string(frame.Width) + " x " + std::to_string(frame.Height) +
                                         " pixels");
            std::vector<GifPixelType> indexes(std::size_t(frame.Width));
            const int count = std::max(0, std::min(frame.Width, gif.SWidth - frame.Left));
            std::vector<std::uint8_t> rgba(std::size_t(count) * 4);
            int rowsRead = 0;
            for (const int row : rowOrder(frame.Height, frame.Interlace)) {
                // A file cut short still gives the rows it holds, as a browser
                // shows it; only a picture with none is refused.
                if (DGifGetLine(&gif, indexes.data(), frame.Width) == GIF_ERROR) {
                    if (rowsRead == 0)
                        throw unreadable(gif.Error);
                    break;
                }
                ++rowsRead;
                const int y = frame.Top + row;
                if (y >= gif.SHeight || count == 0)
                    continue;
                for (int x = 0; x < count; ++x) {
                    const int index = indexes[std::size_t(x)];
                    std::uint8_t* pixel = &rgba[std::size_t(x) * 4];
                    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
                    if (index == transparent)
                        continue;
                    // An index past the table's end shows black.
                    if (index < colours->ColorCount) {
                        const GifColorType& c = colours->Colors[index];
                        pixel[0] = c.Red;
                        pixel[1] = c.Green;
                        pixel[2] = c.Blue;
                    }
                    pixel[3] = 255;
                }
                line(y, frame.Left, count, rgba.data());
            }
            return;
        }
    }

    bool interlaced() const { return handle_.gif->Image.Interlace; }

private:
    MemoryReader reader_;
    GifHandle handle_;
};

} // namespace

RgbImage readGif(std::span<const std::uint8_t> file)
{
    GifLines gif(file);
    RgbaImage out;
    out.width = gif.width();
    out.height = gif.height();
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    gif.read([&](int y, int x, int count, const std::uint8_t* rgba) {
        std::copy(rgba, rgba + std::size_t(count) * 4,
                  &out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4]);
    });
    return composedOverBlack(std::move(out));
}

IndexedPicture gifPreview(std::span<const std::uint8_t> file, const PreviewImportOptions& options)
{
    GifLines gif(file);
    if (std::uint64_t(gif.width()) * std::uint64_t(gif.height()) <= WholePicturePixels)
        return previewPictureFrom(readGif(file), options);
    // Lines in the file's order: from the top, or the passes of an
    // interlaced picture one after another, each pixel once.
    PreviewResampler resampler(gif.width(), gif.height(), options.fitting);
    gif.read([&](int y, int x, int count, const std::uint8_t* rgba) { resampler.addRgba(y, rgba, x, 1, count); });
    return resampler.picture(options.dither);
}

} // namespace rw
