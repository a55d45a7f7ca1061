#include "cli/cli_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/ordered_work.h"
#include "design/design_view.h"
#include "platform/companion_preview.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_names.h"
#include "session/design_session.h"

namespace rw::cli {

namespace {

struct NoticeSeen {
    std::string firstPath;
    std::size_t more = 0;
};

struct Notices {
    bool quiet = false;
    // Keyed by the notice with the file's name taken out; the order of first
    // sight is kept so that the summary comes out the same every run.
    std::map<std::string, std::size_t> index;
    std::vector<NoticeSeen> seen;
};

// A set of 64-bit hashes in one array, eight to sixteen bytes each: a node
// of a standard set would cost five times that over 100,000 files.
class HashSet {
public:
    bool contains(std::uint64_t hash) const
    {
        if (slots_.empty())
            return false;
        const std::uint64_t key = stored(hash);
        for (std::size_t at = key & mask();; at = (at + 1) & mask()) {
            if (slots_[at] == Empty)
                return false;
            if (slots_[at] == key)
                return true;
        }
    }

    void insert(std::uint64_t hash)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        const std::uint64_t key = stored(hash);
        std::size_t at = key & mask();
        for (; slots_[at] != Empty; at = (at + 1) & mask()) {
            if (slots_[at] == key)
                return;
        }
        slots_[at] = key;
        ++count_;
    }

private:
    static constexpr std::uint64_t Empty = 0;
    // 0 marks an empty slot, so a hash of 0 is kept as 1.
    static std::uint64_t stored(std::uint64_t hash) { return hash == Empty ? 1 : hash; }
    std::size_t mask() const { return slots_.size() - 1; }

