#include "preview/picture_formats.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/path_names.h"

namespace rw {

namespace {

bool startsWith(std::span<const std::uint8_t> file, std::initializer_list<std::uint8_t> signature)
{
    return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

constexpr std::array<std::string_view, 5> Extensions = {".png", ".jpg", ".jpeg", ".gif", ".bmp"};

std::uint32_t littleEndian(std::span<const std::uint8_t> file, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | file[at + std::size_t(i)];
    return value;
}

// Why a file that starts as a BMP is not one the core's reader decodes, or
// nothing when it is: that takes a header of a version it knows and, for
// the headers that have one, pixels stored as they are (BI_RGB) or by bit
// masks (BI_BITFIELDS). "BM" alone also starts many a text, which the
// header's size tells apart.
std::optional<std::string_view> bmpLeftOut(std::span<const std::uint8_t> file)
{
    if (file.size() < 18)
        return "cut short in its header";
    const std::uint32_t header = littleEndian(file, 14, 4);
    if (header == 12)
        return std::nullopt;
    if (header == 16 || header == 64)
        return "an OS/2 second-version BMP, which is not read";
    if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return "no BMP header";
    if (file.size() < 34)
        return "cut short in its header";
    switch (littleEndian(file, 30, 4)) {
    case 0:
    case 3:
        return header == 52 ? std::optional<std::string_view>("a BMP header of 52 bytes, which is not read")
                            : std::nullopt;
    case 1:
    case 2:
        return "run-length encoded, which is not read";
    default:
        return "compressed in a way that is not read";
    }
}

// The number of colour components of a JPEG's frame, from its first
// start-of-frame marker; none when the file ends before one. The tool's
// decoder gives RGB only from greyscale (1) and colour (3) frames, not from
// the CMYK of print work (4).
std::optional<int> jpegComponents(std::span<const std::uint8_t> file)
{
    std::size_t at = 2; // past the start-of-image marker
    while (at + 1 < file.size()) {
        if (file[at] != 0xff)
            return std::nullopt;
        const std::uint8_t marker = file[at + 1];
        at += 2;
        if (marker == 0xff) { // fill before a marker
            --at;
            continue;
        }
        // Markers that stand alone: restarts, and the temporary one.
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
            continue;
        if (at + 2 > file.size())
            return std::nullopt;
        const std::size_t length = std::size_t(file[at]) << 8 | file[at + 1];
        // Start of frame: every 0xC0 to 0xCF but the tables (C4, CC) and C8.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return at + 8 <= file.size() ? std::optional<int>(file[at + 7]) : std::nullopt;
        if (length < 2)
            return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

// Why a file that starts as a JPEG is not one the core's reader decodes, or
// nothing when it is (or when it ends before its frame, for the reader to
// refuse as cut short).
std::optional<std::string_view> jpegLeftOut(std::span<const std::uint8_t> file)
{
    const std::optional<int> components = jpegComponents(file);
    if (!components || *components == 1 || *components == 3)
        return std::nullopt;
    return *components == 4 ? "CMYK, which is not read" : "of an unusual number of colours";
}

} // namespace

std::optional<PictureFormat> pictureFormatOf(std::span<const std::uint8_t> file)
{
    if (startsWith(file, {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}))
        return PictureFormat::Png;
    if (startsWith(file, {0xff, 0xd8, 0xff}))
        return jpegLeftOut(file) ? std::nullopt : std::optional(PictureFormat::Jpeg);
    if (startsWith(file, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(file, {'G', 'I', 'F', '8', '9', 'a'}))
        return PictureFormat::Gif;
    if (startsWith(file, {'B', 'M'}) && !bmpLeftOut(file))
        return PictureFormat::Bmp;
    return std::nullopt;
}

std::optional<LeftOutPicture> leftOutPicture(std::span<const std::uint8_t> file)
{
    if (startsWith(file, {0xff, 0xd8, 0xff}))
        if (const auto why = jpegLeftOut(file))
            return LeftOutPicture{PictureFormat::Jpeg, *why};
    // A text that starts with "BM" is no BMP at all, not a BMP left out.
    if (startsWith(file, {'B', 'M'}) && file.size() >= 18)
        if (const auto why = bmpLeftOut(file); why && *why != "no BMP header")
            return LeftOutPicture{PictureFormat::Bmp, *why};
    return std::nullopt;
}

std::string notAPictureReason(std::span<const std::uint8_t> file, std::optional<PictureFormat> expected)
{
    const auto name = [](PictureFormat format) {
        constexpr const char* names[] = {"PNG", "JPEG", "GIF", "BMP"};
        return std::string(names[int(format)]);
    };
    const std::optional<LeftOutPicture> leftOut = leftOutPicture(file);
    if (leftOut && (!expected || *expected == leftOut->format))
        return "Not a readable " + name(leftOut->format) + " picture: " + std::string(leftOut->why);
    return "Not a " + (expected ? name(*expected) : std::string(PictureFormatNames)) + " picture";
}

std::span<const std::string_view> pictureExtensions() { return Extensions; }

bool isPictureFileName(std::string_view path)
{
    return std::any_of(Extensions.begin(), Extensions.end(),
                       [&](std::string_view extension) { return hasExtension(path, extension); });
}

} // namespace rw
