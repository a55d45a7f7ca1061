// Per-file cost of the collection commands on 10,000 game-sized designs read
// from disk, against the least any of them can do: read the file and check
// its checksum. Each line after the first carries "vs_read", its rate as a
// fraction of that yardstick's in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "design/design_view.h"
#include "design/track_codec.h"
#include "design/track_design.h"
#include "plan/track_walk.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/memory_stream.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "session/design_file.h"
#include "session/design_session.h"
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
            const std::string path = (folder_ / ("design" + std::to_string(i) + ".TD4")).string();
            rw::writeFileAtomically(path, rw::encodeDesignFile(bytes));
            paths_.push_back(path);
        }
    }
    ~Collection()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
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

double yardstickRate = 0;

// One iteration is one file, taken in turn; the rate is timed here as well so
// that the lines after the yardstick can be set against it.
template <typename Work>
void perFile(benchmark::State& state, Work work, bool yardstick)
{
    const std::vector<std::string>& paths = collection().paths();
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        work(paths[next]);
        next = (next + 1) % paths.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(std::int64_t(state.iterations()));
    const double rate = double(state.iterations()) / seconds;
    if (yardstick)
        yardstickRate = rate;
    else if (yardstickRate > 0)
        state.counters["vs_read"] = rate / yardstickRate;
}

void ReadAndChecksum(benchmark::State& state)
{
    perFile(
        state,
        [](const std::string& path) {
            const Bytes file = rw::readFileCapped(path, rw::MaxInputFileSize);
            benchmark::DoNotOptimize(rw::checksumEdition(file));
        },
        true);
}

// What verify does for each file.
void Verify(benchmark::State& state)
{
    perFile(
        state,
        [](const std::string& path) {
            const Bytes file = rw::readFileCapped(path, rw::MaxInputFileSize);
            const rw::DesignFileCheck check = rw::checkDesignFile(file);
            benchmark::DoNotOptimize(check.checksum);
        },
        false);
}

// The core calls scan makes for each file, short of formatting its record.
// The companion preview is looked for by listing the design's folder, so the
// second line leaves that out to show what the rest costs.
void scanOne(const std::string& path, bool lookForPreview)
{
    const Bytes file = rw::readFileCapped(path, rw::MaxInputFileSize);
    const rw::DesignFileCheck check = rw::checkDesignFile(file);
    rw::DesignSession session;
    const rw::OpenResult opened = session.open(path, file);
    if (!opened.opened)
        throw std::runtime_error("a generated design was refused");
    const rw::DesignView stored(check.design);
    benchmark::DoNotOptimize(rw::statisticsFields(rw::readStatistics(stored)));
    std::size_t elements = 0;
    for ([[maybe_unused]] const rw::TrackElement element : stored.elements())
        ++elements;
    benchmark::DoNotOptimize(elements);
    if (lookForPreview)
        benchmark::DoNotOptimize(rw::findCompanionPreview(path));
    benchmark::DoNotOptimize(rw::walkTrack(stored).closed);
}

void Scan(benchmark::State& state)
{
    perFile(state, [](const std::string& path) { scanOne(path, true); }, false);
}

void ScanWithoutPreviewLookup(benchmark::State& state)
{
    perFile(state, [](const std::string& path) { scanOne(path, false); }, false);
}

// The yardstick is registered first so that it runs first.
BENCHMARK(ReadAndChecksum);
BENCHMARK(Verify);
BENCHMARK(Scan);
BENCHMARK(ScanWithoutPreviewLookup);

} // namespace

BENCHMARK_MAIN();