    void grow()
    {
        std::vector<std::uint64_t> old(std::max<std::size_t>(64, slots_.size() * 2), Empty);
        old.swap(slots_);
        count_ = 0;
        for (const std::uint64_t hash : old)
            if (hash != Empty)
                insert(hash);
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

} // namespace

// Everything one run of a command keeps between files. Nothing of it may
// outlive the run: a benchmark or a test runs many commands in one process.
struct CommandRun::State {
    Notices notices;
    // The files written, so that two inputs of one name never write one
    // output over the other: a hash of each path rather than the path, so
    // that a run over 100,000 designs keeps 100,000 numbers and not their
    // names. Two paths that meet on one hash (about one run in 10^9 at that
    // size) make the second a refusal, never a file written over.
    HashSet written;
    // Set while a progress line stands on the terminal, so that an error
    // line first wipes it instead of being glued to its end.
    bool progressShown = false;
    // A folder of the inputs could not be read: the run ends with Failure
    // whatever the files it did find gave.
    bool walkFailed = false;
};

namespace {

CommandRun::State* currentRun = nullptr;

// Outside a run (a helper called on its own) the state lasts as long as the
// process, as it would for a run that never ends.
CommandRun::State& run()
{
    static CommandRun::State outside;
    return currentRun ? *currentRun : outside;
}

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

bool isPictureFileName(std::string_view path)
{
    return hasExtension(path, ".png") || hasExtension(path, ".jpg") || hasExtension(path, ".jpeg");
}

namespace {

void reportUnreadableFolder(const std::string& folder, const std::error_code& error)
{
    reportError(folder, error.message() + " (this folder's files were left out)");
    run().walkFailed = true;
}

} // namespace

bool walkFailedThisRun() { return run().walkFailed; }

std::vector<std::string> expandInputs(const std::vector<std::string>& paths, FolderFiles files,
                                      FolderListing* listing)
{
    namespace fs = std::filesystem;
    std::vector<std::string> expanded;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(nativePath(path), error)) {
            expanded.push_back(path);
            continue;
        }
        // One folder open at a time, its sub-folders kept for later: a
        // folder that cannot be read is said, with the system's reason, and
        // the rest of the walk goes on (a recursive iterator stops at the
        // first error and gives back nothing it found).
        std::vector<std::string> found;
        bool walkFailed = false;
        std::vector<fs::path> folders{nativePath(path)};
        while (!folders.empty()) {
            const fs::path folder = std::move(folders.back());
            folders.pop_back();
            fs::directory_iterator it(folder, error);
            for (; !error && it != fs::directory_iterator(); it.increment(error)) {
                std::error_code ignored;
                const fs::file_status status = it->symlink_status(ignored);
                if (fs::is_directory(status)) {
                    folders.push_back(it->path());
                    continue;
                }
                if (!it->is_regular_file(ignored))
                    continue;
                const std::string name = utf8Path(it->path().filename());
                const bool preview = isPreviewFileName(name);
                if (listing) {
                    std::string parent = walkedPath(it->path().parent_path(), path);
                    if (listing->folders_.empty() || listing->folders_.back() != parent)
                        listing->folders_.push_back(std::move(parent));
                    if (preview)
                        listing->previews_.push_back(walkedPath(it->path(), path));
                }
                if (files == FolderFiles::Pictures ? isPictureFileName(name)
                                                   : isDesignFileName(name)
                                                         || (preview && files == FolderFiles::DesignsAndPreviews))
                    found.push_back(walkedPath(it->path(), path));
            }
            if (error) {
                reportUnreadableFolder(walkedPath(folder, path), error);
                walkFailed = true;
                error.clear();
            }
        }
        // An empty folder is kept too: the user named it, and hearing that
        // it gave nothing beats a silent success. One that could not be
        // read has been reported already.
        if (found.empty()) {
            if (!walkFailed)
                expanded.push_back(path);
            continue;
        }
        std::sort(found.begin(), found.end());
        // Moved, not copied: a folder of 100,000 designs would otherwise
        // hold every path twice at once.
        if (expanded.empty())
            expanded = std::move(found);
        else
            expanded.insert(expanded.end(), std::make_move_iterator(found.begin()),
                            std::make_move_iterator(found.end()));
    }
    if (listing) {
        for (std::vector<std::string>* sorted : {&listing->folders_, &listing->previews_}) {
            std::sort(sorted->begin(), sorted->end());
            sorted->erase(std::unique(sorted->begin(), sorted->end()), sorted->end());
        }
    }
    return expanded;
}

std::string FolderListing::companionPreview(const std::string& designPath) const
{
    namespace fs = std::filesystem;
    if (!std::binary_search(folders_.begin(), folders_.end(), utf8Path(nativePath(designPath).parent_path())))
        return findCompanionPreview(designPath);
    for (std::string& candidate : companionPreviewCandidates(designPath))
        if (std::binary_search(previews_.begin(), previews_.end(), candidate))
            return std::move(candidate);
    return {};
}

void checkOutputChoice(const OutputChoice& choice, std::size_t inputCount, bool outputOptional)
{
    if (!choice.output.empty() && inputCount != 1)
        throw CliError(choice.output, "-o takes a single input; use -d DIR for several");
    if (choice.output.empty() && choice.folder.empty() && !outputOptional)
        throw CliError(inputCount == 1 ? "-o" : "-d", inputCount == 1 ? "give -o OUT or -d DIR"
                                                                       : "give -d DIR to write several files");
    if (choice.folder.empty())
        return;
    // Made up front rather than by the first file written, so that a folder
    // that cannot be made is one error and not one for every input.
    std::error_code error;
    std::filesystem::create_directories(nativePath(choice.folder), error);
    if (!std::filesystem::is_directory(nativePath(choice.folder)))
        throw CliError(choice.folder, error ? error.message() : "Not a folder");
}

std::string outputPath(const OutputChoice& choice, const std::string& name)
{
    if (!choice.output.empty())
        return choice.output;
    return pathInFolder(choice.folder, name);
}

void addOutputOptions(CLI::App& command, OutputChoice& choice, const std::string& output, const std::string& folder,
                      const std::string& force)
{
    CLI::Option* out = command.add_option("-o,--output", choice.output, output);
    CLI::Option* dir = command.add_option("-d,--directory", choice.folder, folder + " (made if missing)");
    out->excludes(dir);
    command.add_flag("-f,--force", choice.force, force);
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

int forEachFile(const std::vector<std::string>& paths, const std::function<int(const std::string&)>& body)
{
    int status = Success;
    Progress progress(paths.size());
    std::size_t done = 0;
    for (const std::string& path : paths) {
        progress.update(done++);
        status = std::max(status, guarded(path, [&] { return body(path); }));
    }
    progress.update(done);
    return status;
}

int detail::forEachFileInOrder(const std::vector<std::string>& paths, std::size_t slotCount,
                               const std::function<void(const std::string&, std::size_t)>& work,
                               const std::function<int(const std::string&, std::size_t)>& deliver)
{
    std::vector<std::exception_ptr> failures(slotCount);
    int status = Success;
    Progress progress(paths.size());
    auto lastFlush = std::chrono::steady_clock::now();
    runInOrder(
        paths.size(), slotCount,
        [&](std::size_t index, std::size_t slot) {
            try {
                work(paths[index], slot);
            } catch (...) {
                failures[slot] = std::current_exception();
            }
        },
        [&](std::size_t index, std::size_t slot) {
            progress.update(index);
            const std::exception_ptr failure = std::exchange(failures[slot], nullptr);
            status = std::max(status, guarded(paths[index], [&] {
                                  if (failure)
                                      std::rethrow_exception(failure);
                                  return deliver(paths[index], slot);
                              }));
            const auto now = std::chrono::steady_clock::now();
            if (now - lastFlush >= std::chrono::milliseconds(100)) {
                std::cout.flush();
                lastFlush = now;
            }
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
    std::cerr << "ridewright-cli: " << path << ": " << reason << '\n';
}

void reportWritten(const std::string& input, const std::string& output)
{
    // Out at once, even into a pipe: the file is there, and a run cut short
    // by a signal must still have said so. One more write beside the file's
    // own costs nothing that shows.
    std::cout << input << " -> " << output << std::endl;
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
    const auto [entry, added] = state.index.try_emplace(noticeKey(path, notice), state.seen.size());
    if (!added) {
        ++state.seen[entry->second].more;
        return;
    }
    state.seen.push_back({path, 0});
    reportError(path, notice);
}

void addQuietOption(CLI::App& command)
{
    command.add_flag("-q,--quiet", notices().quiet,
                     "Leave out the notices opening a design gives (an unusual size, a checksum of no\n"
                     "edition, a vehicle replaced); refusals and errors are still printed. Without it a\n"
                     "notice that many designs share is printed for the first and counted at the end");
}

CommandRun::CommandRun() : state_(std::make_unique<State>()), outer_(currentRun)
{
    currentRun = state_.get();
}

CommandRun::~CommandRun()
{
    for (const NoticeSeen& notice : notices().seen) {
        if (notice.more == 0)
            continue;
        std::cout.flush();
        clearProgress();
        std::cerr << "ridewright-cli: " << notice.more << (notice.more == 1 ? " more design" : " more designs")
                  << " had the same notice as " << notice.firstPath << " (not repeated above)\n";
    }
    currentRun = outer_;
}

namespace {

HashSet& writtenThisRun() { return run().written; }

std::uint64_t writtenKey(const std::string& path)
{
    const std::string normal = utf8Path(nativePath(path).lexically_normal());
    return bytesHash(std::span(reinterpret_cast<const std::uint8_t*>(normal.data()), normal.size()));
}

} // namespace

void checkCanWrite(const std::string& path, bool force)
{
    if (writtenThisRun().contains(writtenKey(path)))
        throw CliError(path, "Already written from another input of the same name; not replaced");
    // A link pointing nowhere is still something the user put there.
    if (!force && anythingAt(path))
        throw CliError(path, "File exists (use --force to replace it)");
}

void writeOutputs(std::span<const FileToWrite> files, bool force, Durability durability)
{
    for (const FileToWrite& file : files)
        checkCanWrite(file.path, force);
    writeFilesAtomically(files, durability);
    for (const FileToWrite& file : files)
        writtenThisRun().insert(writtenKey(file.path));
}

void writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, bool force, Durability durability)
{
    const FileToWrite one[] = {{path, bytes}};
    writeOutputs(one, force, durability);
}

namespace {

constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001b3ull;

} // namespace

std::uint64_t bytesHash(std::span<const std::uint8_t> bytes)
{
    // The standard library's hash takes eight bytes a step, where a byte at
    // a time cost more than reading the file.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::uint64_t trackHash(const DesignView& design, std::uint8_t (*mapCode)(std::uint8_t))
{
    std::uint64_t hash = FnvOffset;
    for (const TrackElement element : design.elements()) {
        hash = (hash ^ (mapCode ? mapCode(element.code) : element.code)) * FnvPrime;
        hash = (hash ^ element.flags) * FnvPrime;
    }
    return hash;
}

} // namespace rw::cli
