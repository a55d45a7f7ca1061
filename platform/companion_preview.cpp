#include "platform/companion_preview.h"

#include <filesystem>

#include "platform/path_names.h"

namespace rw {

namespace fs = std::filesystem;

std::string companionPreviewName(std::string_view designPath)
{
    return withoutExtension(designPath) + ".TP4";
}

std::array<std::string, 4> companionPreviewCandidates(std::string_view designPath)
{
    const std::string stem = withoutExtension(designPath);
    // Name order puts the upper-case spelling first, as companionPreviewName()
    // writes it.
    return {stem + ".TP4", stem + ".Tp4", stem + ".tP4", stem + ".tp4"};
}

std::string findCompanionPreview(std::string_view designPath)
{
    // ".tp4" has only four spellings in letter case, so looking each up is
    // far cheaper than listing the folder, which would make a pass over a
    // folder of N designs cost N listings of N names.
    std::error_code ec;
    for (std::string& candidate : companionPreviewCandidates(designPath))
        if (fs::is_regular_file(candidate, ec))
            return std::move(candidate);
    return {};
}

} // namespace rw
