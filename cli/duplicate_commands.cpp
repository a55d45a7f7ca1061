// duplicates: designs in a collection that are copies of one another, the
// same track under another ride or name, or each other's mirror image.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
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

struct Group {
    const char* kind = "";
    std::vector<std::string> files;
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
                                                       const std::vector<Entry>& bucket, int& status)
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

    // Every group's first file is its smallest path, which is what stands for
    // a group of copies, whatever order the inputs came in.
    const auto byPath = [&paths](const Entry& a, const Entry& b) { return paths[a.path] < paths[b.path]; };
    std::sort(entries.begin(), entries.end(), byPath);

    std::vector<Group> groups;

    // Identical: same whole-design hash, confirmed byte for byte. Each run's
    // first path stands for it in the track comparisons below.
    std::unordered_map<std::uint64_t, std::vector<Entry>> byBytes;
    for (const Entry& entry : entries)
        byBytes[entry.bytes].push_back(entry);
    std::vector<Entry> distinct;
    for (const Entry& entry : entries) {
        auto found = byBytes.find(entry.bytes);
        if (found == byBytes.end())
            continue; // its bucket was already done
        const std::vector<Entry> bucket = std::move(found->second);
        byBytes.erase(found);
        if (bucket.size() == 1) {
            distinct.push_back(bucket.front());
            continue;
        }
        for (const std::vector<std::size_t>& run : confirmIdentical(paths, bucket, status)) {
            distinct.push_back(*std::find_if(bucket.begin(), bucket.end(),
                                             [&](const Entry& e) { return e.path == run.front(); }));
            if (run.size() > 1) {
                Group group{"identical", {}};
                for (const std::size_t path : run)
                    group.files.push_back(paths[path]);
                groups.push_back(std::move(group));
            }
        }
    }
    std::sort(distinct.begin(), distinct.end(), byPath);

    // Same track and mirror image go by the 64-bit hash of the element list:
    // two different tracks meeting by chance in a collection of millions is
    // far less likely than a disk error, so no second reading is spent on it.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byTrack;
    for (const Entry& entry : distinct)
        byTrack[entry.track].push_back(entry.path);
    for (const Entry& entry : distinct) {
        const std::vector<std::size_t>& same = byTrack[entry.track];
        if (same.front() != entry.path)
            continue;
        if (same.size() > 1) {
            Group group{"same track", {}};
            for (const std::size_t path : same)
                group.files.push_back(paths[path]);
            groups.push_back(std::move(group));
        }
        // A track that is its own mirror image has nothing to pair with; each
        // pair is listed once, from its lower hash.
        if (entry.mirror == entry.track || entry.mirror < entry.track)
            continue;
        const auto mirrored = byTrack.find(entry.mirror);
        if (mirrored != byTrack.end())
            groups.push_back({"mirror", {paths[entry.path], paths[mirrored->second.front()]}});
    }

    for (Group& group : groups)
        std::sort(group.files.begin(), group.files.end());
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.files.front() < b.files.front(); });

    if (o.json) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const Group& group : groups)
            out.push_back({{"kind", group.kind}, {"files", group.files}});
        // A file name that is not UTF-8 gets U+FFFD for its bad bytes rather
        // than losing the whole answer.
        std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        for (const Group& group : groups) {
            std::cout << group.kind << ":\n";
            for (const std::string& file : group.files)
                std::cout << "  " << file << '\n';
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
