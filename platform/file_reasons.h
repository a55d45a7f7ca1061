#pragma once

// The reasons a file is refused, worded once for every system the file layer
// runs on, so that a message reads the same on Linux and on Windows.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rw {

// DanglingLink and LinkLoop: a symbolic link (on Windows also a junction)
// that leads to nothing, or round to itself.
enum class NonRegularKind { Folder, NamedPipe, Device, Socket, DanglingLink, LinkLoop, Other };

// "Not a regular file (a folder)" and the like.
std::string notRegularReason(NonRegularKind kind);

// "File exists", as POSIX systems word it.
std::string fileExistsReason();

// 1073741824 -> "1,073,741,824": sizes are read by people here.
std::string groupedDigits(std::uintmax_t n);

// "File too large (SIZE bytes; at most CAP are read)"; size is the text to
// show, since a file that grew while it was read has no exact size to give.
std::string tooLargeReason(const std::string& size, std::size_t cap);

} // namespace rw
