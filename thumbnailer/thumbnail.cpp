/*
 * Fits palette pictures to a thumbnail size and turns a command-line argument into a local path.
 * Both picture routes take their dimensions from one helper, so a scaled preview and a drawn track
 * of the same shape come out equally large. Scaling copies palette indices and never blends them.
 * The path code touches no file and reports refusal as an empty string.
 */
#include "thumbnailer/thumbnail.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "plan/track_render.h"
#include "preview/game_palette.h"
#include "preview/preview_image.h"

namespace rw::thumb {

namespace {

struct Size {
    int width;
    int height;
};

Size fittedSize(long w, long h, int size)
{
    size = std::clamp(size, 1, MaxThumbnailSize);
    // Rounded to nearest: 254 x 200 at 128 gives 128 x 101, not 100.
    const long larger = std::max(w, h);
    // A square picture takes size on both sides. The floor of 1 keeps a very thin picture from
    // losing its short side: 1000 x 2 at 128 would round to 0.
    return {.width = w >= h ? size : int(std::max(1L, (w * size * 2 + larger) / (larger * 2))),
            .height = h >= w ? size : int(std::max(1L, (h * size * 2 + larger) / (larger * 2)))};
}

} // namespace

IndexedPicture scaleToFit(const IndexedPicture& picture, int size)
{
    if (picture.isEmpty())
        return {};
    const long w = picture.width();
    const long h = picture.height();
    const auto [tw, th] = fittedSize(w, h, size);

    IndexedPicture out(tw, th);
    for (int y = 0; y < th; ++y) {
        // The centre of the last row still falls inside the source: for 200 rows shrunk to 101, y
        // = 100 gives 201 * 200 / 202 = 199.
        const int sy = int((2L * y + 1) * h / (2L * th));
        const std::uint8_t* source = picture.row(sy);
        for (int x = 0; x < tw; ++x)
            out.setPixel(x, y, source[(2L * x + 1) * w / (2L * tw)]);
    }
    return out;
}

IndexedPicture trackThumbnail(DesignView design, int size)
{
    // Below this the drawing's margins and supports take more than the track.
    constexpr int SmallestDrawn = 48;
    const auto [width, height] = fittedSize(PreviewWidth, PreviewHeight, size);
    if (width < SmallestDrawn)
        return scaleToFit(renderTrack(design, PreviewWidth, PreviewHeight, 0), size);
    return renderTrack(design, width, height, 0);
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string localPathFromArgument(std::string_view argument)
{
    constexpr std::string_view scheme = "file://";
    const bool isUri = argument.size() >= scheme.size()
        && std::equal(scheme.begin(), scheme.end(), argument.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    if (!isUri) {
        // Something like "http://" or "smb://" is not a file we can open.
        const auto colon = argument.find("://");
        if (colon != std::string_view::npos && argument.find('/') > colon)
            return {};
        return std::string(argument);
    }
    std::string_view rest = argument.substr(scheme.size());
    // Only the host goes; its slash stays as the root of the path. Any other host fails the next
    // test.
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/'))
        return {};
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands. "%20" gives 2 * 16
        // + 0 = 32, a space.
        if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 && hexDigit(rest[i + 2]) >= 0) {
            const char decoded = char(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2]));
            // A NUL would quietly cut the path short when it is opened.
            if (decoded == '\0')
                return {};
            path.push_back(decoded);
            // With the loop's own step this passes the whole escape, so decoded text is not
            // decoded again: "%2541" gives "%41".
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return path;
}

} // namespace rw::thumb
