#include "design/duplicate_groups.h"

#include <algorithm>

namespace rw {

namespace {

// Digests in runs of one track, each run in rank order.
void sortByTrack(std::vector<DesignDigest>& digests)
{
    std::sort(digests.begin(), digests.end(), [](const DesignDigest& a, const DesignDigest& b) {
        return a.track != b.track ? a.track < b.track : a.file < b.file;
    });
}

// Calls each with every run of digests that agree by same.
template <typename Same, typename Each>
void forEachRun(std::span<const DesignDigest> digests, Same same, Each each)
{
    for (std::size_t begin = 0, end = 0; begin < digests.size(); begin = end) {
        for (end = begin + 1; end < digests.size() && same(digests[end], digests[begin]);)
            ++end;
        each(digests.subspan(begin, end - begin));
    }
}

bool sameTrack(const DesignDigest& a, const DesignDigest& b) { return a.track == b.track; }

} // namespace

std::vector<std::size_t> sharingTrack(std::span<const DesignDigest> digests)
{
    std::vector<std::size_t> order(digests.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return digests[a].track != digests[b].track ? digests[a].track < digests[b].track : a < b;
    });
    std::vector<std::size_t> sharing;
    for (std::size_t begin = 0, end = 0; begin < order.size(); begin = end) {
        for (end = begin + 1; end < order.size() && digests[order[end]].track == digests[order[begin]].track;)
            ++end;
        if (end - begin > 1)
            sharing.insert(sharing.end(), order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(end));
    }
    std::sort(sharing.begin(), sharing.end());
    return sharing;
}

std::vector<DuplicateGroup> groupDuplicates(std::vector<DesignDigest> digests, const ConfirmIdentical& confirm)
{
    std::vector<DuplicateGroup> groups;
    sortByTrack(digests);

    // Identical designs share a track, so they are looked for only within a
    // track's run; the first of each identical run stands for it below.
    // Those kept are written over the digests already passed, as a second
    // list as long as a collection's would be most of the memory held; a
    // run gives at most as many as it has, so writing never overtakes
    // reading, and a run of several is copied before anything is written.
    std::size_t kept = 0;
    const auto keep = [&](const DesignDigest& d) { digests[kept++] = d; };
    forEachRun(digests, sameTrack, [&](std::span<const DesignDigest> same) {
        if (same.size() == 1) {
            keep(same.front());
            return;
        }
        std::vector<DesignDigest> byContent(same.begin(), same.end());
        std::stable_sort(byContent.begin(), byContent.end(),
                         [](const DesignDigest& a, const DesignDigest& b) { return a.content < b.content; });
        const auto sameContent = [](const DesignDigest& a, const DesignDigest& b) { return a.content == b.content; };
        forEachRun(byContent, sameContent, [&](std::span<const DesignDigest> candidates) {
            if (candidates.size() == 1) {
                keep(candidates.front());
                return;
            }
            std::vector<std::size_t> files;
            for (const DesignDigest& d : candidates)
                files.push_back(d.file);
            for (const std::vector<std::size_t>& run : confirm(files)) {
                if (run.empty())
                    continue;
                keep(*std::find_if(candidates.begin(), candidates.end(),
                                   [&](const DesignDigest& d) { return d.file == run.front(); }));
                if (run.size() > 1)
                    groups.push_back({DuplicateKind::Identical, run});
            }
        });
    });
    digests.resize(kept);
    std::vector<DesignDigest>& distinct = digests;

    sortByTrack(distinct);
    const auto firstWithTrack = [&](std::uint64_t track) -> const DesignDigest* {
        const auto found = std::lower_bound(distinct.begin(), distinct.end(), track,
                                            [](const DesignDigest& d, std::uint64_t t) { return d.track < t; });
        return found != distinct.end() && found->track == track ? &*found : nullptr;
    };
    forEachRun(distinct, sameTrack, [&](std::span<const DesignDigest> same) {
        if (same.size() > 1) {
            DuplicateGroup group{DuplicateKind::SameTrack, {}};
            for (const DesignDigest& d : same)
                group.files.push_back(d.file);
            groups.push_back(std::move(group));
        }
        // A track that is its own mirror image has nothing to pair with; each
        // pair is listed once, from its lower digest.
        const DesignDigest& first = same.front();
        if (first.mirror <= first.track)
            return;
        if (const DesignDigest* mirrored = firstWithTrack(first.mirror))
            groups.push_back({DuplicateKind::Mirror, {first.file, mirrored->file}});
    });

    for (DuplicateGroup& group : groups)
        std::sort(group.files.begin(), group.files.end());
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DuplicateGroup& a, const DuplicateGroup& b) { return a.files.front() < b.files.front(); });
    return groups;
}

} // namespace rw
