// The collection commands run in this process over a made-up collection laid
// out as players keep theirs (see realistic_designs.h and makeCollection:
// most tracks left open, a third of the designs giving notices when opened,
// copies, mirror images, previews beside a tenth, sub-folders of 1,000),
// exactly as ridewright-cli runs them, through its own standard output
// buffer into /dev/null, against the least any of them must do. Two
// yardsticks run on the same number of threads as the command: a plain C++
// loop that reads each design through a stream and works out its checksum,
// and the floor under any reading, open, read and close a file, nothing else.
//
// Each round runs both yardsticks and the command one after another, in an
// order that alternates from round to round, so that a neighbour's load on
// the shared machine falls on all three alike; a line's vs_read and vs_posix
// are the medians of the rounds' ratios of designs per second (command over
// yardstick).
//
//   collection_bench                      10,000 designs, files in the page cache
//   collection_bench --designs=100000     the large collection (slow to make)
//   collection_bench --threads=N          the tool's -j and the yardsticks' threads
//                                         (default: the cores this process may use)
//   collection_bench --cold               caches dropped before every pass (root only)
//   collection_bench --scaling            each reading command on 1, 2, 4 and 8 cores
//   collection_bench --make-collection=DIR --designs=N   write one and stop, for /usr/bin/time
//
// The collection goes into $TMPDIR (/dev/shm keeps it in memory). The
// commands that write (plan, render, make-preview) draw a picture a design,
// so they run over one sub-folder of 1,000 designs, yardsticks included.
//
// --scaling pins the process to the first 1, 2, 4 and 8 of the cores it may
// use, in rounds that take each count in turn, and gives each count's
// efficiency: its rate over the rate on one core, over the count.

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
#include <sched.h>
#include <unistd.h>

#include "bench/realistic_designs.h"
#include "cli/command_line.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/memory_stream.h"
#include "platform/usable_cores.h"
#include "design/design_file.h"
#include "design/track_codec.h"
#include "rules/game_editions.h"
#include "session/design_session.h"
#include "transforms/track_mirror.h"

