// The collection commands run in this process over a folder of 10,000
// game-sized designs, exactly as ridewright-cli runs them (output to
// /dev/null), against the least any of them must do: a plain C++ loop on one
// thread that reads each file and works out its checksum. Each line after
// that yardstick carries "vs_read", its rate as a fraction of the
// yardstick's in the same run, and each command "vs_posix", the same against
// the floor of three system calls a file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "design/track_codec.h"
#include "design/track_design.h"
#include "platform/file_io.h"
#include "platform/memory_stream.h"
#include "session/design_file.h"
#include "transforms/track_mirror.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t DesignCount = 10000;

Bytes gameDesign()
{
    std::ifstream in(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4", std::ios::binary);
    if (!in)
        throw std::runtime_error("missing tests/data/wooden-simple.TD4");
    rw::MemoryStream source{Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    rw::MemoryStream design;
    rw::decodeTrackFile(source, design);
    return design.buffer();
}

// Written once and removed at exit. The designs differ in their figures, their
// scenery and the hand of their track, so that none compresses or decodes
// like another.
class Collection {
public:
    Collection() : folder_(fs::temp_directory_path() / ("ridewright-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder_);
        const Bytes base = gameDesign();
        for (std::size_t i = 0; i < DesignCount; ++i) {
            rw::MemoryStream design{Bytes(base)};
            Bytes& bytes = design.buffer();
            for (std::size_t at = rw::offset::MaxSpeed; at <= rw::offset::Nausea; ++at)
                bytes[at] = std::uint8_t(bytes[at] + i * (at + 1));
            for (std::size_t at = bytes.size() - 200; at < bytes.size(); at += 7)
                bytes[at] = std::uint8_t(i >> (at % 3 * 4));
            if (i % 2)
                rw::mirrorTrackData(design);
            char name[32];
            std::snprintf(name, sizeof name, "u(%05zu).TD4", i);
            const std::string path = (folder_ / name).string();
            rw::writeFileAtomically(path, rw::encodeDesignFile(bytes));
            paths_.push_back(path);
        }
    }
    ~Collection()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string folder() const { return folder_.string(); }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    fs::path folder_;
    std::vector<std::string> paths_;
};

const Collection& collection()
{
    static const Collection files;
    return files;
}

// Rates of the two yardsticks, set by their lines, which run first.
double streamLoopRate = 0;
double posixLoopRate = 0;

enum class Line { StreamLoop, PosixLoop, Command };

// One iteration is one pass over the whole collection; wall time, since the
// commands use every core.
template <typename Pass>
void wholeCollection(benchmark::State& state, Pass pass, Line line)
{
    collection();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        pass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = double(state.iterations() * DesignCount) / seconds;
    state.SetItemsProcessed(std::int64_t(state.iterations() * DesignCount));
    if (line == Line::StreamLoop)
        streamLoopRate = rate;
    else if (line == Line::PosixLoop)
        posixLoopRate = rate;
    if (line != Line::StreamLoop && streamLoopRate > 0)
        state.counters["vs_read"] = rate / streamLoopRate;
    if (line == Line::Command && posixLoopRate > 0)
        state.counters["vs_posix"] = rate / posixLoopRate;
}

// The yardstick: the plain C++ loop, one file after another on one thread,
// each read whole through a stream and its checksum worked out.
void ReadAndChecksum(benchmark::State& state)
{
    wholeCollection(
        state,
        [] {
            for (const std::string& path : collection().paths()) {
                std::ifstream in(path, std::ios::binary | std::ios::ate);
                std::vector<std::uint8_t> bytes(std::size_t(in.tellg()));
                in.seekg(0);
                if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
                    throw std::runtime_error("cannot read " + path);
                benchmark::DoNotOptimize(rw::checksumEdition(bytes));
            }
        },
        Line::StreamLoop);
}

// The floor under any reading on one thread: three system calls a file into
// a buffer used again and again.
void ReadAndChecksumPosix(benchmark::State& state)
{
    wholeCollection(
        state,
        [] {
            static std::uint8_t buffer[65536];
            for (const std::string& path : collection().paths()) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    throw std::runtime_error("cannot open " + path);
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                ::close(fd);
                if (n <= 0)
                    throw std::runtime_error("cannot read " + path);
                benchmark::DoNotOptimize(rw::checksumEdition(std::span(buffer, std::size_t(n))));
            }
        },
        Line::PosixLoop);
}

// The tool's own entry point on the collection's folder, its standard output
// sent to /dev/null as a redirection would.
void runTool(const std::vector<std::string>& arguments, const std::string& folder = collection().folder())
{
    std::vector<std::string> words{"ridewright-cli"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(folder);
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
        throw std::runtime_error("the tool failed on the collection");
}

void Verify(benchmark::State& state)
{
    wholeCollection(state, [] { runTool({"verify"}); }, Line::Command);
}

void InfoJson(benchmark::State& state)
{
    wholeCollection(state, [] { runTool({"info", "--json"}); }, Line::Command);
}

void ScanJson(benchmark::State& state)
{
    wholeCollection(state, [] { runTool({"scan", "--json"}); }, Line::Command);
}

void Duplicates(benchmark::State& state)
{
    wholeCollection(state, [] { runTool({"duplicates"}); }, Line::Command);
}

// plan -d draws and writes a picture a design, so there writing a file is
// most of the cost: a few hundred of the collection's designs are enough.
constexpr std::size_t PlanCount = 200;

class PlanFolders {
public:
    PlanFolders() : in_(collection().folder() + "-plan-in"), out_(collection().folder() + "-plan-out")
    {
        fs::create_directories(in_);
        fs::create_directories(out_);
        for (std::size_t i = 0; i < PlanCount; ++i)
            fs::copy_file(collection().paths()[i], in_ / fs::path(collection().paths()[i]).filename());
    }
    ~PlanFolders()
    {
        std::error_code ignored;
        fs::remove_all(in_, ignored);
        fs::remove_all(out_, ignored);
    }
    std::string in() const { return in_.string(); }
    std::string out() const { return out_.string(); }

private:
    fs::path in_, out_;
};

const PlanFolders& planFolders()
{
    static const PlanFolders folders;
    return folders;
}

void PlanIntoFolder(benchmark::State& state)
{
    const PlanFolders& folders = planFolders();
    for (auto _ : state)
        runTool({"plan", "--force", "-d", folders.out()}, folders.in());
    state.SetItemsProcessed(std::int64_t(state.iterations() * PlanCount));
}

// What a picture's save costs by itself, waiting for the disk (range 1) as
// designs are saved, and not (range 0) as pictures now are: a plan's PNG
// of about 20 KB, replaced in place.
void WritePictures(benchmark::State& state)
{
    const PlanFolders& folders = planFolders();
    const Bytes picture(20000, 0x5a);
    const auto durability = state.range(0) ? rw::Durability::Flushed : rw::Durability::Unflushed;
    for (auto _ : state)
        for (std::size_t i = 0; i < PlanCount; ++i)
            rw::writeFileAtomically(folders.out() + "/picture" + std::to_string(i) + ".png", picture, durability);
    state.SetItemsProcessed(std::int64_t(state.iterations() * PlanCount));
}

// The yardsticks are registered first so that they run first.
BENCHMARK(ReadAndChecksum)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAndChecksumPosix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Verify)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InfoJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScanJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Duplicates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlanIntoFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WritePictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The tool writes into a pipe or a file in 64 KiB blocks (its main()
    // sets this up), which is what the commands' output here stands for.
    std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
