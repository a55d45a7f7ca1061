#include "cli/path_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace rw::cli {

PathList::PathList(std::initializer_list<std::string_view> paths)
{
    for (const std::string_view path : paths)
        add(path);
}

void PathList::add(std::string_view path, std::size_t walkedLength)
{
    // Split after the last separator; where exactly does not matter, as the
    // two parts are only ever joined again. A walk gives a folder's files
    // one after another, so its part is looked for only in the last folder.
    const std::size_t split = path.find_last_of("/\\") + 1;
    const std::string_view folder = path.substr(0, split);
    const std::string_view name = path.substr(split);
    if (path.size() + 2 > std::numeric_limits<std::uint32_t>::max() - text_.size())
        throw std::length_error("Too many paths to hold");
    // A file named itself beside one a walk found, in the same folder, is
    // still a file named itself.
    if (folders_.empty() || folders_.back().walked != walkedLength
        || std::string_view(text_).substr(folders_.back().offset, folders_.back().length) != folder) {
        folders_.push_back({std::uint32_t(text_.size()), std::uint32_t(folder.size()), std::uint32_t(walkedLength)});
        text_.append(folder);
    }
    entries_.push_back({std::uint32_t(folders_.size() - 1), std::uint32_t(text_.size())});
    text_.append(name);
    text_.push_back('\0');
}

std::string_view PathList::folderOf(const Entry& e) const
{
    const Folder& f = folders_[e.folder];
    return std::string_view(text_).substr(f.offset, f.length);
}

std::string_view PathList::nameOf(const Entry& e) const { return std::string_view(text_.data() + e.name); }

std::string PathList::operator[](std::size_t index) const
{
    const Entry& e = entries_[index];
    std::string path;
    const std::string_view folder = folderOf(e);
    const std::string_view name = nameOf(e);
    path.reserve(folder.size() + name.size());
    return path.append(folder).append(name);
}

bool PathList::before(const Entry& a, const Entry& b) const
{
    if (a.folder == b.folder)
        return nameOf(a) < nameOf(b);
    // The two joined paths compared piece by piece.
    std::string_view pa[] = {folderOf(a), nameOf(a)};
    std::string_view pb[] = {folderOf(b), nameOf(b)};
    std::size_t ia = 0, ib = 0;
    for (;;) {
        while (ia < 2 && pa[ia].empty())
            ++ia;
        while (ib < 2 && pb[ib].empty())
            ++ib;
        if (ia == 2 || ib == 2)
            return ia == 2 && ib < 2;
        const std::size_t n = std::min(pa[ia].size(), pb[ib].size());
        if (const int c = std::memcmp(pa[ia].data(), pb[ib].data(), n); c != 0)
            return c < 0;
        pa[ia].remove_prefix(n);
        pb[ib].remove_prefix(n);
    }
}

bool PathList::before(std::size_t a, std::size_t b) const { return before(entries_[a], entries_[b]); }

void PathList::sortFrom(std::size_t first)
{
    // Only the entries move: the text stays where add() put it.
    std::sort(entries_.begin() + std::ptrdiff_t(std::min(first, entries_.size())), entries_.end(),
              [this](const Entry& a, const Entry& b) { return before(a, b); });
}

} // namespace rw::cli
