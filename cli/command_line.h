#pragma once

#include <iosfwd>

namespace rw::cli {

// For a tool started with nothing to do in a window of its own (from
// Explorer): says what it is and how to use it from a Command Prompt on out,
// then waits for Enter on in, so that the window does not close before it
// is read. Returns the exit status.
int explainAndWait(std::ostream& out, std::istream& in);

// Parses the arguments, runs the chosen command and returns its exit status.
// Kept apart from main() so that a benchmark can run a command over a whole
// collection in its own process, exactly as the tool does.
int runCommandLine(int argc, char** argv);

} // namespace rw::cli
