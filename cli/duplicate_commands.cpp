// duplicates: designs in a collection that are copies of one another, the
// same track under another ride or name, or each other's mirror image.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "design/design_view.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "session/design_file.h"
#include "transforms/track_mirror.h"

namespace rw::cli {

namespace {

struct DuplicateOptions {
    std::vector<std::string> inputs;
    bool json = false;
};

// Only hashes are kept per file, so that a collection of any size fits in
// memory; designs are read again only where two of them share a hash.
struct Entry {
    std::size_t path = 0;
    std::uint64_t bytes = 0;
    std::uint64_t track = 0;
    std::uint64_t mirror = 0;
};

// Files are indexes into the paths, so that a group of thousands holds no
// copies of their names.
struct Group {
    const char* kind = "";
    std::vector<std::size_t> files;
};

// The design as stored, or nothing when the file is not one the window
// opens, with why in refusal. The bytes compared are those stored, not what
// opening would repair.
std::optional<std::vector<std::uint8_t>> readDesign(const std::string& path, std::string& refusal)
{
    DesignFileCheck check = checkDesignFile(readFileCapped(path, MaxInputFileSize));
    if (check.kind != DesignFileKind::Design) {
        refusal = refusalText(check.kind, fileNamePart(path));
        return std::nullopt;
    }
    return std::move(check.design);
}

// Splits entries sharing a hash into runs of byte-equal designs, each run in
// path order. A file that can no longer be read is reported and dropped.
std::vector<std::vector<std::size_t>> confirmIdentical(const std::vector<std::string>& paths,
                                                       std::span<const Entry> bucket, int& status)
{
    std::vector<std::vector<std::size_t>> runs;
    std::vector<std::vector<std::uint8_t>> representatives;
    for (const Entry& entry : bucket) {
        std::optional<std::vector<std::uint8_t>> design;
        try {
            std::string refusal;
            design = readDesign(paths[entry.path], refusal);
            if (!design) {
                reportError(paths[entry.path], refusal);
                status = std::max(status, int(Problem));
            }
        } catch (const FileError& e) {
            reportError(e.path(), e.reason());
            status = std::max(status, int(Failure));
        }
        if (!design)
            continue;
        const auto same = std::find(representatives.begin(), representatives.end(), *design);
        if (same == representatives.end()) {
            representatives.push_back(std::move(*design));
            runs.push_back({entry.path});
        } else {
            runs[std::size_t(same - representatives.begin())].push_back(entry.path);
        }
    }
    return runs;
}

int runDuplicates(const DuplicateOptions& o)
{
    const std::vector<std::string> paths = expandInputs(o.inputs);
    std::vector<Entry> entries;
    entries.reserve(paths.size());
    // The hashes are worked out on every core; only they come back.
    struct Hashed {
        std::string refusal;
        std::optional<Entry> entry;
    };
    int status = forEachFileInOrder<Hashed>(
        paths,
        [](const std::string& path) {
            Hashed hashed;
            const std::optional<std::vector<std::uint8_t>> design = readDesign(path, hashed.refusal);
            if (design) {
                const DesignView view(*design);
                hashed.entry = Entry{0, bytesHash(*design), trackHash(view), trackHash(view, mirrorElementCode)};
            }
            return hashed;
        },
        [&](const std::string& path, Hashed& hashed) {
            const std::size_t at = std::size_t(&path - paths.data());
            if (!hashed.entry) {
                reportError(path, hashed.refusal);
                return int(Problem);
            }
            hashed.entry->path = at;
            entries.push_back(*hashed.entry);
            return int(Success);
        });

    // Groups are runs of equal hashes in sorted copies of the entries, which
    // hold a collection of 100,000 in a few megabytes where a map of lists
    // took several times that. Within a run, files are in path order, so the
    // first file, which stands for a group of copies, is its smallest path
    // whatever order the inputs came in.
    const auto pathLess = [&paths](std::size_t a, std::size_t b) { return paths[a] < paths[b]; };
    const auto sortBy = [&](std::vector<Entry>& list, std::uint64_t Entry::*hash) {
        std::sort(list.begin(), list.end(), [&](const Entry& a, const Entry& b) {
            return a.*hash != b.*hash ? a.*hash < b.*hash : pathLess(a.path, b.path);
        });
    };
    // Calls each with every run of entries that share hash.
    const auto forEachRun = [](const std::vector<Entry>& list, std::uint64_t Entry::*hash, auto each) {
        for (std::size_t begin = 0, end = 0; begin < list.size(); begin = end) {
            for (end = begin + 1; end < list.size() && list[end].*hash == list[begin].*hash;)
                ++end;
            each(std::span<const Entry>(list.data() + begin, end - begin));
        }
    };

    std::vector<Group> groups;

    // Identical: same whole-design hash, confirmed byte for byte. Each run's
    // first path stands for it in the track comparisons below.
    sortBy(entries, &Entry::bytes);
    std::vector<Entry> distinct;
    forEachRun(entries, &Entry::bytes, [&](std::span<const Entry> bucket) {
        if (bucket.size() == 1) {
            distinct.push_back(bucket.front());
            return;
        }
        for (const std::vector<std::size_t>& run : confirmIdentical(paths, bucket, status)) {
            distinct.push_back(*std::find_if(bucket.begin(), bucket.end(),
                                             [&](const Entry& e) { return e.path == run.front(); }));
            if (run.size() > 1)
                groups.push_back({"identical", run});
        }
    });
    entries = {};

    // Same track and mirror image go by the 64-bit hash of the element list:
    // two different tracks meeting by chance in a collection of millions is
    // far less likely than a disk error, so no second reading is spent on it.
    sortBy(distinct, &Entry::track);
    const auto firstWithTrack = [&](std::uint64_t track) -> const Entry* {
        const auto found = std::lower_bound(distinct.begin(), distinct.end(), track,
                                            [](const Entry& e, std::uint64_t t) { return e.track < t; });
        return found != distinct.end() && found->track == track ? &*found : nullptr;
    };
    forEachRun(distinct, &Entry::track, [&](std::span<const Entry> same) {
        if (same.size() > 1) {
            Group group{"same track", {}};
            for (const Entry& entry : same)
                group.files.push_back(entry.path);
            groups.push_back(std::move(group));
        }
        // A track that is its own mirror image has nothing to pair with; each
        // pair is listed once, from its lower hash.
        const Entry& first = same.front();
        if (first.mirror == first.track || first.mirror < first.track)
            return;
        if (const Entry* mirrored = firstWithTrack(first.mirror))
            groups.push_back({"mirror", {first.path, mirrored->path}});
    });

    for (Group& group : groups)
        std::sort(group.files.begin(), group.files.end(), pathLess);
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const Group& a, const Group& b) { return pathLess(a.files.front(), b.files.front()); });

