// Walking a track and drawing its plan, on a long made-up circuit and on the
// game's own small design.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "track/track_walk.h"
#include "design/design_file.h"

namespace {

// 49 straights and a right turn, four times: 200 elements that close.
std::vector<rw::TrackElement> longCircuit()
{
    std::vector<rw::TrackElement> elements;
    for (int side = 0; side < 4; ++side) {
        elements.push_back({2, 0});
        for (int i = 0; i < 48; ++i)
            elements.push_back({0, 0});
        elements.push_back({43, 0});
    }
    return elements;
}

std::vector<std::uint8_t> gameDesign()
{
    std::ifstream in(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return rw::checkDesignFile(file).design;
}

void WalkLongCircuit(benchmark::State& state)
{
    const auto elements = longCircuit();
    if (!rw::walkTrack(elements).closed)
        state.SkipWithError("the circuit does not close");
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::walkTrack(elements));
    state.SetItemsProcessed(state.iterations() * std::int64_t(elements.size()));
}
BENCHMARK(WalkLongCircuit);

void WalkGameDesign(benchmark::State& state)
{
    const auto design = gameDesign();
    const rw::DesignView view(design);
    if (!rw::walkTrack(view).closed)
        state.SkipWithError("the design does not close");
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::walkTrack(view));
}
BENCHMARK(WalkGameDesign);

void DrawLongCircuit(benchmark::State& state)
{
    const rw::TrackWalk walk = rw::walkTrack(longCircuit());
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::drawPlan(walk, 254, 200));
}
BENCHMARK(DrawLongCircuit);

// The same 200 elements drawn in the isometric view, as a preview and as a
// large picture; the design around them gives the colours.
std::vector<std::uint8_t> longDesign()
{
    std::vector<std::uint8_t> design(56, 0);
    design[0x20] = 28;
    design[0x21] = 18;
    design[0x22] = 7;
    for (const rw::TrackElement e : longCircuit()) {
        design.push_back(e.code);
        design.push_back(e.flags);
    }
    design.push_back(255);
    return design;
}

void RenderLongCircuit(benchmark::State& state)
{
    const auto design = longDesign();
    const int width = int(state.range(0)), height = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::renderTrack(rw::DesignView(design), width, height, 0));
}
BENCHMARK(RenderLongCircuit)->Args({254, 200})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The floor of a render: clearing its picture and walking its track, which
// no drawing can do without. Each iteration is a round of both, in an order
// that turns with every round, with a renderer that keeps its buffers as a
// front's does; x_floor is the median of the rounds' render-over-floor
// ratios, so that a round the shared machine took the core away from counts
// for no more than any other.
void RenderLongCircuitAgainstItsFloor(benchmark::State& state)
{
    const auto design = longDesign();
    const rw::DesignView view(design);
    const int width = int(state.range(0)), height = int(state.range(1));
    // Enough passes in a round for the clock's own cost not to count.
    constexpr int Passes = 8;
    std::vector<std::uint8_t> picture(std::size_t(width) * std::size_t(height));
    rw::TrackRenderer renderer;
    const auto render = [&] { benchmark::DoNotOptimize(renderer.render(view, width, height, 0)); };
    const auto floor = [&] {
        std::memset(picture.data(), 10, picture.size());
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(rw::walkTrack(view));
    };
    std::vector<double> ratios;
    std::size_t round = 0;
    for (auto _ : state) {
        double t[2] = {};
        for (int k = 0; k < 2; ++k) {
            const std::size_t which = (round + std::size_t(k)) % 2;
            const double start = threadSeconds();
            for (int pass = 0; pass < Passes; ++pass)
                which == 0 ? render() : floor();
            t[which] = (threadSeconds() - start) / Passes;
        }
        ++round;
        state.SetIterationTime(t[0]);
        ratios.push_back(t[0] / t[1]);
    }
    state.counters["x_floor"] = median(ratios);
}
// The longest design there can be, helix pieces winding up for ever, drawn
// row by row at the largest size the tool draws.
void RenderLongestHelix(benchmark::State& state)
{
    std::vector<std::uint8_t> design(56, 0);
    design[0] = 52;
    for (int i = 0; i < 32670; ++i)
        design.insert(design.end(), {87, 0});
    design.push_back(255);
    const int side = int(state.range(0));
    for (auto _ : state) {
        std::size_t rows = 0;
        rw::renderTrackRows(rw::DesignView(design), side, side, 0, [&](int, const std::uint8_t*) { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(RenderLongestHelix)->Arg(254)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(RenderLongCircuitAgainstItsFloor)
    ->Args({254, 200})
    ->Args({1024, 768})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
