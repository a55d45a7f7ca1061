#include "cli/input_walk.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "cli/run_state.h"
#include "platform/companion_preview.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_names.h"
#include "preview/picture_formats.h"

namespace rw::cli {

namespace {

void reportUnreadableFolder(const std::string& folder, const std::error_code& error)
{
    reportError(folder, error.message() + " (this folder's files were left out)");
    detail::run().walkFailed = true;
}

} // namespace

bool walkFailedThisRun() { return detail::run().walkFailed; }

PathList expandInputs(const std::vector<std::string>& paths, FolderFiles files, FolderListing* listing)
{
    namespace fs = std::filesystem;
    PathList expanded;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(nativePath(path), error)) {
            expanded.add(path);
            continue;
        }
        // One folder open at a time, its sub-folders kept for later: a
        // folder that cannot be read is said, with the system's reason, and
        // the rest of the walk goes on (a recursive iterator stops at the
        // first error and gives back nothing it found).
        const std::size_t first = expanded.size();
        bool walkFailed = false;
        // Every folder entered, by what it is rather than by its name: links
        // are not followed, but a bind mount (or a link the system follows
        // unasked) can still lead back to a folder walked already, which is
        // then left out instead of walked again, round and round.
        std::map<FolderIdentity, std::string> entered;
        std::vector<fs::path> folders{nativePath(path)};
        while (!folders.empty()) {
            const fs::path folder = std::move(folders.back());
            folders.pop_back();
            const std::string shown = walkedPath(folder, path);
            if (const std::optional<FolderIdentity> identity = folderIdentity(utf8Path(folder))) {
                const auto [at, added] = entered.try_emplace(*identity, shown);
                if (!added) {
                    reportError(shown, "The same folder as " + at->second + " (walked once)");
                    continue;
                }
            }
            fs::directory_iterator it(folder, error);
            for (; !error && it != fs::directory_iterator(); it.increment(error)) {
                // Asked of the entry, which knows its type from the folder's
                // listing: symlink_status() would ask the disk again for
                // every file. A link to a folder is not followed; on Windows
                // a folder link or junction shows as a folder, and only the
                // folder's own attributes tell.
                std::error_code ignored;
                const bool link = it->is_symlink(ignored);
                if (!link && it->is_directory(ignored) && !isFolderLink(utf8Path(it->path()))) {
                    folders.push_back(it->path());
                    continue;
                }
                const std::string name = utf8Path(it->path().filename());
                const bool preview = isPreviewFileName(name);
                const bool wanted = files == FolderFiles::Pictures
                                      ? isPictureFileName(name)
                                      : isDesignFileName(name) || (preview && files == FolderFiles::DesignsAndPreviews);
                const bool regular = it->is_regular_file(ignored);
                if (!regular && !wanted)
                    continue;
                if (listing && regular) {
                    std::string parent = walkedPath(it->path().parent_path(), path);
                    if (listing->folders_.empty() || listing->folders_.back() != parent)
                        listing->folders_.push_back(std::move(parent));
                    if (preview)
                        listing->previews_.push_back(walkedPath(it->path(), path));
                }
                // What is named like an input and is not a file (a pipe, a
                // device, a link to nothing or round to itself) is an input
                // all the same: reading it refuses it, with the reason, as
                // it would had the user named it, and without opening it.
                if (wanted)
                    expanded.add(walkedPath(it->path(), path), path.size());
            }
            if (error) {
                reportUnreadableFolder(shown, error);
                walkFailed = true;
                error.clear();
            }
        }
        // An empty folder is kept too: the user named it, and hearing that
        // it gave nothing beats a silent success. One that could not be
        // read has been reported already.
        if (expanded.size() == first) {
            if (!walkFailed)
                expanded.add(path);
            continue;
        }
        expanded.sortFrom(first);
    }
    if (listing) {
        for (std::vector<std::string>* sorted : {&listing->folders_, &listing->previews_}) {
            std::sort(sorted->begin(), sorted->end());
            sorted->erase(std::unique(sorted->begin(), sorted->end()), sorted->end());
        }
    }
    return expanded;
}

std::string FolderListing::companionPreview(const std::string& designPath) const
{
    namespace fs = std::filesystem;
    if (!std::binary_search(folders_.begin(), folders_.end(), utf8Path(nativePath(designPath).parent_path())))
        return findCompanionPreview(designPath);
    for (std::string& candidate : companionPreviewCandidates(designPath))
        if (std::binary_search(previews_.begin(), previews_.end(), candidate))
            return std::move(candidate);
    return {};
}

} // namespace rw::cli
