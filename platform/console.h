#pragma once

// The standard streams as a command-line program needs them.

#include <cstdio>

namespace rw {

// Whether stream is a terminal a person watches (not a pipe or a file).
bool isTerminal(std::FILE* stream);

// Makes stdout and stderr carry the program's UTF-8 text byte for byte: on
// Windows the console is told the text is UTF-8 and understands the
// terminal's escape sequences, and "\n" is no longer written as "\r\n", so
// that output is the same on every system. Elsewhere nothing needs doing.
void prepareStandardStreams();

} // namespace rw
