// The collection commands run in this process over a made-up collection laid
// out as players keep theirs (see realistic_designs.h; copies, mirror images,
// previews beside some designs, sub-folders of 1,000), exactly as
// ridewright-cli runs them with output to /dev/null, against the least any of
// them must do. Two yardsticks run on as many threads as the commands use: a
// plain C++ loop that reads each design through a stream and works out its
// checksum, and the floor under any reading, three system calls a file.
//
// Each round runs both yardsticks and the command one after another, in an
// order that alternates from round to round, so that a neighbour's load on
// the shared machine falls on all three alike; a line's vs_read and vs_posix
// are the medians of the rounds' ratios of designs per second (command over
// yardstick).
//
//   collection_bench                      10,000 designs, files in the page cache
//   collection_bench --designs=100000     the large collection (slow to make)
//   collection_bench --cold               caches dropped before every pass (root only)
//   collection_bench --make-collection=DIR --designs=N   write one and stop, for /usr/bin/time
//
// The commands that write (plan, render, make-preview) draw a picture a design,
// so they run over one sub-folder of 1,000 designs, yardsticks included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/realistic_designs.h"
#include "cli/command_line.h"
#include "cli/ordered_work.h"
#include "platform/file_io.h"
#include "platform/memory_stream.h"
#include "design/design_file.h"
#include "session/design_session.h"
#include "transforms/track_mirror.h"

namespace {

namespace fs = std::filesystem;
using rw::bench::Bytes;
using rw::bench::Random;
using rw::bench::uniform;

struct Settings {
    std::size_t designs = 10000;
    bool cold = false;
    std::string makeOnly; // --make-collection=DIR
};
Settings settings;

constexpr std::size_t FolderSize = 1000;
// What a copy or a mirror image is made from: one of the designs made just
// before it, as a player copies from what they have been building.
constexpr std::size_t Recent = 512;

// Names as players give them, of varied length.
std::string designName(Random& random, std::size_t i)
{
    static const char* const first[] = {"Wild", "Thunder", "Mine", "Twisted", "Big", "Red", "Night", "Comet",
                                        "Storm", "Old", "Rapid", "Dragon", "Iron", "Blue", "Crazy", "Golden"};
    static const char* const second[] = {"Mouse", "Run", "Train", "Loop", "Flyer", "Express", "Viper", "Coaster",
                                         "Twister", "Rattler", "Scream", "Ride", "Rocket", "Wave"};
    return std::string(first[uniform(random, 0, std::size(first) - 1)]) + " "
         + second[uniform(random, 0, std::size(second) - 1)] + " " + std::to_string(i);
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A few previews drawn from tracks, shared among the designs that have one:
// their content costs a reader nothing more for being the same.
std::vector<Bytes> previewPictures(Random& random)
{
    std::vector<Bytes> pictures;
    for (int i = 0; i < 8; ++i) {
        const Bytes file = rw::encodeDesignFile(rw::bench::realisticDesign(random));
        rw::DesignSession session;
        if (!session.open("preview.TD4", file).opened || !session.drawPreviewFromTrack(i % 4).done)
            throw std::logic_error("a made-up design has no preview");
        const auto image = session.previewFileImage();
        pictures.emplace_back(image.begin(), image.end());
    }
    return pictures;
}

// The collection in folder: count designs in sub-folders of 1,000, about 8%
// of them byte-for-byte copies and 7% mirror images of a recent design, about
// 15% with a .TP4 beside them. Returns the designs' paths in the order made.
std::vector<std::string> makeCollection(const fs::path& folder, std::size_t count)
{
    Random random(rw::bench::CollectionSeed);
    const std::vector<Bytes> previews = previewPictures(random);
    std::vector<Bytes> recent; // decoded designs, a ring of Recent
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path sub = folder / ("pack " + std::to_string(i / FolderSize));
        if (i % FolderSize == 0)
            fs::create_directories(sub);
        const std::size_t kind = uniform(random, 0, 99);
        Bytes design;
        if (kind < 15 && !recent.empty()) {
            design = recent[uniform(random, 0, recent.size() - 1)];
            if (kind >= 8) {
                rw::MemoryStream stream{std::move(design)};
                rw::mirrorTrackData(stream);
                design = std::move(stream.buffer());
            }
        } else {
            design = rw::bench::realisticDesign(random);
        }
        const Bytes file = rw::encodeDesignFile(design);
        if (kind >= 8) {
            // Every design that is not a copy opens without a word, as the
            // game's own saves do.
            const rw::OpenedFile opened = rw::readForOpening("check.TD4", file);
            if (!opened.result.opened || !opened.result.notices.empty())
                throw std::logic_error("a made-up design does not open cleanly: "
                                       + (opened.result.opened ? opened.result.notices.front()
                                                               : opened.result.refusal));
        }
        const std::string name = designName(random, i);
        const std::string path = (sub / (name + ".TD4")).string();
        writeBytes(path, file);
        if (uniform(random, 0, 99) < 15)
            writeBytes((sub / (name + ".TP4")).string(), previews[uniform(random, 0, previews.size() - 1)]);
        paths.push_back(path);
        if (recent.size() < Recent)
            recent.push_back(std::move(design));
        else
            recent[i % Recent] = std::move(design);
    }
    ::sync();
    return paths;
}

// Written once and removed at exit.
class Collection {
public:
    Collection() : folder_(fs::temp_directory_path() / ("ridewright-bench-" + std::to_string(::getpid())))
    {
        std::cerr << "Making " << settings.designs << " designs in " << folder_.string() << "...\n";
        paths_ = makeCollection(folder_, settings.designs);
        firstFolder_.assign(paths_.begin(), paths_.begin() + std::ptrdiff_t(std::min(FolderSize, paths_.size())));
    }
    ~Collection()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        fs::remove_all(outputFolder(), ignored);
    }
    std::string folder() const { return folder_.string(); }
    std::string firstFolder() const { return (folder_ / "pack 0").string(); }
    std::string outputFolder() const { return folder_.string() + "-out"; }
    const std::vector<std::string>& paths() const { return paths_; }
    const std::vector<std::string>& firstFolderPaths() const { return firstFolder_; }

private:
    fs::path folder_;
    std::vector<std::string> paths_;
    std::vector<std::string> firstFolder_;
};

