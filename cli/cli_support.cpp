#include "cli/cli_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/ordered_work.h"
#include "cli/run_state.h"
#include "cli/standard_output.h"
#include "platform/companion_preview.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_names.h"
#include "session/design_session.h"

namespace rw::cli {

namespace {

CommandRun::State* currentRun = nullptr;

} // namespace

// Outside a run (a helper called on its own) the state lasts as long as the
// process, as it would for a run that never ends.
CommandRun::State& detail::run()
{
    static CommandRun::State outside;
    return currentRun ? *currentRun : outside;
}

namespace {

using detail::Notices;
using detail::run;

void clearProgress()
{
    if (run().progressShown) {
        std::cerr << "\r\x1b[K" << std::flush;
        run().progressShown = false;
    }
}

// Drawn only for a person watching: piped or captured stderr stays exactly
// the error lines. Redrawn at most ten times a second, since drawing for each
// of thousands of small files would cost more than the files.
class Progress {
public:
    explicit Progress(std::size_t total)
        : total_(total), shown_(total > 1 && isTerminal(stderr)), start_(Clock::now()), last_(start_)
    {
    }
    ~Progress()
    {
        if (shown_)
            clearProgress();
    }
    void update(std::size_t done)
    {
        if (!shown_)
            return;
        const Clock::time_point now = Clock::now();
        if (run().progressShown && now - last_ < std::chrono::milliseconds(100) && done != total_)
            return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::cerr << '\r' << progressText(done, total_, seconds) << "\x1b[K" << std::flush;
        run().progressShown = true;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t total_;
    bool shown_;
    Clock::time_point start_;
    Clock::time_point last_;
};

} // namespace

std::string progressText(std::size_t done, std::size_t total, double seconds)
{
    const double rate = seconds > 0 ? double(done) / seconds : 0.0;
    char text[96];
    std::snprintf(text, sizeof text, "%zu/%zu files, %.*f per second", done, total, rate < 10 ? 1 : 0, rate);
    return text;
}

namespace {

// Runs body for path, and reports on one line naming the file whatever stops
// it, so that the caller can go on to the next file.
int guarded(const std::string& path, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const FileError& e) {
        reportError(e.path(), e.reason());
    } catch (const CliError& e) {
        reportError(e.path(), e.what());
    } catch (const std::bad_alloc&) {
        reportError(path, "Out of memory");
    } catch (const std::exception& e) {
        reportError(path, e.what());
    }
    return Failure;
}

} // namespace

int forEachFile(const PathList& paths, const std::function<int(const std::string&)>& body)
{
    int status = Success;
    Progress progress(paths.size());
    for (std::size_t index = 0; index < paths.size(); ++index) {
        progress.update(index);
        const std::string path(paths[index]);
        status = std::max(status, guarded(path, [&] { return body(path); }));
        stopIfOutputFailed();
    }
    progress.update(paths.size());
    return status;
}

int detail::forEachFileInOrder(const PathList& paths, std::size_t slotCount,
                               const std::function<std::size_t(const std::string&, std::size_t)>& work,
                               const std::function<int(std::size_t, const std::string&, std::size_t)>& deliver)
{
    std::vector<std::exception_ptr> failures(slotCount);
    int status = Success;
    Progress progress(paths.size());
    auto lastFlush = std::chrono::steady_clock::now();
    runInOrder(
        paths.size(), slotCount,
        [&](std::size_t index, std::size_t slot) -> std::size_t {
            try {
                return work(paths[index], slot);
            } catch (...) {
                failures[slot] = std::current_exception();
            }
            return 0;
        },
        [&](std::size_t index, std::size_t slot) {
            progress.update(index);
            const std::exception_ptr failure = std::exchange(failures[slot], nullptr);
            const std::string path(paths[index]);
            status = std::max(status, guarded(path, [&] {
                                  if (failure)
                                      std::rethrow_exception(failure);
                                  return deliver(index, path, slot);
                              }));
            const auto now = std::chrono::steady_clock::now();
            if (now - lastFlush >= std::chrono::milliseconds(100)) {
                std::cout.flush();
                lastFlush = now;
            }
            stopIfOutputFailed();
        });
    progress.update(paths.size());
    std::cout.flush();
    return status;
}

void reportError(const std::string& path, const std::string& reason)
{
    // Output held back for speed must come out before the error line, so
    // that a terminal shows both in the order they happened.
    std::cout.flush();
    clearProgress();
    std::cerr << "ridewright-cli: " << shownPath(path) << ": " << reason << '\n';
}

void reportWritten(const std::string& input, const std::string& output)
{
    // Out at once, even into a pipe: the file is there, and a run cut short
    // by a signal must still have said so. One more write beside the file's
    // own costs nothing that shows.
    std::cout << shownPath(input) << " -> " << shownPath(output) << std::endl;
}

bool reportOpening(const std::string& path, const OpenResult& result)
{
    if (!result.opened) {
        reportError(path, result.refusal);
        return false;
    }
    for (const std::string& notice : result.notices)
        reportNotice(path, notice);
    return true;
}

namespace {

Notices& notices() { return run().notices; }

std::string noticeKey(const std::string& path, std::string notice)
{
    const std::string name = fileNamePart(path);
    if (name.empty())
        return notice;
    // A character no name holds stands in for it.
    for (std::size_t at = notice.find(name); at != std::string::npos; at = notice.find(name, at + 1))
        notice.replace(at, name.size(), 1, '\0');
    return notice;
}

} // namespace

void reportNotice(const std::string& path, const std::string& notice)
{
    Notices& state = notices();
    if (state.quiet)
        return;
    if (state.tally.add(noticeKey(path, notice), path))
        reportError(path, notice);
}

void addQuietOption(CLI::App& command, CommandRun& run)
{
    command.add_flag("-q,--quiet", run.state_->notices.quiet,
                     "Leave out the notices opening a design gives (an unusual size, a checksum of no\n"
                     "edition, a vehicle replaced); refusals and errors are still printed. Without it a\n"
                     "notice that many designs share is printed for the first and counted at the end");
}

namespace {

// Far beyond any machine's cores, which is where more threads stop helping,
// yet few enough that a slip of the keyboard does not ask the system for a
// hundred thousand.
constexpr std::size_t MostJobs = 4096;

// What is wrong with text as a number of threads, or nothing when it is one.
std::string checkJobCount(const std::string& text)
{
    const std::string refusal = "a number of threads from 1 to " + std::to_string(MostJobs);
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return refusal;
    const std::size_t jobs = std::stoul(text);
    return jobs >= 1 && jobs <= MostJobs ? std::string() : refusal;
}

} // namespace

void addJobsOption(CLI::App& command, CommandRun& run)
{
    command.add_option("-j,--jobs", run.state_->jobs,
                       "Work on N threads at once (default: one per core this process may\n"
                       "run on, as taskset or a container's CPU set leaves them)")
        ->type_name("N")
        ->check(CLI::Validator(checkJobCount, ""));
}

CommandRun::CommandRun() : state_(std::make_unique<State>()), outer_(currentRun)
{
    currentRun = state_.get();
}

CommandRun::~CommandRun()
{
    for (const NoticeTally::Repeated& notice : notices().tally.repeated()) {
        std::cout.flush();
        clearProgress();
        std::cerr << "ridewright-cli: " << notice.more << (notice.more == 1 ? " more design" : " more designs")
                  << " had the same notice as " << notice.firstPath << " (not repeated above)\n";
    }
    currentRun = outer_;
}

std::uint64_t bytesHash(std::span<const std::uint8_t> bytes)
{
    // The standard library's hash takes eight bytes a step, where a byte at
    // a time cost more than reading the file.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace rw::cli