namespace {

namespace fs = std::filesystem;
using rw::bench::Bytes;
using rw::bench::Random;
using rw::bench::uniform;

struct Settings {
    std::size_t designs = 10000;
    std::size_t threads = 0; // 0 until read: the usable cores
    bool cold = false;
    bool scaling = false;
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

// What opening a made-up design is to say, for a third of the designs made
// afresh: the notices players' collections give most, a checksum that is no
// edition's (a design edited by hand), a size the game does not save, a
// vehicle no edition has, and a track no ride type takes (edited by hand
// too), which has opening find the pieces in its way.
enum class Notice { None, Checksum, Size, Vehicle, FlatGround };

Notice pickNotice(Random& random)
{
    if (uniform(random, 0, 2) != 0)
        return Notice::None;
    const std::size_t which = uniform(random, 0, 99);
    return which < 40 ? Notice::Checksum : which < 65 ? Notice::Size : which < 80 ? Notice::Vehicle : Notice::FlatGround;
}

// The design with what makes opening say notice; the file's own changes
// (the checksum) come after encoding, in breakChecksum.
void giveNotice(Bytes& design, Notice notice, Random& random)
{
    switch (notice) {
    case Notice::None:
    case Notice::Checksum:
        return;
    case Notice::Size:
        design.resize(design.size() + uniform(random, 1, 300), 0);
        return;
    case Notice::Vehicle: {
        constexpr std::uint8_t Unknown = 0xfe;
        static_assert(Unknown > 0x80, "a vehicle code no edition has");
        design[rw::offset::VehicleType] = Unknown;
        return;
    }
    case Notice::FlatGround: {
        // A large half loop and a barrel roll, which no ride type takes
        // together with a station, just past the station.
        const std::size_t start = rw::DesignView(design).trackDataStart();
        design[start + 2 * 3] = 52;
        design[start + 2 * 4] = 183;
        return;
    }
    }
}

void breakChecksum(Bytes& file) { file[file.size() - 1] ^= 0x5a; }

// The collection in folder: count designs in sub-folders of 1,000, about 8%
// of them byte-for-byte copies and 7% mirror images of a recent design, a
// tenth with a .TP4 beside them; of the designs made afresh three in four
// have tracks that do not close and a third give notices. Returns the
// designs' paths in the order made, and in noticed how many designs opening
// gives a notice for.
std::vector<std::string> makeCollection(const fs::path& folder, std::size_t count, std::size_t* noticed = nullptr)
{
    if (rw::vehicleEdition(0xfe))
        throw std::logic_error("the made-up unknown vehicle is one the game has");
    Random random(rw::bench::CollectionSeed);
    const std::vector<Bytes> previews = previewPictures(random);
    std::vector<Bytes> recent; // decoded designs, a ring of Recent
    std::vector<std::string> paths;
    paths.reserve(count);
    std::size_t withNotices = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path sub = folder / ("pack " + std::to_string(i / FolderSize));
        if (i % FolderSize == 0)
            fs::create_directories(sub);
        const std::size_t kind = uniform(random, 0, 99);
        Bytes design;
        Notice notice = Notice::None;
        const bool copied = kind < 15 && !recent.empty();
        if (copied) {
            design = recent[uniform(random, 0, recent.size() - 1)];
            if (kind >= 8) {
                rw::MemoryStream stream{std::move(design)};
                rw::mirrorTrackData(stream);
                design = std::move(stream.buffer());
            }
        } else {
            design = rw::bench::realisticDesign(random, uniform(random, 0, 3) != 0);
            notice = pickNotice(random);
            giveNotice(design, notice, random);
        }
        Bytes file = rw::encodeDesignFile(design);
        if (notice == Notice::Checksum || notice == Notice::FlatGround)
            breakChecksum(file);
        const rw::OpenedFile opened = rw::readForOpening("check.TD4", file);
        if (!opened.result.opened)
            throw std::logic_error("a made-up design does not open: " + opened.result.refusal);
        // A copy or a mirror image says what its original said, but for
        // the checksum, which is made afresh.
        const bool flatGround = opened.lists.flatGround;
        const bool gaveNotice = !opened.result.notices.empty() || flatGround;
        if (!copied && (gaveNotice != (notice != Notice::None) || flatGround != (notice == Notice::FlatGround)))
            throw std::logic_error("design " + std::to_string(i) + " does not give the notice it was made to give");
        withNotices += gaveNotice;
        const std::string name = designName(random, i);
        const std::string path = (sub / (name + ".TD4")).string();
        writeBytes(path, file);
        if (uniform(random, 0, 9) == 0)
            writeBytes((sub / (name + ".TP4")).string(), previews[uniform(random, 0, previews.size() - 1)]);
        paths.push_back(path);
        if (recent.size() < Recent)
            recent.push_back(std::move(design));
        else
            recent[i % Recent] = std::move(design);
    }
    ::sync();
    if (noticed)
        *noticed = withNotices;
    return paths;
}

// Written once and removed at exit.
class Collection {
public:
    Collection() : folder_(fs::temp_directory_path() / ("ridewright-bench-" + std::to_string(::getpid())))
    {
        std::cerr << "Making " << settings.designs << " designs in " << folder_.string() << "...\n";
        paths_ = makeCollection(folder_, settings.designs, &noticed_);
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
    std::size_t noticed() const { return noticed_; }

private:
    std::size_t noticed_ = 0;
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

// Calls readOne for every path on the benchmark's number of threads, each
// thread taking the next few files as it is free.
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
    for (std::size_t i = 1; i < settings.threads; ++i)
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

// The floor: open, read, close into a buffer used again and again, and
// nothing done with the bytes.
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
        benchmark::DoNotOptimize(buffer);
    });
}

// The tool's own entry point on the benchmark's threads (its -j), its
// standard output sent to /dev/null as a redirection would, through the
// buffer its main() puts there: the block it writes into a file or a pipe.
void runTool(std::vector<std::string> words)
{
    words.insert(words.begin() + 1, {"-j", std::to_string(settings.threads)});
    words.insert(words.begin(), "ridewright-cli");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::cout.flush();
    std::fflush(stdout);
    std::cerr.flush();
    // Notices too: a third of the designs give one, and the tool words and
    // counts them whether or not anyone reads them.
    const int saved = ::dup(STDOUT_FILENO);
    const int savedErrors = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
    static rw::StandardOutputBuffer intoFile(false);
    std::streambuf* const before = std::cout.rdbuf(&intoFile);
    const int status = rw::cli::runCommandLine(int(argv.size() - 1), argv.data());
    std::cout.flush();
    std::cout.rdbuf(before);
    const int outputError = intoFile.error();
    std::cerr.flush();
    ::dup2(saved, STDOUT_FILENO);
    ::dup2(savedErrors, STDERR_FILENO);
    ::close(saved);
    ::close(savedErrors);
    if (outputError != 0)
        throw std::runtime_error("the tool's output failed: " + rw::errorText(outputError));
    // Designs with a checksum of no edition are findings for verify
    // (status 1); failing to read is not among what the collection holds.
    if (status > 1)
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

// The cores this process was started on, in order: --scaling pins itself to
// the first few of them.
std::vector<int> startingCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cores.push_back(cpu);
    return cores;
}

