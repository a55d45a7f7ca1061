#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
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

// Prints one error line on stderr: "ridewright-cli: FILE: reason".
void reportError(const std::string& path, const std::string& reason);

std::vector<std::uint8_t> readWholeFile(const std::string& path);

// Writes bytes to a temporary file beside path and renames it into place, so
// a failure never leaves half a file behind. Refuses to replace an existing
// file unless force is set. Throws CliError.
void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool force);
// Throws CliError when path exists and force is not set; lets a command
// refuse before it does any work or writes any of several files.
void checkCanWrite(const std::string& path, bool force);

// Commands, one registration function per group.
void addCodecCommands(CLI::App& app, Runner& selected);
void addChoiceCommands(CLI::App& app, Runner& selected);
void addDesignCommands(CLI::App& app, Runner& selected);
void addPreviewCommands(CLI::App& app, Runner& selected);

} // namespace rw::cli
