#pragma once

#include "cli/cli_support.h"

namespace rw::cli {

void addRenderCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addMakePreviewCommands(CLI::App& app, Runner& selected, CommandRun& run);

} // namespace rw::cli
