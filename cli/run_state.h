#pragma once

// What one run of a command keeps between files, shared by the parts of the
// tool's support code: the reports (notices, the progress line), the walk of
// the inputs and the outputs written. Only those parts include this.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/cli_support.h"
#include "cli/notice_tally.h"

namespace rw::cli {

namespace detail {

struct Notices {
    bool quiet = false;
    // By the notice with the file's name taken out, in the order of first
    // sight so that the summary comes out the same every run.
    NoticeTally tally;
};

// A set of 64-bit hashes in one array, eight to sixteen bytes each: a node
// of a standard set would cost five times that over 100,000 files.
class HashSet {
public:
    bool contains(std::uint64_t hash) const
    {
        if (slots_.empty())
            return false;
        const std::uint64_t key = stored(hash);
        for (std::size_t at = key & mask();; at = (at + 1) & mask()) {
            if (slots_[at] == Empty)
                return false;
            if (slots_[at] == key)
                return true;
        }
    }

    void insert(std::uint64_t hash)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        const std::uint64_t key = stored(hash);
        std::size_t at = key & mask();
        for (; slots_[at] != Empty; at = (at + 1) & mask()) {
            if (slots_[at] == key)
                return;
        }
        slots_[at] = key;
        ++count_;
    }

private:
    static constexpr std::uint64_t Empty = 0;
    // 0 marks an empty slot, so a hash of 0 is kept as 1.
    static std::uint64_t stored(std::uint64_t hash) { return hash == Empty ? 1 : hash; }
    std::size_t mask() const { return slots_.size() - 1; }

    void grow()
    {
        std::vector<std::uint64_t> old(std::max<std::size_t>(64, slots_.size() * 2), Empty);
        old.swap(slots_);
        count_ = 0;
        for (const std::uint64_t hash : old)
            if (hash != Empty)
                insert(hash);
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

} // namespace detail

// Everything one run of a command keeps between files. Nothing of it may
// outlive the run: a benchmark or a test runs many commands in one process.
struct CommandRun::State {
    detail::Notices notices;
    // The files written, so that two inputs of one name never write one
    // output over the other: a hash of each path rather than the path, so
    // that a run over 100,000 designs keeps 100,000 numbers and not their
    // names. Two paths that meet on one hash (about one run in 10^9 at that
    // size) make the second a refusal, never a file written over.
    detail::HashSet written;
    // The folders below -d's that inputs of one name need and no file has
    // been written into yet.
    std::unordered_set<std::string> foldersToMake;
    // The folders written into, each tidied of what earlier runs left there
    // before this run's first file went in.
    std::unordered_set<std::string> foldersTidied;
    // Set while a progress line stands on the terminal, so that an error
    // line first wipes it instead of being glued to its end.
    bool progressShown = false;
    // A folder of the inputs could not be read: the run ends with Failure
    // whatever the files it did find gave.
    bool walkFailed = false;
    // The threads -j asked for; 0 for one per core the process may use.
    std::size_t jobs = 0;
};

namespace detail {
// The run under way, or outside any run (a helper called on its own) a
// state that lasts as long as the process.
CommandRun::State& run();
} // namespace detail

} // namespace rw::cli
