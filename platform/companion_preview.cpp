#include "platform/companion_preview.h"

#include <filesystem>

#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_names.h"

namespace rw {

namespace fs = std::filesystem;

namespace {

// The stem with ".T?4" in its four letter cases; name order puts the
// upper-case spelling first, as the ...Name() functions write it.
std::array<std::string, 4> spellings(std::string_view path, char kind)
{
    const std::string stem = withoutExtension(path);
    const char upper = char(kind - 'a' + 'A');
    return {stem + ".T" + upper + "4", stem + ".T" + kind + "4", stem + ".t" + upper + "4", stem + ".t" + kind + "4"};
}

std::string firstExisting(std::array<std::string, 4> candidates, bool anything = false)
{
#ifdef _WIN32
    // Letter case does not matter here: one look-up finds any spelling, and
    // gives the name as the folder lists it. Asking for the other three
    // would ask the disk three times more for each design without one.
    return fileAsListed(candidates[0], anything);
#else
    // Only four spellings in letter case, so looking each up is far cheaper
    // than listing the folder, which would make a pass over a folder of N
    // designs cost N listings of N names.
    std::error_code ec;
    for (std::string& candidate : candidates) {
        const fs::path native = nativePath(candidate);
        if (anything ? fs::exists(fs::symlink_status(native, ec)) : fs::is_regular_file(native, ec))
            return nameAsListed(candidate);
    }
    return {};
#endif
}

} // namespace

std::string companionPreviewName(std::string_view designPath)
{
    return withoutExtension(designPath) + ".TP4";
}

std::array<std::string, 4> companionPreviewCandidates(std::string_view designPath)
{
    return spellings(designPath, 'p');
}

std::string findCompanionPreview(std::string_view designPath)
{
    return firstExisting(companionPreviewCandidates(designPath));
}

std::string companionPreviewToRead(std::string_view designPath)
{
    return firstExisting(companionPreviewCandidates(designPath), true);
}

std::string companionDesignName(std::string_view previewPath)
{
    return withoutExtension(previewPath) + ".TD4";
}

std::array<std::string, 4> companionDesignCandidates(std::string_view previewPath)
{
    return spellings(previewPath, 'd');
}

std::string findCompanionDesign(std::string_view previewPath)
{
    return firstExisting(companionDesignCandidates(previewPath));
}

} // namespace rw
