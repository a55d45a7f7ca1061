#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace CLI {
class App;
}

namespace rw {
struct OpenResult;
}

namespace rw::cli {

// Exit statuses shared by every command.
enum ExitStatus : int {
    Success = 0,
    Problem = 1, // the command ran and found what it reports (a bad checksum, a refused design)
    Failure = 2, // usage errors, files that cannot be read or written
};

// The command chosen on the command line, run after parsing so that its
// errors are reported in one place.
using Runner = std::function<int()>;

// A failure that names a file: reported as "ridewright-cli: FILE: reason".
class CliError : public std::runtime_error {
public:
    CliError(std::string path, std::string reason)
        : std::runtime_error(reason), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Prints one line on stderr: "ridewright-cli: FILE: text".
void reportError(const std::string& path, const std::string& reason);

// Reports what opening path gave: the refusal on one line, or each notice on
// a line of its own. Returns whether the design was opened.
bool reportOpening(const std::string& path, const OpenResult& result);

// Runs body on each path in turn and returns the worst status. Whatever stops
// one file (it cannot be read, memory runs out, anything thrown) is reported
// on one line naming that file, and the next file is still done.
int forEachFile(const std::vector<std::string>& paths, const std::function<int(const std::string&)>& body);

// Throws CliError when something (a dangling link included) is at path and
// force is not set, so that a command can refuse before it writes any of
// several files.
void checkCanWrite(const std::string& path, bool force);

// checkCanWrite for each file, then all of them written as one unit.
// Throws CliError or FileError.
void writeOutputs(std::span<const FileToWrite> files, bool force);
void writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, bool force);

// Commands, one registration function per group.
void addCodecCommands(CLI::App& app, Runner& selected);
void addChoiceCommands(CLI::App& app, Runner& selected);
void addDesignCommands(CLI::App& app, Runner& selected);
void addPreviewCommands(CLI::App& app, Runner& selected);
void addPlanCommands(CLI::App& app, Runner& selected);

} // namespace rw::cli
