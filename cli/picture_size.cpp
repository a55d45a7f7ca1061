/*
 * Checks a picture size given as text and turns it into numbers; the check made during option
 * parsing and the later conversion share one pattern, so they agree on the form.
 */
#include "cli/picture_size.h"

#include <regex>

#include <CLI/CLI.hpp>

namespace rw::cli {

namespace {

constexpr int SmallestSide = 16;
constexpr int LargestSide = 4096;

// Five digits at most, so that a side too large is refused as too large and
// never overflows on the way.
const std::regex& sizeForm()
{
    static const std::regex form("([0-9]{1,5})(?:x([0-9]{1,5}))?");
    return form;
}

} // namespace

std::string checkPictureSize(const std::string& text)
{
    std::smatch m;
    if (!std::regex_match(text, m, sizeForm()))
        return "a size is N for N x N pixels, or WIDTHxHEIGHT, for example 254x200";
    // Group 2 is unmatched for a plain N and is skipped: 300 has one side to check, while 300x8
    // passes on 300 and fails on 8.
    for (int i : {1, 2}) {
        if (!m[i].matched)
            continue;
        const int side = std::stoi(m[i].str());
        if (side < SmallestSide || side > LargestSide)
            return "each side is from " + std::to_string(SmallestSide) + " to " + std::to_string(LargestSide)
                 + " pixels";
    }
    return {};
}

PictureSize pictureSize(const std::string& text, PictureSize fallback)
{
    std::smatch m;
    // Only the form is tested here, so 5x5 would give 5 by 5: the range rests on checkPictureSize.
    if (text.empty() || !std::regex_match(text, m, sizeForm()))
        return fallback;
    const int width = std::stoi(m[1].str());
    return {width, m[2].matched ? std::stoi(m[2].str()) : width};
}

void addPictureSizeOption(CLI::App& command, std::string& text, PictureSize fallback)
{
    const std::string preset = std::to_string(fallback.width) + "x" + std::to_string(fallback.height);
    // CLI11 keeps a reference to text, which must outlive parsing.
    command
        .add_option("--size", text,
                    "Picture size in pixels, N for N x N or WIDTHxHEIGHT\n(default " + preset
                        + ", a preview's size)")
        ->type_name("SIZE")
        ->check(CLI::Validator(checkPictureSize, ""));
}

} // namespace rw::cli