const Collection& collection()
{
    static const Collection files;
    return files;
}

// So that a cold pass reads from the disk. Needs root and a kernel that
// lets this container drop them; the first failure stops the cold run.
bool dropCaches()
{
    ::sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    control << "3\n";
    control.flush();
    return bool(control);
}

// Calls readOne for every path on the tool's number of threads, each thread
// taking the next few files as it is free.
template <typename ReadOne>
void acrossThreads(const std::vector<std::string>& paths, ReadOne readOne)
{
    constexpr std::size_t Batch = 16;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t begin = next.fetch_add(Batch);
            if (begin >= paths.size())
                return;
            for (std::size_t i = begin; i < std::min(begin + Batch, paths.size()); ++i)
                readOne(paths[i]);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < rw::cli::workerCount(); ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

// The plain C++ loop: each file read whole through a stream, its checksum
// worked out.
void streamPass(const std::vector<std::string>& paths)
{
    acrossThreads(paths, [](const std::string& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> bytes(std::size_t(in.tellg()));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            throw std::runtime_error("cannot read " + path);
        benchmark::DoNotOptimize(rw::checksumEdition(bytes));
    });
}

// The floor: open, read, close into a buffer used again and again.
void posixPass(const std::vector<std::string>& paths)
{
    acrossThreads(paths, [](const std::string& path) {
        thread_local std::uint8_t buffer[65536];
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + path);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        if (n <= 0)
            throw std::runtime_error("cannot read " + path);
        benchmark::DoNotOptimize(rw::checksumEdition(std::span(buffer, std::size_t(n))));
    });
}

