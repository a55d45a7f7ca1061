#pragma once

// The paths of a run, held compactly: each folder's part once, then each
// file's name, all in one block of text, with eight bytes a path to join
// them. A walk of 100,000 designs holds its paths in about 3 MB, where a
// string a path (most too long to fit inside one) took 8 MB. Each folder's
// part also keeps how much of it is the folder the user named, when a walk
// of that folder found its files.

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

    // A path holds no NUL: the names are kept NUL-ended. walkedLength: the
    // length of the folder, as the user wrote it, whose walk found path;
    // 0 for a path the user named itself.
    void add(std::string_view path, std::size_t walkedLength = 0);

    std::size_t size() const { return entries_.size(); }
    std::string operator[](std::size_t index) const;
    std::size_t walkedLength(std::size_t index) const { return folders_[entries_[index].folder].walked; }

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
        std::uint32_t walked;
    };
    std::string_view folderOf(const Entry& e) const;
    std::string_view nameOf(const Entry& e) const;
    bool before(const Entry& a, const Entry& b) const;

    std::string text_;
    std::vector<Folder> folders_;
    std::vector<Entry> entries_;
};

} // namespace rw::cli
