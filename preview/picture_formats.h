#pragma once

// The kinds of picture file a preview is imported from. The window, the page
// and the tool each decode with their own decoders (Qt's, the browser's,
// the libraries here), but all of them take these kinds and only these, so
// a picture one front imports is one every front imports.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rw {

enum class PictureFormat { Png, Jpeg, Gif, Bmp };

// The format the file's first bytes say it is in, whatever its name; none
// for anything else, and for the variants the core's readers leave out
// although a front's decoder might read them: CMYK JPEGs, and BMPs that are
// run-length encoded or have an OS/2 second-version header.
std::optional<PictureFormat> pictureFormatOf(std::span<const std::uint8_t> file);

// A file of one of the kinds in a variant the core's readers leave out,
// and why ("CMYK, which is not read"), for the words of its refusal.
struct LeftOutPicture {
    PictureFormat format;
    std::string_view why;
};
std::optional<LeftOutPicture> leftOutPicture(std::span<const std::uint8_t> file);

// The words refusing a file that pictureFormatOf does not take as expected
// (any kind when none is named): "Not a readable BMP picture: run-length
// encoded, which is not read" for a variant left out, else "Not a BMP
// picture", or "Not a PNG, JPEG, GIF or BMP picture".
std::string notAPictureReason(std::span<const std::uint8_t> file, std::optional<PictureFormat> expected = {});

// The names a folder's pictures are taken by, dot included, in lower case:
// ".png", ".jpg", ".jpeg", ".gif", ".bmp".
std::span<const std::string_view> pictureExtensions();

// NAME with one of pictureExtensions() in any letter case.
bool isPictureFileName(std::string_view path);

// The kinds by name, for what a front says of a file that is none of them.
inline constexpr std::string_view PictureFormatNames = "PNG, JPEG, GIF or BMP";

} // namespace rw
