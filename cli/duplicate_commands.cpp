// duplicates: designs in a collection that are copies of one another, the
// same track under another ride or name, or each other's mirror image.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "design/design_view.h"
#include "design/duplicate_groups.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "design/design_file.h"
#include "transforms/track_digest.h"

namespace rw::cli {

namespace {

struct DuplicateOptions {
    std::vector<std::string> inputs;
    bool json = false;
};

// The design as stored, or nothing when the file is not one the window
// opens, with why in refusal. The bytes compared are those stored, not what
// opening would repair.
std::optional<std::vector<std::uint8_t>> readDesign(const std::string& path, std::string& refusal)
{
    StoredDesign stored = readStoredDesign(path, readFileCapped(path, MaxInputFileSize));
    if (!stored.isDesign()) {
        refusal = std::move(stored.refusal);
        return std::nullopt;
    }
    return std::move(stored.check.design);
}

// The track digests a pass has met, roughly: one bit for each, at a place
// the digest picks among about eight a file, set by whichever thread meets
// it. A bit set by another track only costs a digest of the whole design
// that was not needed; the groups never depend on it.
class SeenTracks {
public:
    explicit SeenTracks(std::size_t files)
    {
        std::size_t words = 1;
        while (words * 64 < files * 8)
            words *= 2;
        bits_ = std::vector<std::atomic<std::uint64_t>>(words);
    }

