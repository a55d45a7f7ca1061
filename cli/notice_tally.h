#pragma once

// The notices of a run, so that one given to many designs is printed once
// and counted: for each distinct notice a hash of its words, how many more
// designs had it and the first design that did, never the words themselves.
// Over 100,000 designs whose notices all differ (each names its own size,
// say) that is well under 100 bytes a notice, where keeping each notice's
// text and path took several times that.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/path_list.h"

namespace rw::cli {

class NoticeTally {
public:
    // Counts the notice of these words for path; whether no design had it
    // before. Two notices whose words meet on one 64-bit hash (about one
    // run in 10^9 at 100,000 notices) are counted as one.
    bool add(std::string_view words, std::string_view path);

    struct Repeated {
        std::string firstPath;
        std::size_t more = 0; // designs after the first
    };
    // The notices more than one design had, in the order they were first
    // given.
    std::vector<Repeated> repeated() const;

private:
    struct Entry {
        std::uint64_t hash;
        std::uint32_t more;
    };
    std::size_t mask() const { return table_.size() - 1; }
    void grow();

    // In the order of first sight; entry i's first design is firstPaths_[i].
    std::vector<Entry> entries_;
    PathList firstPaths_;
    // Open addressing over entries_: entry index + 1, 0 for none.
    std::vector<std::uint32_t> table_;
};

} // namespace rw::cli
