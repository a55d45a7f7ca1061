#pragma once

// Questions about what is on disk that the fronts ask, answered without a
// system header of their own.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace rw {

// Whether anything is at path, a symbolic link that points nowhere included.
bool anythingAt(const std::string& path);

// path with its last name spelled as the folder lists it. Windows finds
// "loop.TP4" when the file is "loop.tp4", and the name shown or written
// must be the file's own; where letter case matters, path itself.
std::string nameAsListed(const std::string& path);

#ifdef _WIN32
// path with its last name spelled as the folder lists it, when it names a
// file (not a folder, unless anything), found in one look-up in any letter
// case; else empty.
std::string fileAsListed(const std::string& path, bool anything = false);
#endif

// Whether a and b lead to one file that exists, however each is spelled:
// the same path, another way of writing it, a symbolic link to the other or
// a second hard link. The system's identity of each (device and file number;
// on Windows, volume and file index) is compared, never the names. False
// when either cannot be looked at, which is never the case for an input
// that is about to be read.
bool sameFile(const std::string& a, const std::string& b);

// Whether the folder at path is reached through a link: a symbolic link, or
// on Windows also a junction, which a walk must not follow. Other reparse
// points on Windows (a cloud drive's folders) are folders in their own right.
bool isFolderLink(const std::string& path);

// Which folder path is, whatever the way to it: the device and inode on POSIX
// systems, the volume serial number and file index on Windows. A walk that
// keeps them visits no folder twice, whatever a link or a bind mount makes
// of the tree. Nothing when the folder cannot be asked.
struct FolderIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};
std::optional<FolderIdentity> folderIdentity(const std::string& path);

} // namespace rw
