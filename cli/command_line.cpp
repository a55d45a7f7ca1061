#include "cli/command_line.h"

#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "platform/file_io.h"

namespace rw::cli {

int runCommandLine(int argc, char** argv)
{
    CLI::App app{"Reads, checks and rewrites RollerCoaster Tycoon track designs (.TD4) and their previews (.TP4).",
                 "ridewright-cli"};
    app.require_subcommand(1);
    app.footer("Exit status: 0 on success, 1 when a command found a problem it reports,\n"
               "2 for usage errors and files that cannot be read or written.\n"
               "Run 'ridewright-cli COMMAND --help' for a command's options.");

    Runner selected;
    addCodecCommands(app, selected);
    addChoiceCommands(app, selected);
    addDesignCommands(app, selected);
    addPreviewCommands(app, selected);
    addPlanCommands(app, selected);
    addScanCommands(app, selected);
    addImportCommands(app, selected);
    addDuplicateCommands(app, selected);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return Failure;
    }

    try {
        return selected ? selected() : Failure;
    } catch (const CliError& e) {
        reportError(e.path(), e.what());
    } catch (const rw::FileError& e) {
        reportError(e.path(), e.reason());
    } catch (const std::exception& e) {
        std::cerr << "ridewright-cli: " << e.what() << '\n';
    }
    return Failure;
}

} // namespace rw::cli
