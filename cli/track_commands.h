#pragma once

#include "cli/cli_support.h"

namespace rw::cli {

// pieces, track, new and next: a design's track piece by piece, as text, a
// design made from a track's text, and what may be built at a place.
void addTrackCommands(CLI::App& app, Runner& selected, CommandRun& run);

} // namespace rw::cli