// The tool's own entry point, its standard output sent to /dev/null as a
// redirection would.
void runTool(std::vector<std::string> words)
{
    words.insert(words.begin(), "ridewright-cli");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::cout.flush();
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
    const int status = rw::cli::runCommandLine(int(argv.size() - 1), argv.data());
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    if (status != 0)
        throw std::runtime_error("the tool failed on the collection: " + words[1]);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Pass>
double timed(Pass pass)
{
    if (settings.cold && !dropCaches())
        throw std::runtime_error("cannot drop the page cache here (needs root and a writable /proc/sys/vm)");
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One benchmark line: rounds of the two yardsticks and the command over the
// same designs. before runs ahead of each command pass, untimed.
void paired(benchmark::State& state, const std::vector<std::string>& paths, const std::vector<std::string>& words,
            void (*before)() = nullptr)
{
    std::vector<double> commandRates, vsRead, vsPosix, readRates, posixRates;
    const double count = double(paths.size());
    std::size_t round = 0;
    try {
        for (auto _ : state) {
            double stream = 0, posix = 0, command = 0;
            const auto runCommand = [&] {
                if (before)
                    before();
                command = timed([&] { runTool(words); });
            };
            if (round++ % 2)
                runCommand();
            stream = timed([&] { streamPass(paths); });
            posix = timed([&] { posixPass(paths); });
            if (round % 2)
                runCommand();
            state.SetIterationTime(command);
            commandRates.push_back(count / command);
            readRates.push_back(count / stream);
            posixRates.push_back(count / posix);
            vsRead.push_back(stream / command);
            vsPosix.push_back(posix / command);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["designs_per_s"] = median(commandRates);
    state.counters["read_per_s"] = median(readRates);
    state.counters["posix_per_s"] = median(posixRates);
    state.counters["vs_read"] = median(vsRead);
    state.counters["vs_posix"] = median(vsPosix);
}

void wholeCollection(benchmark::State& state, std::vector<std::string> words)
{
    words.push_back(collection().folder());
    paired(state, collection().paths(), words);
}

void emptyOutputFolder()
{
    const std::string out = collection().outputFolder();
    std::error_code ignored;
    fs::remove_all(out, ignored);
    fs::create_directories(out);
}

// A fresh output folder for every pass, as a first run writes into.
void intoFolder(benchmark::State& state, std::vector<std::string> words)
{
    words.insert(words.end(), {"-d", collection().outputFolder(), collection().firstFolder()});
    paired(state, collection().firstFolderPaths(), words, emptyOutputFolder);
    emptyOutputFolder();
}

void Verify(benchmark::State& state) { wholeCollection(state, {"verify"}); }
void InfoJson(benchmark::State& state) { wholeCollection(state, {"info", "--json"}); }
void ScanJson(benchmark::State& state) { wholeCollection(state, {"scan", "--json"}); }
void ScanTable(benchmark::State& state) { wholeCollection(state, {"scan"}); }
void Duplicates(benchmark::State& state) { wholeCollection(state, {"duplicates"}); }
void Plan(benchmark::State& state) { intoFolder(state, {"plan"}); }
void Render(benchmark::State& state) { intoFolder(state, {"render"}); }
void MakePreview(benchmark::State& state) { intoFolder(state, {"make-preview"}); }

constexpr int Rounds = 5;
BENCHMARK(Verify)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InfoJson)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScanJson)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTable)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Duplicates)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Plan)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Render)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MakePreview)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes this benchmark's own options out of argv, leaving Google
// Benchmark's. RIDEWRIGHT_BENCH_DESIGNS stands for --designs.
void readSettings(int& argc, char** argv)
{
    if (const char* designs = std::getenv("RIDEWRIGHT_BENCH_DESIGNS"))
        settings.designs = std::stoul(designs);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--designs="))
            settings.designs = std::stoul(std::string(arg.substr(10)));
        else if (arg == "--cold")
            settings.cold = true;
        else if (arg.starts_with("--make-collection="))
            settings.makeOnly = arg.substr(18);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (settings.designs < FolderSize)
        throw std::invalid_argument("--designs: at least 1,000");
}

} // namespace

int main(int argc, char** argv)
{
    // The tool writes into a pipe or a file in 64 KiB blocks (its main()
    // sets this up), which is what the commands' output here stands for.
    std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
    try {
        readSettings(argc, argv);
        if (!settings.makeOnly.empty()) {
            makeCollection(settings.makeOnly, settings.designs);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "collection_bench: " << e.what() << '\n';
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("designs", std::to_string(settings.designs));
    benchmark::AddCustomContext("caches", settings.cold ? "dropped before every pass" : "warm");
    benchmark::AddCustomContext("threads", std::to_string(rw::cli::workerCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
