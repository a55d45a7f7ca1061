#pragma once

// What the tool prints on standard output, and what happens when that
// cannot be written: a full disk, a file too large, a device that fails.
// Such a run ends with Failure and one line on stderr, "ridewright-cli:
// standard output: REASON", as a file that cannot be written is told; it
// stops at the next file rather than work on for output nobody gets.
//
// A reader that goes away (`scan | head`) ends the tool by SIGPIPE, quietly,
// as it ends any well-behaved filter. Where SIGPIPE is ignored, or on
// Windows, which has none, the write fails with EPIPE instead: the run stops
// the same way with Failure, but says nothing, since the one who would read
// the words has left on purpose.

#include <stdexcept>

namespace rw::cli {

// Thrown between files once a write to standard output has failed.
class OutputFailed : public std::runtime_error {
public:
    OutputFailed() : std::runtime_error("standard output failed") {}
};

// Puts std::cout on a buffer of the tool's own that keeps the reason a write
// failed. For main, before anything is printed: a test or a benchmark that
// runs the commands in its own process keeps its std::cout, whose failures
// are still seen, only without the system's reason.
void takeOverStandardOutput();

// Throws OutputFailed if a write to standard output has failed. Cheap, for
// after every file.
void stopIfOutputFailed();

// A command's status once what it printed has been written out: status, or
// Failure (and the message) when any of it could not be.
[[nodiscard]] int finishOutput(int status);

// For main, last: closes standard output, which may fail too. status, or
// Failure (and the message, if not already given).
[[nodiscard]] int closeOutput(int status);

} // namespace rw::cli
