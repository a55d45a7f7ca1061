#include "platform/companion_preview.h"

#include <filesystem>

#include "platform/path_names.h"

namespace rw {

namespace fs = std::filesystem;

std::string companionPreviewName(std::string_view designPath)
{
    return withoutExtension(designPath) + ".TP4";
}

std::string findCompanionPreview(std::string_view designPath)
{
    // ".tp4" has only four spellings in letter case, so looking each up is
    // far cheaper than listing the folder, which would make a pass over a
    // folder of N designs cost N listings of N names. Name order puts the
    // upper-case spelling first, as companionPreviewName() writes it.
    const std::string stem = withoutExtension(designPath);
    std::error_code ec;
    for (const char* extension : {".TP4", ".Tp4", ".tP4", ".tp4"}) {
        const std::string candidate = stem + extension;
        if (fs::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

} // namespace rw
