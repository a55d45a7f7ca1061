#include "cli/command_line.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/model_commands.h"
#include "cli/render_commands.h"
#include "cli/standard_output.h"
#include "cli/track_commands.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/file_system.h"

namespace rw::cli {

namespace {

// A word where the command belongs that names none: said so with the
// commands there are, rather than CLI11's "a subcommand is required", which
// reads as though nothing had been typed. Returns whether it said so.
bool refusedUnknownCommand(const CLI::App& app, int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-')
        return false;
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->check_name(argv[1]))
            return false;
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    std::cerr << "ridewright-cli: " << argv[1] << ": not a command; the commands are " << names << ".\n"
              << "Run 'ridewright-cli --help' for what each does.\n";
    return true;
}

// A file whose name starts with '-' is taken for an option, and CLI11 then
// complains of a missing file. When a word that failed to parse names
// something on disk, the way to give it is worth more than that complaint.
// Returns whether it told so.
bool toldToUseDoubleDash(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--")
            return false;
        if (word.size() < 2 || word[0] != '-' || !anythingAt(argv[i]))
            continue;
        std::cerr << "ridewright-cli: " << word << ": a file named like an option; put such names after --, as in\n"
                  << "  ridewright-cli " << argv[1] << " [OPTIONS] -- " << word << '\n';
        return true;
    }
    return false;
}

int runCommand(int argc, char** argv)
{
    CLI::App app{"Reads, checks and rewrites RollerCoaster Tycoon track designs (.TD4) and their previews (.TP4).",
                 "ridewright-cli"};
    app.require_subcommand(1);
    // CLI11 on Windows also reads "/o" as "-o", which would take a path
    // such as "/c/Tracks" (as Git Bash spells one) for an option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "ridewright-cli " RIDEWRIGHT_VERSION);
    app.footer("Exit status: 0 on success, 1 when a command found a problem it reports,\n"
               "2 for usage errors, files that cannot be read or written and output that\n"
               "cannot be written. verify, info, scan, duplicates, path, plan, render,\n"
               "make-preview and model work on one thread per core the process may run\n"
               "on; -j N (--jobs N) sets how many.\n"
               "Run 'ridewright-cli COMMAND --help' for a command's options.");

    Runner selected;
    CommandRun run;
    addCodecCommands(app, selected, run);
    addChoiceCommands(app, selected, run);
    addDesignCommands(app, selected, run);
    addPreviewCommands(app, selected);
    addPlanCommands(app, selected, run);
    addPathCommands(app, selected, run);
    addRenderCommands(app, selected, run);
    addMakePreviewCommands(app, selected, run);
    addModelCommands(app, selected, run);
    addScanCommands(app, selected, run);
    addImportCommands(app, selected);
    addDuplicateCommands(app, selected, run);
    addTrackCommands(app, selected, run);

    if (refusedUnknownCommand(app, argc, argv))
        return Failure;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        if (!toldToUseDoubleDash(argc, argv))
            app.exit(e);
        return Failure;
    }

    try {
        if (!selected)
            return Failure;
        const int status = selected();
        return walkFailedThisRun() ? std::max(status, int(Failure)) : status;
    } catch (const OutputFailed&) {
        // Told once the run's output is finished.
    } catch (const CliError& e) {
        reportError(e.path(), e.what());
    } catch (const rw::FileError& e) {
        reportError(e.path(), e.reason());
    } catch (const std::exception& e) {
        std::cerr << "ridewright-cli: " << e.what() << '\n';
    }
    return Failure;
}

} // namespace

int explainAndWait(std::ostream& out, std::istream& in)
{
    // Lines shorter than the 80 columns of a console window, which would
    // break them anywhere.
    out << "ridewright-cli reads, checks and rewrites RollerCoaster Tycoon track\n"
           "designs (.TD4) and their previews (.TP4). It is a command-line tool: it\n"
           "works on the files named when it is started from a Command Prompt.\n"
           "\n"
           "Open a Command Prompt in your Tracks folder (type cmd in Explorer's\n"
           "address bar and press Enter) and type, for example:\n"
           "  ridewright-cli info *.TD4\n"
           "For every command and what it does, type:\n"
           "  ridewright-cli --help\n"
           "\n"
           "Press Enter to close this window."
        << std::endl;
    std::string line;
    std::getline(in, line);
    return Success;
}

int runCommandLine(int argc, char** argv)
{
    // Else the window closes on "a subcommand is required" before anyone
    // has read it.
    if (argc <= 1 && startedInItsOwnWindow())
        return finishOutput(explainAndWait(std::cout, std::cin));
    return finishOutput(runCommand(argc, argv));
}

} // namespace rw::cli