    if (o.json) {
        // One group at a time, so that the answer for a huge collection is
        // never held whole.
        std::cout << '[';
        for (std::size_t i = 0; i < groups.size(); ++i) {
            JsonWriter json;
            json.beginObject().key("kind").value(groups[i].kind).key("files").beginArray();
            for (const std::size_t file : groups[i].files)
                json.value(paths[file]);
            json.endArray().endObject();
            std::cout << (i ? "," : "") << json.text();
        }
        std::cout << "]\n";
    } else {
        for (const Group& group : groups) {
            std::cout << group.kind << ":\n";
            for (const std::size_t file : group.files)
                std::cout << "  " << paths[file] << '\n';
        }
    }
    return status;
}

} // namespace

void addDuplicateCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<DuplicateOptions>();
    CLI::App* d = app.add_subcommand(
        "duplicates", "List groups of designs that are the same: \"identical\" (the same decoded bytes),\n"
                      "\"same track\" (the same pieces, other ride, vehicle, colours or name; one file of\n"
                      "each identical group) and \"mirror\" (one track is the other's mirror image).\n"
                      "Files that cannot be read or are refused are reported and left out.");
    d->add_option("PATH", options->inputs, "Track designs (.TD4) or folders of them")->required();
    d->add_flag("--json", options->json, "Print [{\"kind\": ..., \"files\": [...]}, ...]");
    d->callback([&selected, options] { selected = [options] { return runDuplicates(*options); }; });
}

} // namespace rw::cli
