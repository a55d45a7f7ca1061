/*
 * Checks how a collection's duplicates are grouped by running small invented collections through
 * sharingTrack and groupDuplicates. The helper builds one digest per design, fills in the content
 * value just for the files sharingTrack names, and passes a callback that splits candidate files
 * by their bytes. The groups come back as short texts, so kind, members and order are compared at
 * once. The second test also marks a file unreadable and records which files reached the callback.
 */
#include <gtest/gtest.h>

#include <map>

#include "design/duplicate_groups.h"

namespace rw {
namespace {

// A design of the collection: its track, its mirror image's, and what its
// bytes are (designs of one letter are byte-identical).
struct Design {
    std::uint64_t track, mirror;
    char bytes;
};

// The groups as "kind:files" texts, for readable comparisons.
std::vector<std::string> grouped(const std::vector<Design>& designs, std::vector<std::size_t> unreadable = {},
                                 std::vector<std::size_t>* compared = nullptr)
{
    std::vector<DesignDigest> digests;
    // A file's number is its index here, so digests and designs can be indexed by the numbers that
    // sharingTrack and the callback pass around.
    for (std::size_t i = 0; i < designs.size(); ++i)
        digests.push_back({i, designs[i].track, designs[i].mirror, 0});
    // Content stays 0 for a design whose track no other shares. For the rest the letter itself
    // serves as the content value, so equal letters agree and different ones differ.
    for (const std::size_t i : sharingTrack(digests))
        digests[i].content = std::uint64_t(designs[i].bytes);
    const auto confirm = [&](std::span<const std::size_t> files) {
        std::map<char, std::vector<std::size_t>> runs;
        for (const std::size_t file : files) {
            if (compared)
                compared->push_back(file);
            // An unreadable file is recorded as compared but joins no run, which is how
            // groupDuplicates learns to drop it.
            if (std::find(unreadable.begin(), unreadable.end(), file) == unreadable.end())
                runs[designs[file].bytes].push_back(file);
        }
        std::vector<std::vector<std::size_t>> out;
        for (auto& [bytes, run] : runs)
            out.push_back(run);
        return out;
    };
    std::vector<std::string> texts;
    for (const DuplicateGroup& group : groupDuplicates(digests, confirm)) {
        std::string text = group.kind == DuplicateKind::Identical ? "identical:"
                         : group.kind == DuplicateKind::SameTrack ? "same track:"
                                                                  : "mirror:";
        for (const std::size_t file : group.files)
            text += std::to_string(file) + (file == group.files.back() ? "" : ",");
        texts.push_back(text);
    }
    return texts;
}

TEST(DuplicateGroups, FindsEachKindOnceInTheOrderOfTheirFirstFiles)
{
    using G = std::vector<std::string>;
    const struct {
        const char* what;
        std::vector<Design> designs;
        G groups;
    } cases[] = {
        {"nothing alike", {{1, 2, 'a'}, {3, 4, 'b'}, {5, 6, 'c'}}, {}},
        {"an empty collection", {}, {}},
        {"two copies", {{1, 2, 'a'}, {7, 8, 'x'}, {1, 2, 'a'}}, {"identical:0,2"}},
        {"one track, other bytes", {{1, 2, 'a'}, {1, 2, 'b'}}, {"same track:0,1"}},
        // The copies stand in the same-track group by their first file.
        {"copies and a retyped one", {{1, 2, 'b'}, {1, 2, 'a'}, {1, 2, 'a'}, {1, 2, 'a'}},
         {"same track:0,1", "identical:1,2,3"}},
        {"a pair of mirror images", {{9, 4, 'a'}, {4, 9, 'b'}}, {"mirror:0,1"}},
        // Listed once, whichever of the two is read first.
        {"mirror images the other way round", {{4, 9, 'b'}, {9, 4, 'a'}}, {"mirror:0,1"}},
        {"a track that is its own mirror image", {{5, 5, 'a'}, {5, 5, 'b'}}, {"same track:0,1"}},
        // A group sharing its first file with an identical group comes after it.
        {"copies of one of a mirror pair", {{4, 9, 'a'}, {9, 4, 'b'}, {4, 9, 'a'}},
         {"identical:0,2", "mirror:0,1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(grouped(c.designs), c.groups);
    }
}

TEST(DuplicateGroups, ComparesBytesOnlyWhereDigestsAgreeAndDropsWhatCannotBeRead)
{
    std::vector<std::size_t> compared;
    const std::vector<Design> designs = {{1, 2, 'a'}, {3, 4, 'b'}, {1, 2, 'a'}, {1, 2, 'c'}, {1, 2, 'a'}};
    // File 4 agrees with 0 and 2 in its digest but cannot be read, so it is missing from both
    // groups. File 2 is not in the same-track group because file 0 stands for the copies.
    EXPECT_EQ(grouped(designs, {4}, &compared), (std::vector<std::string>{"identical:0,2", "same track:0,3"}));
    // File 3 shares the track, but its content value differs, so its bytes are not compared.
    EXPECT_EQ(compared, (std::vector<std::size_t>{0, 2, 4}));

    const std::vector<DesignDigest> digests = {{0, 1, 0, 0}, {1, 3, 0, 0}, {2, 1, 0, 0}, {3, 5, 0, 0}, {4, 1, 0, 0}};
    EXPECT_EQ(sharingTrack(digests), (std::vector<std::size_t>{0, 2, 4}));
}

} // namespace
} // namespace rw
