/*
 * Decodes track design files into memory, encodes designs back into file bytes, and recognises
 * such files by their extension.
 */
#include "cli/design_files.h"

#include <algorithm>
#include <cctype>

#include "cli/cli_support.h"
#include "design/track_codec.h"
#include "platform/path_names.h"

namespace rw::cli {

namespace {

std::string lower(std::string text)
{
    // tolower is undefined for a negative char, so each byte goes in as unsigned.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

MemoryStream readDesignFile(const std::string& path)
{
    MemoryStream file(readWholeFile(path));
    MemoryStream design;
    decodeTrackFile(file, design);
    return design;
}

std::vector<std::uint8_t> encodeDesignFile(const MemoryStream& design)
{
    MemoryStream work;
    // Encoding changes its stream in place, so the caller's design is copied first.
    work.copyFrom(design);
    encodeTrackFile(work);
    appendTrackChecksum(work);
    return std::move(work.buffer());
}

bool isDesignFileName(const std::string& path)
{
    return lower(fileExtension(path)) == ".td4";
}

} // namespace rw::cli
