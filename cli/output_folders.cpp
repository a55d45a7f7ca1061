#include "cli/output_folders.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/letter_case.h"
#include "platform/native_path.h"
#include "platform/path_names.h"

namespace rw::cli {

namespace {

std::string foldedName(const std::string& path) { return inLowerCase(withoutExtension(fileNamePart(path))); }

// The folder a path is in, spelt one way however it was written ("a/./b",
// "a/b/"), to tell whether two inputs share it.
std::string folderOf(const std::string& path)
{
    return utf8Path(nativePath(path).parent_path().lexically_normal());
}

} // namespace

std::string inputFolders(const PathList& inputs, std::size_t index)
{
    const std::string path = inputs[index];
    if (const std::size_t walked = inputs.walkedLength(index)) {
        // Below the folder named the walk joins names with "/" on every
        // system (walkedPath).
        std::string_view below = std::string_view(path).substr(walked);
        below.remove_prefix(std::min(below.find_first_not_of("/\\"), below.size()));
        const std::size_t last = below.rfind('/');
        return last == std::string_view::npos ? std::string() : std::string(below.substr(0, last));
    }
    std::string folders;
    for (const std::filesystem::path& part : nativePath(path).parent_path().lexically_normal().relative_path()) {
        if (part.empty() || part == "." || part == "..")
            continue;
        if (!folders.empty())
            folders += '/';
        folders += utf8Path(part);
    }
    return folders;
}

std::unordered_map<std::string, std::string> keptFolders(const PathList& inputs)
{
    // By a hash of each name first, so that a run over 100,000 designs does
    // not hold all their names twice; the few inputs whose hashes meet are
    // then told apart by name.
    std::vector<std::pair<std::size_t, std::size_t>> byHash;
    byHash.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        byHash.emplace_back(std::hash<std::string>{}(foldedName(inputs[i])), i);
    std::sort(byHash.begin(), byHash.end());

    std::unordered_map<std::string, std::string> kept;
    for (std::size_t first = 0, end; first < byHash.size(); first = end) {
        for (end = first + 1; end < byHash.size() && byHash[end].first == byHash[first].first;)
            ++end;
        if (end - first < 2)
            continue;
        // Name, folder, index: one name's inputs together.
        std::vector<std::tuple<std::string, std::string, std::size_t>> sharing;
        for (std::size_t at = first; at < end; ++at) {
            const std::string path = inputs[byHash[at].second];
            sharing.emplace_back(foldedName(path), folderOf(path), byHash[at].second);
        }
        std::sort(sharing.begin(), sharing.end());
        for (std::size_t one = 0, next; one < sharing.size(); one = next) {
            bool severalFolders = false;
            for (next = one + 1; next < sharing.size() && std::get<0>(sharing[next]) == std::get<0>(sharing[one]);
                 ++next)
                severalFolders = severalFolders || std::get<1>(sharing[next]) != std::get<1>(sharing[one]);
            if (!severalFolders)
                continue;
            for (std::size_t at = one; at < next; ++at) {
                const std::size_t index = std::get<2>(sharing[at]);
                std::string folders = inputFolders(inputs, index);
                if (!folders.empty())
                    kept.emplace(inputs[index], std::move(folders));
            }
        }
    }
    return kept;
}

} // namespace rw::cli
