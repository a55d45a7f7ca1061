#include "cli/design_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cli/cli_support.h"
#include "design/track_codec.h"

namespace rw::cli {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text)
{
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
    work.copyFrom(design);
    encodeTrackFile(work);
    appendTrackChecksum(work);
    return std::move(work.buffer());
}

std::string findCompanionPreview(const std::string& designPath)
{
    const fs::path design(designPath);
    const fs::path folder = design.parent_path();
    const std::string wanted = lower(design.stem().string() + ".tp4");

    std::error_code ec;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        throw CliError(folder.empty() ? "." : folder.string(), ec.message());

    std::vector<std::string> matches;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (lower(name) == wanted && entry.is_regular_file(ec))
            matches.push_back(name);
    }
    if (matches.empty())
        return {};
    // Several spellings can coexist on a case-sensitive file system; the
    // game's own spelling wins, then the first in name order.
    std::sort(matches.begin(), matches.end());
    const std::string exact = design.stem().string() + ".TP4";
    const std::string& chosen = std::find(matches.begin(), matches.end(), exact) != matches.end() ? exact : matches.front();
    return (folder / chosen).string();
}

std::string companionPreviewPath(const std::string& designPath)
{
    return fs::path(designPath).replace_extension(".TP4").string();
}

bool isDesignFileName(const std::string& path)
{
    return lower(fs::path(path).extension().string()) == ".td4";
}

} // namespace rw::cli
