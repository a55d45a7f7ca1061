#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_walk.h"
#include "cli/outputs.h"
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

// Says on stdout what a command wrote, "IN -> OUT", the same for every
// command that writes.
void reportWritten(const std::string& input, const std::string& output);

// Prints a notice on path, something the window would tell the player
// (an unusual size, a checksum of no edition) that does not stop the
// command, as reportError does, unless --quiet was given or an earlier
// design of this run had the same notice (the same words once each file's
// own name is set aside): over a collection one notice can be given to
// hundreds of designs, which CommandRun then counts in one line. Only on the
// thread that runs the command.
void reportNotice(const std::string& path, const std::string& notice);

// One run of a command and all it keeps between files: the files written,
// the notices seen, the progress line. Made at the start of a run, it stands
// in for any earlier run's state until it ends; at its end it prints, for
// each notice that was left out, how many more designs had it.
class CommandRun {
public:
    CommandRun();
    ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    struct State;

private:
    friend void addQuietOption(CLI::App& command, CommandRun& run);
    friend void addJobsOption(CLI::App& command, CommandRun& run);

    std::unique_ptr<State> state_;
    State* outer_;
};

// -q, --quiet on a command that gives notices, setting run's flag. The run is
// named rather than taken to be whichever is under way when the option is
// added, so that no option can be added before the run it sets exists.
void addQuietOption(CLI::App& command, CommandRun& run);

// -j, --jobs N on a command that works on every core, setting how many
// threads run's work takes.
void addJobsOption(CLI::App& command, CommandRun& run);

// Reports what opening path gave: the refusal on one line, or each notice on
// a line of its own. Returns whether the design was opened.
[[nodiscard]] bool reportOpening(const std::string& path, const OpenResult& result);

// Runs body on each path in turn and returns the worst status. Whatever stops
// one file (it cannot be read, memory runs out, anything thrown) is reported
// on one line naming that file, and the next file is still done.
[[nodiscard]] int forEachFile(const PathList& paths, const std::function<int(const std::string&)>& body);

namespace detail {
// work returns the bytes its result holds until it is delivered.
[[nodiscard]] int forEachFileInOrder(const PathList& paths, std::size_t slotCount,
                                     const std::function<std::size_t(const std::string&, std::size_t)>& work,
                                     const std::function<int(std::size_t, const std::string&, std::size_t)>& deliver);
}

// forEachFile for commands that only read: work runs on every core and must
// not print; deliver gets each file's place in paths, its path and its
// result on this thread, in the order of paths, prints it and returns the
// file's status. What work throws is reported for its file at its turn, as
// forEachFile would, and that file gets no deliver. Output is flushed at
// least every tenth of a second rather than after each file, which over
// thousands of small files would cost more than the files.
//
// The commands that write use it too: work draws and encodes, deliver
// checks the target, writes it and says so, so that what is written and
// refused is the same as one file after another would give. Their results
// are pictures, so they keep fewer files ahead (slots), and a Result with a
// heldBytes() says what it holds, so that the results waiting stay within
// the pool's byte budget however large the pictures.
template <typename Result>
[[nodiscard]] int forEachFileInOrderIndexed(const PathList& paths,
                                            const std::function<Result(const std::string&)>& work,
                                            const std::function<int(std::size_t, const std::string&, Result&)>& deliver,
                                            std::size_t slots = 256)
{
    // Enough files ahead for the threads never to wait on a slow one, few
    // enough for the memory held to stay small.
    std::vector<std::optional<Result>> results(std::min(paths.size(), slots));
    return detail::forEachFileInOrder(
        paths, results.size(),
        [&](const std::string& path, std::size_t slot) -> std::size_t {
            const Result& result = results[slot].emplace(work(path));
            if constexpr (requires { result.heldBytes(); })
                return result.heldBytes();
            else
                return 0;
        },
        [&](std::size_t index, const std::string& path, std::size_t slot) {
            Result result = std::move(*results[slot]);
            results[slot].reset();
            return deliver(index, path, result);
        });
}

// forEachFileInOrderIndexed with each slot's result kept from one file to
// the next: work fills the one it is given, as the last file it served
// left it, so that the text and lists it holds are written over rather than
// allocated again, and no result is freed by a thread other than the one
// that made it (the C library's allocator then takes a lock both threads
// wait on). work must set or clear every member.
template <typename Result>
[[nodiscard]] int forEachFileInOrderReusing(const PathList& paths,
                                            const std::function<void(const std::string&, Result&)>& work,
                                            const std::function<int(const std::string&, Result&)>& deliver,
                                            std::size_t slots = 256)
{
    std::vector<Result> results(std::min(paths.size(), slots));
    return detail::forEachFileInOrder(
        paths, results.size(),
        [&](const std::string& path, std::size_t slot) -> std::size_t {
            work(path, results[slot]);
            return 0;
        },
        [&](std::size_t, const std::string& path, std::size_t slot) { return deliver(path, results[slot]); });
}

// forEachFileInOrderIndexed for a deliver that needs no place.
template <typename Result>
[[nodiscard]] int forEachFileInOrder(const PathList& paths, const std::function<Result(const std::string&)>& work,
                                     const std::function<int(const std::string&, Result&)>& deliver,
                                     std::size_t slots = 256)
{
    return forEachFileInOrderIndexed<Result>(
        paths, work, [&](std::size_t, const std::string& path, Result& result) { return deliver(path, result); },
        slots);
}

// Files a command that writes pictures keeps drawn ahead of their turn, per
// worker: each holds an encoded picture.
inline constexpr std::size_t PictureSlots = 4;

// The progress line over many files: "N/TOTAL files, R per second".
std::string progressText(std::size_t done, std::size_t total, double seconds);

// Enough to find copies in a collection (which are then compared byte for
// byte), no guard against forgery.
std::uint64_t bytesHash(std::span<const std::uint8_t> bytes);

// Commands, one registration function per group; a group with commands that
// give notices takes the run whose --quiet they set.
void addCodecCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addChoiceCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addDesignCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addPreviewCommands(CLI::App& app, Runner& selected);
void addPlanCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addPathCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addScanCommands(CLI::App& app, Runner& selected, CommandRun& run);
void addImportCommands(CLI::App& app, Runner& selected);
void addDuplicateCommands(CLI::App& app, Runner& selected, CommandRun& run);

} // namespace rw::cli
