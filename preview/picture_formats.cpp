#include "preview/picture_formats.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/path_names.h"

namespace rw {

namespace {

bool startsWith(std::span<const std::uint8_t> file, std::initializer_list<std::uint8_t> signature)
{
    return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

constexpr std::array<std::string_view, 5> Extensions = {".png", ".jpg", ".jpeg", ".gif", ".bmp"};

} // namespace

std::optional<PictureFormat> pictureFormatOf(std::span<const std::uint8_t> file)
{
    if (startsWith(file, {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}))
        return PictureFormat::Png;
    // The start-of-image marker and the start of the next marker.
    if (startsWith(file, {0xff, 0xd8, 0xff}))
        return PictureFormat::Jpeg;
    if (startsWith(file, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(file, {'G', 'I', 'F', '8', '9', 'a'}))
        return PictureFormat::Gif;
    // "BM" alone starts many a text; the size of the header that follows
    // the 14-byte file header is one of the few a BMP has (the OS/2 header,
    // 12 bytes, up to the fifth version's 124), little-endian.
    if (startsWith(file, {'B', 'M'}) && file.size() >= 18) {
        const std::uint32_t header = std::uint32_t(file[14]) | std::uint32_t(file[15]) << 8
                                   | std::uint32_t(file[16]) << 16 | std::uint32_t(file[17]) << 24;
        for (const std::uint32_t size : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
            if (header == size)
                return PictureFormat::Bmp;
    }
    return std::nullopt;
}

std::span<const std::string_view> pictureExtensions() { return Extensions; }

bool isPictureFileName(std::string_view path)
{
    return std::any_of(Extensions.begin(), Extensions.end(),
                       [&](std::string_view extension) { return hasExtension(path, extension); });
}

} // namespace rw
