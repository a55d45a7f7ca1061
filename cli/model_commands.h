/*
 * Registers the model command, whose run is put in selected.
 */
#pragma once

#include "cli/cli_support.h"

namespace rw::cli {

void addModelCommands(CLI::App& app, Runner& selected, CommandRun& run);

} // namespace rw::cli
