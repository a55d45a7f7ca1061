#pragma once

// The words the program was started with, as UTF-8, the way the system's
// own programs take them: on POSIX systems the shell has split and expanded
// them already; on Windows the program splits its command line itself and
// expands "*" and "?" in it (see command_line_words.h).

#include <string>
#include <vector>

namespace rw {

// argv[0] first, as given.
std::vector<std::string> programArguments(int argc, char** argv);

} // namespace rw
