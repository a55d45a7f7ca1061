#pragma once

#include "cli/cli_support.h"

namespace rw::cli {

void addRenderCommands(CLI::App& app, Runner& selected);
void addMakePreviewCommands(CLI::App& app, Runner& selected);

} // namespace rw::cli
