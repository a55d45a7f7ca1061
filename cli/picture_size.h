#pragma once

// The --size of the commands that draw pictures, read one way for all of
// them: N for N x N pixels, or WIDTHxHEIGHT.

#include <string>

namespace CLI {
class App;
}

namespace rw::cli {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// What is wrong with text as a size, or nothing when it is one: N or WxH,
// each side from 16 to 4096 pixels.
std::string checkPictureSize(const std::string& text);

// The size text gives, once checkPictureSize has passed it; fallback for an
// empty text (the option not given).
PictureSize pictureSize(const std::string& text, PictureSize fallback);

// --size on command, into text; fallback is the size without it.
void addPictureSizeOption(CLI::App& command, std::string& text, PictureSize fallback);

} // namespace rw::cli
