#pragma once

namespace rw::cli {

// Parses the arguments, runs the chosen command and returns its exit status.
// Kept apart from main() so that a benchmark can run a command over a whole
// collection in its own process, exactly as the tool does.
int runCommandLine(int argc, char** argv);

} // namespace rw::cli