    // Whether the track was met before this call.
    bool metBefore(std::uint64_t track)
    {
        const std::uint64_t at = (track ^ track >> 29) & (bits_.size() * 64 - 1);
        const std::uint64_t bit = std::uint64_t(1) << (at % 64);
        return bits_[at / 64].fetch_or(bit, std::memory_order_relaxed) & bit;
    }

private:
    std::vector<std::atomic<std::uint64_t>> bits_;
};

// What a pass over files brings back: a digest, or why the file gave none.
struct Digested {
    std::string refusal;
    std::optional<std::uint64_t> track, mirror, content;
};

// Runs digest over paths on every core and hands each result to keep, in
// order; a file that gives none is reported and its status counted.
template <typename Digest, typename Keep>
int digestFiles(const PathList& paths, Digest digest, Keep keep)
{
    return forEachFileInOrderIndexed<Digested>(
        paths,
        [&](const std::string& path) {
            Digested digested;
            if (const std::optional<std::vector<std::uint8_t>> design = readDesign(path, digested.refusal))
                digest(*design, digested);
            return digested;
        },
        [&](std::size_t index, const std::string& path, Digested& digested) {
            if (!digested.refusal.empty()) {
                reportError(path, digested.refusal);
                return int(Problem);
            }
            keep(index, digested);
            return int(Success);
        });
}

int runDuplicates(const DuplicateOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    // Ranks in path order, so that the first file, which stands for a group
    // of copies, is its smallest path whatever order the inputs came in.
    // Places, not a sorted copy of the paths: a collection's paths are the
    // most memory the command holds.
    std::vector<std::uint32_t> byPath(inputs.size());
    for (std::size_t i = 0; i < byPath.size(); ++i)
        byPath[i] = std::uint32_t(i);
    std::stable_sort(byPath.begin(), byPath.end(), [&](std::uint32_t a, std::uint32_t b) { return inputs.before(a, b); });
    const auto pathOf = [&](std::size_t rank) { return inputs[byPath[rank]]; };

    // The tracks first, and all the bytes only of a design whose track the
    // pass has (probably) met before: in most collections few tracks come
    // twice, and digesting every design whole was a third of the work.
    std::vector<DesignDigest> digests;
    std::vector<bool> hasContent;
    digests.reserve(inputs.size());
    SeenTracks seen(inputs.size());
    // Dropped after this pass, to make room for what the next steps hold.
    std::vector<std::uint32_t> rankOf(inputs.size());
    for (std::size_t rank = 0; rank < byPath.size(); ++rank)
        rankOf[byPath[rank]] = std::uint32_t(rank);
    int status = digestFiles(
        inputs,
        [&seen](std::span<const std::uint8_t> design, Digested& d) {
            const DesignView view(design);
            const TrackHashes hashes = trackAndMirrorHashes(view);
            d.track = hashes.track;
            d.mirror = hashes.mirror;
            if (seen.metBefore(*d.track))
                d.content = bytesHash(design);
        },
        [&](std::size_t input, const Digested& d) {
            digests.push_back({rankOf[input], *d.track, *d.mirror, d.content.value_or(0)});
            hasContent.push_back(d.content.has_value());
        });
    rankOf = {};
    seen = SeenTracks(0);

    // Then the bytes of the designs that share a track and were the first
    // of it read, or came too soon after to know.
    std::vector<std::size_t> unread;
    for (const std::size_t i : sharingTrack(digests))
        if (!hasContent[i])
            unread.push_back(i);
    PathList unreadPaths;
    for (const std::size_t i : unread)
        unreadPaths.add(pathOf(digests[i].file));
    status = std::max(status, digestFiles(
                                  unreadPaths,
                                  [](std::span<const std::uint8_t> design, Digested& d) { d.content = bytesHash(design); },
                                  [&](std::size_t at, const Digested& d) { digests[unread[at]].content = *d.content; }));

    // Designs whose digests agree are compared byte for byte. A file that
    // can no longer be read is reported and dropped.
    const auto confirm = [&](std::span<const std::size_t> files) {
        std::vector<std::vector<std::size_t>> runs;
        std::vector<std::vector<std::uint8_t>> representatives;
        for (const std::size_t file : files) {
            std::optional<std::vector<std::uint8_t>> design;
            try {
                std::string refusal;
                design = readDesign(pathOf(file), refusal);
                if (!design) {
                    reportError(pathOf(file), refusal);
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
                runs.push_back({file});
            } else {
                runs[std::size_t(same - representatives.begin())].push_back(file);
            }
        }
        return runs;
    };
    const std::vector<DuplicateGroup> groups = groupDuplicates(std::move(digests), confirm);

    const auto kindName = [](DuplicateKind kind) {
        return kind == DuplicateKind::Identical ? "identical" : kind == DuplicateKind::SameTrack ? "same track" : "mirror";
    };
    if (o.json) {
        // One group at a time, so that the answer for a huge collection is
        // never held whole.
        std::cout << '[';
        for (std::size_t i = 0; i < groups.size(); ++i) {
            JsonWriter json;
            json.beginObject().key("kind").value(kindName(groups[i].kind)).key("files").beginArray();
            for (const std::size_t file : groups[i].files)
                json.value(shownPath(pathOf(file)));
            json.endArray().endObject();
            std::cout << (i ? "," : "") << json.text();
        }
        std::cout << "]\n";
    } else {
        for (const DuplicateGroup& group : groups) {
            std::cout << kindName(group.kind) << ":\n";
            for (const std::size_t file : group.files)
                std::cout << "  " << shownPath(pathOf(file)) << '\n';
        }
    }
    return status;
}

} // namespace

void addDuplicateCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<DuplicateOptions>();
    CLI::App* d = app.add_subcommand(
        "duplicates", "List groups of designs that are the same: \"identical\" (the same decoded bytes),\n"
                      "\"same track\" (the same pieces, other ride, vehicle, colours or name; one file of\n"
                      "each identical group) and \"mirror\" (one track is the other's mirror image).\n"
                      "Files that cannot be read or are refused are reported and left out.");
    d->add_option("PATH", options->inputs, "Track designs (.TD4) or folders of them")->required();
    d->add_flag("--json", options->json, "Print [{\"kind\": ..., \"files\": [...]}, ...]");
    addJobsOption(*d, run);
    d->callback([&selected, options] { selected = [options] { return runDuplicates(*options); }; });
}

} // namespace rw::cli
