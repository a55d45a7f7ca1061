#pragma once

// The paths of a run, held compactly: each folder's part once, then each
// file's name, all in one block of text, with eight bytes a path to join
// them. A walk of 100,000 designs holds its paths in about 3 MB, where a
// string a path (most too long to fit inside one) took 8 MB.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rw::cli {

class PathList {
public:
    PathList() = default;
    PathList(std::initializer_list<std::string_view> paths);

    // A path holds no NUL: the names are kept NUL-ended.
    void add(std::string_view path);

    std::size_t size() const { return entries_.size(); }
    std::string operator[](std::size_t index) const;

    // Whether path a comes before path b, byte by byte, without joining
    // either.
    bool before(std::size_t a, std::size_t b) const;

    // Sorts the paths from index first to the end, byte by byte.
    void sortFrom(std::size_t first);

private:
    struct Entry {
        std::uint32_t folder; // into folders_
        std::uint32_t name;   // offset in text_ of the name, NUL-ended
    };
    struct Folder {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::string_view folderOf(const Entry& e) const;
    std::string_view nameOf(const Entry& e) const;
    bool before(const Entry& a, const Entry& b) const;

    std::string text_;
    std::vector<Folder> folders_;
    std::vector<Entry> entries_;
};

} // namespace rw::cli
