#pragma once

// Questions about what is on disk that the fronts ask, answered without a
// system header of their own.

#include <string>

namespace rw {

// Whether anything is at path, a symbolic link that points nowhere included.
bool anythingAt(const std::string& path);

// path with its last name spelled as the folder lists it. Windows finds
// "loop.TP4" when the file is "loop.tp4", and the name shown or written
// must be the file's own; where letter case matters, path itself.
std::string nameAsListed(const std::string& path);

} // namespace rw
