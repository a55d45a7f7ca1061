// Walking a track and drawing its plan, on a long made-up circuit and on the
// game's own small design.

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
