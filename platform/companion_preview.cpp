#include "platform/companion_preview.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/path_names.h"

namespace rw {

namespace fs = std::filesystem;

namespace {

bool isPreviewExtension(std::string_view extension)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    constexpr std::string_view wanted = ".tp4";
    return extension.size() == wanted.size()
        && std::equal(extension.begin(), extension.end(), wanted.begin(),
                      [&](char a, char b) { return lower(a) == b; });
}

} // namespace

std::string companionPreviewName(std::string_view designPath)
{
    return withoutExtension(designPath) + ".TP4";
}

std::string findCompanionPreview(std::string_view designPath)
{
    const std::string exact = companionPreviewName(designPath);
    std::error_code ec;
    if (fs::is_regular_file(exact, ec))
        return exact;

    const fs::path exactPath(exact);
    const fs::path folder = exactPath.has_parent_path() ? exactPath.parent_path() : fs::path(".");
    const std::string stem = fileNamePart(withoutExtension(designPath));
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == stem.size() + 4 && name.starts_with(stem) && isPreviewExtension(fileExtension(name))
            && it->is_regular_file(ec))
            matches.push_back(name);
    }
    if (matches.empty())
        return {};
    std::sort(matches.begin(), matches.end());
    return (exactPath.has_parent_path() ? (folder / matches.front()) : fs::path(matches.front())).string();
}

} // namespace rw