// Pins this thread, and so the threads it starts, to the first count cores.
void pinTo(const std::vector<int>& cores, std::size_t count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < count; ++i)
        CPU_SET(cores[i], &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot pin to " + std::to_string(count) + " cores");
}

// One reading command on 1, 2, 4 and 8 cores (those the process has), a
// round taking each count in turn from a different one each round.
void scaling(benchmark::State& state, std::vector<std::string> words)
{
    words.push_back(collection().folder());
    const std::vector<int> cores = startingCores();
    std::vector<std::size_t> counts;
    for (const std::size_t n : {1, 2, 4, 8})
        if (n <= cores.size())
            counts.push_back(n);
    if (counts.empty()) {
        state.SkipWithError("cannot read this process's cores");
        return;
    }
    const std::size_t kept = settings.threads;
    const double designs = double(collection().paths().size());
    std::vector<std::vector<double>> seconds(counts.size());
    std::vector<std::vector<double>> efficiency(counts.size());
    std::size_t round = 0;
    try {
        for (auto _ : state) {
            std::vector<double> took(counts.size());
            for (std::size_t k = 0; k < counts.size(); ++k) {
                const std::size_t at = (k + round) % counts.size();
                pinTo(cores, counts[at]);
                settings.threads = counts[at];
                took[at] = timed([&] { runTool(words); });
            }
            ++round;
            double total = 0;
            for (std::size_t at = 0; at < counts.size(); ++at) {
                seconds[at].push_back(took[at]);
                efficiency[at].push_back(took[0] / took[at] / double(counts[at]));
                total += took[at];
            }
            state.SetIterationTime(total);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    pinTo(cores, cores.size());
    settings.threads = kept;
    for (std::size_t at = 0; at < counts.size(); ++at) {
        const std::string n = std::to_string(counts[at]);
        state.counters["per_s_" + n] = designs / median(seconds[at]);
        if (at > 0)
            state.counters["eff_" + n] = median(efficiency[at]);
    }
}

void ScalingVerify(benchmark::State& state) { scaling(state, {"verify"}); }
void ScalingInfoJson(benchmark::State& state) { scaling(state, {"info", "--json"}); }
void ScalingScanJson(benchmark::State& state) { scaling(state, {"scan", "--json"}); }
void ScalingScanTable(benchmark::State& state) { scaling(state, {"scan"}); }
void ScalingDuplicates(benchmark::State& state) { scaling(state, {"duplicates"}); }

void registerScaling()
{
    using Run = void (*)(benchmark::State&);
    const std::pair<const char*, Run> runs[] = {{"ScalingVerify", ScalingVerify},
                                                {"ScalingInfoJson", ScalingInfoJson},
                                                {"ScalingScanJson", ScalingScanJson},
                                                {"ScalingScanTable", ScalingScanTable},
                                                {"ScalingDuplicates", ScalingDuplicates}};
    for (const auto& [name, run] : runs)
        benchmark::RegisterBenchmark(name, run)->Iterations(Rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
}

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
        else if (arg.starts_with("--threads="))
            settings.threads = std::stoul(std::string(arg.substr(10)));
        else if (arg == "--cold")
            settings.cold = true;
        else if (arg == "--scaling")
            settings.scaling = true;
        else if (arg.starts_with("--make-collection="))
            settings.makeOnly = arg.substr(18);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (settings.designs < FolderSize)
        throw std::invalid_argument("--designs: at least 1,000");
    if (settings.threads == 0)
        settings.threads = rw::usableCores();
}

} // namespace

int main(int argc, char** argv)
{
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
    benchmark::AddCustomContext("threads", settings.scaling ? "1, 2, 4, 8" : std::to_string(settings.threads));
    benchmark::AddCustomContext("usable cores", std::to_string(rw::usableCores()));
    if (settings.scaling)
        registerScaling();
    benchmark::AddCustomContext("designs with notices", std::to_string(collection().noticed()));
    std::cerr << "collection_bench: " << settings.threads << " threads\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
