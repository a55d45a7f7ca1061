#pragma once

#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "session/design_session.h"

namespace rw::cli {

void addRenderCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addMakePreviewCommands(CLI::App& app, Runner& selected, CommandRun& run);

// Why the design's track, drawn or modelled, is not a whole circuit, as plan
// words it; nothing for a closed track, a shuttle's or a maze.
std::optional<std::string> openEndedTrack(const DesignSession& session);

// IN -> OUT for a drawing written, with why its track is not whole after it
// (Problem) when it is not; Success otherwise.
int reportDrawing(const std::string& input, const std::string& output, const std::optional<std::string>& openEnded);

} // namespace rw::cli
