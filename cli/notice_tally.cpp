/*
 * Counts repeated notices with a hash table of indexes into a list kept in order of first sight.
 * Adding probes the table, then raises an entry's count or appends a new one. The repeats are read
 * from the list alone, so their order does not depend on the hashes.
 */
#include "cli/notice_tally.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace rw::cli {

namespace {

std::uint64_t wordsHash(std::string_view words) { return std::hash<std::string_view>{}(words); }

} // namespace

bool NoticeTally::add(std::string_view words, std::string_view path)
{
    // Keeps the table at most half full, so a probe always meets a free slot: with 32 entries, 33
    // * 2 exceeds 64 and it doubles.
    if ((entries_.size() + 1) * 2 > table_.size())
        grow();
    const std::uint64_t hash = wordsHash(words);
    std::size_t at = hash & mask();
    for (; table_[at] != 0; at = (at + 1) & mask()) {
        Entry& entry = entries_[table_[at] - 1];
        if (entry.hash == hash) {
            if (entry.more < std::numeric_limits<std::uint32_t>::max())
                ++entry.more;
            return false;
        }
    }
    entries_.push_back({hash, 0});
    firstPaths_.add(path);
    table_[at] = std::uint32_t(entries_.size());
    return true;
}

void NoticeTally::grow()
{
    // From 64 by doubling, the size stays a power of two, as mask() needs.
    table_.assign(std::max<std::size_t>(64, table_.size() * 2), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t at = entries_[i].hash & mask();
        while (table_[at] != 0)
            at = (at + 1) & mask();
        table_[at] = std::uint32_t(i + 1);
    }
}

std::vector<NoticeTally::Repeated> NoticeTally::repeated() const
{
    std::vector<Repeated> found;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].more > 0)
            found.push_back({firstPaths_[i], entries_[i].more});
    return found;
}

} // namespace rw::cli
